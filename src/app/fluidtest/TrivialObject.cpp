/*
 * Posts move and turn requests as a flag bit plus a value; a repeated request overwrites the
 * earlier value, so the last one counts.
 */
#include "app/fluidtest/TrivialObject.h"

#include "lib/misc/BinaryStreamer.h"

namespace fluidtest
{

void TrivialObject::replace( math::v2 position )
{
    m_flags |= BODY_REPLACE;
    m_requestedPos = position;
}

void TrivialObject::reangle( math::v2 direction )
{
    m_flags |= BODY_REANGLE;
    m_requestedDir = direction;
}

void TrivialObject::save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const
{
    (void)stream;
}

} // namespace fluidtest
