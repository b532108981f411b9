// Reading a body record of the liquid's save stream.

#include "liquid/TrivialObject.h"

#include "script/support/BinaryStreamer.h"

namespace fluidtest
{

common::StrongHandle<TrivialObject>
TrivialObject::Load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream,
                     TrivialFluidManager& manager )
{
    (void)manager;
    stream->popString();
    return nullptr;
}

} // namespace fluidtest
