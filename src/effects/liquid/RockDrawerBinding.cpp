/*
 * Gives scripts access to a drawer's colour table, highlight texture and mask texture. Each method
 * fetches the drawer behind the script object, reads its arguments, and answers GM_EXCEPTION if
 * either fails. The drawer is touched only after all of that has succeeded. The table at the end
 * ties the script names to these functions.
 */
#include "effects/liquid/RockDrawerBinding.h"

#include "render/TextureBinding.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using fluidtest::RockDrawer;

namespace
{

constexpr char kClassName[] = "fluidtest::RockDrawer";

// Reads row and column, each from 0 to 3; false after the error.
bool Cell( const ScriptArgs& args, int& row, int& column )
{
    // This is the range check that setColour and colour leave to their caller, as they index the
    // table directly. A bad row ends the test before the column is read.
    return args.index( 0, "row", RockDrawer::COLOUR_ROWS, row ) &&
           args.index( 1, "column", RockDrawer::COLOUR_COLUMNS, column );
}

// drawer.SetColor( row, column, colour )
int gmSetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    RockDrawer* self = args.self<RockDrawer>( kClassName );
    int row = 0;
    int column = 0;
    math::v4 colour;
    // All three arguments are read first, so a bad colour leaves the table entry as it was.
    if ( self == nullptr || !Cell( args, row, column ) || !args.vector4( 2, "colour", colour ) )
        return GM_EXCEPTION;
    self->setColour( row, column, colour );
    return GM_OK;
}

// drawer.GetColor( row, column ): a new vector4
int gmGetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    const RockDrawer* self = args.self<RockDrawer>( kClassName );
    int row = 0;
    int column = 0;
    if ( self == nullptr || !Cell( args, row, column ) )
        return GM_EXCEPTION;
    const math::v4& colour = self->colour( row, column );
    // The script receives a vector made from the four values, so changing it does not change the
    // table; that takes SetColor.
    thread->PushUser( gmVector4Alloc( thread->GetMachine(), colour.x, colour.y, colour.z, colour.w ) );
    return GM_OK;
}

// drawer.SetIceHiliteTexture( ptr )
int gmSetIceHiliteTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    RockDrawer* self = args.self<RockDrawer>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    zon::Texture2DObject* texture = args.object<zon::Texture2DObject>( 0, "ptr", "zon::Texture2DObject" );
    // Ends the call before the handle is replaced, so the earlier highlight texture stays set.
    if ( texture == nullptr )
        return GM_EXCEPTION;
    self->setIceHiliteTexture( common::StrongHandle<zon::Texture2DObject>( texture ) );
    return GM_OK;
}

// drawer.GetResultTexture(): the "RocksBW" texture, or null
int gmGetResultTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    const RockDrawer* self = args.self<RockDrawer>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // With no texture nothing is pushed, and the call still succeeds.
    if ( const common::StrongHandle<zon::Texture2DObject>& texture =
             self->rocksBWTarget().getColourTexture() )
        thread->Push( gmVar_strongwrapper( thread->GetMachine(), texture ) );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<RockDrawer>::s_name = "RockDrawer";

// Z.NewRockDrawer(): nothing; drawers come from the liquid manager
template <> int StrongWrapper<RockDrawer>::gmfNew( [[maybe_unused]] gmThread* thread )
{
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<RockDrawer>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( RockDrawer ),
    { "SetColor", gmSetColor, nullptr },
    { "GetColor", gmGetColor, nullptr },
    { "SetIceHiliteTexture", gmSetIceHiliteTexture, nullptr },
    { "GetResultTexture", gmGetResultTexture, nullptr },
};
// Counted from the table, so a new row needs no other change. It must stay below the table, whose
// length is unknown until its definition.
template <> int StrongWrapper<RockDrawer>::s_num_functions = int( std::size( s_type_functions ) );
