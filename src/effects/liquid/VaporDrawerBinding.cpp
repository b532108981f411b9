/*
 * Exposes a vapour drawer's texture, colours and offscreen picture to scripts. Each function
 * fetches the drawer and its arguments first, returns GM_EXCEPTION if one of them is unusable, and
 * touches the drawer only after that. Colour access goes through ColourCell, because the drawer
 * itself does not check row and column. The tables at the end give the script type its name and
 * its methods.
 */
#include "effects/liquid/VaporDrawerBinding.h"

#include "render/TextureBinding.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using fluidtest::VaporDrawer;

namespace
{

constexpr const char* kClassName = "fluidtest::VaporDrawer";

// Argument index as an int or a float truncated, from 0 to count - 1.
bool IndexArg( const ScriptArgs& args, int index, const char* name, int count, int& value )
{
    float number = 0.0f;
    if ( !args.number( index, name, number ) )
        return false;
    // Written as a negated range test so that NaN is refused too. It runs before the truncation:
    // -0.5 is an error rather than index 0, while 3.9 with a count of 4 becomes 3.
    if ( !( number >= 0.0f && number < float( count ) ) )
        return args.badIndex( index, name, count );
    value = int( number );
    return true;
}

// The row and index of the colour table at arguments 0 and 1.
bool ColourCell( const ScriptArgs& args, int& row, int& column )
{
    // A bad row stops the check before the index is read. On failure row may already be written,
    // so callers must not use either value.
    return IndexArg( args, 0, "row", VaporDrawer::COLOUR_ROWS, row ) &&
           IndexArg( args, 1, "index", VaporDrawer::COLOUR_COLUMNS, column );
}

// drawer.SetVaporTexture( texture )
int gmSetVaporTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    VaporDrawer* self = args.self<VaporDrawer>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    zon::Texture2DObject* texture =
        args.object<zon::Texture2DObject>( 0, "_VaporTexture", "zon::Texture2DObject" );
    // The drawer keeps the texture it had.
    if ( texture == nullptr )
        return GM_EXCEPTION;
    self->setVaporTexture( common::StrongHandle<zon::Texture2DObject>( texture ) );
    return GM_OK;
}

// drawer.SetColor( row, index, colour )
int gmSetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    VaporDrawer* self = args.self<VaporDrawer>( kClassName );
    int row = 0;
    int column = 0;
    math::v4 colour;
    // Evaluated left to right, so a colour is stored only once the drawer, the cell and the vector
    // have all been accepted.
    if ( self == nullptr || !ColourCell( args, row, column ) || !args.vector4( 2, "colour", colour ) )
        return GM_EXCEPTION;
    self->setColour( row, column, colour );
    return GM_OK;
}

// drawer.GetColor( row, index ): a new vector4
int gmGetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    const VaporDrawer* self = args.self<VaporDrawer>( kClassName );
    int row = 0;
    int column = 0;
    if ( self == nullptr || !ColourCell( args, row, column ) )
        return GM_EXCEPTION;
    const math::v4& colour = self->colour( row, column );
    // The script gets a copy of the components; changing that vector does not change the drawer,
    // which takes new values through SetColor.
    thread->PushUser( gmVector4Alloc( thread, colour.x, colour.y, colour.z, colour.w ) );
    return GM_OK;
}

// drawer.GetOffscreenTex(): the "Vapor" texture, null without one
int gmGetOffscreenTex( gmThread* thread )
{
    SCRIPT_ARGS;
    const VaporDrawer* self = args.self<VaporDrawer>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // A drawer without a target is not an error here; the call still returns GM_OK.
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->vaporTarget().getColourTexture() ) );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<VaporDrawer>::s_name = "VaporDrawer";

// Z.NewVaporDrawer(): null; drawers come from their liquid manager
template <> int StrongWrapper<VaporDrawer>::gmfNew( [[maybe_unused]] gmThread* thread )
{
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<VaporDrawer>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( VaporDrawer ),
    { "SetVaporTexture", gmSetVaporTexture, nullptr },
    { "SetColor", gmSetColor, nullptr },
    { "GetColor", gmGetColor, nullptr },
    { "GetOffscreenTex", gmGetOffscreenTex, nullptr },
};
// Follows the table because the header declares the array without a bound, and std::size needs the
// complete type. Entries added above are counted automatically.
template <> int StrongWrapper<VaporDrawer>::s_num_functions = int( std::size( s_type_functions ) );
