/*
 * Exposes two stream drawer methods to scripts. Each first resolves self and raises the script
 * exception when that fails; the table at the end ties the functions to their script names.
 */
#include "effects/liquid/StreamDrawerBinding.h"

#include "render/TextureBinding.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using fluidtest::StreamDrawer;

namespace
{

// The name both methods hand to args.self; the script type's own name, in s_name, has no
// namespace.
constexpr const char* kClassName = "fluidtest::StreamDrawer";

// drawer.SetStreamTexture( texture )
int gmSetStreamTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    StreamDrawer* self = args.self<StreamDrawer>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    zon::Texture2DObject* texture =
        args.object<zon::Texture2DObject>( 0, "_StreamTexture", "zon::Texture2DObject" );
    if ( texture == nullptr )
        return GM_EXCEPTION;
    self->setStreamTexture( common::StrongHandle<zon::Texture2DObject>( texture ) );
    return GM_OK;
}

// drawer.SetColor( ... ): nothing
int gmSetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    return args.self<StreamDrawer>( kClassName ) != nullptr ? GM_OK : GM_EXCEPTION;
}

} // namespace

template <> const char* StrongWrapper<StreamDrawer>::s_name = "StreamDrawer";

// Z.NewStreamDrawer(): null; nothing makes a stream drawer from scripts
template <> int StrongWrapper<StreamDrawer>::gmfNew( [[maybe_unused]] gmThread* thread )
{
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<StreamDrawer>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( StreamDrawer ),
    { "SetStreamTexture", gmSetStreamTexture, nullptr },
    { "SetColor", gmSetColor, nullptr },
};
// Must follow the table: the header declares it without a bound, so std::size works only once the
// definition above has fixed its length.
template <> int StrongWrapper<StreamDrawer>::s_num_functions = int( std::size( s_type_functions ) );
