/*
 * Lets scripts read and change a drawer's colour table and set its decoration texture. Each
 * function finds the drawer behind the script's this, checks its arguments, and touches the drawer
 * only once they have all passed; otherwise it returns GM_EXCEPTION. The definitions at the end
 * give StrongWrapper the type's name, constructor and method table.
 */
#include "liquid/drawers/RockDecoDrawerBinding.h"

#include "render/TextureBinding.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <cmath>
#include <iterator>

using fluidtest::RockDecoDrawer;

namespace
{

constexpr const char* kClassName = "fluidtest::RockDecoDrawer";

// Argument index as a whole number from 0 to count - 1, given as an int or a float.
bool TableIndex( gmThread* thread, int index, const char* name, int count, int& value )
{
    const gmVariable& argument = thread->Param( index );
    // Stays -1 for an argument of another type, which then fails the range test.
    float number = -1.0f;
    if ( argument.m_type == GM_INT )
        number = float( argument.m_value.m_int );
    else if ( argument.m_type == GM_FLOAT )
        number = argument.m_value.m_float;
    // The range is tested before the cast to int. With count 4, 3.0 passes, 2.5 fails on floor,
    // and 4 and NaN fail the comparisons.
    if ( number >= 0.0f && number < float( count ) && std::floor( number ) == number )
    {
        value = int( number );
        return true;
    }
    return ScriptArgs( thread ).badIndex( index, name, count );
}

// The row and column of a colour table cell, arguments 0 and 1.
bool Cell( gmThread* thread, int& row, int& column )
{
    // A bad row stops here, so the column is not looked at.
    return TableIndex( thread, 0, "row", RockDecoDrawer::COLOUR_ROWS, row ) &&
           TableIndex( thread, 1, "column", RockDecoDrawer::COLOUR_COLUMNS, column );
}

// drawer.SetColor( row, column, colour )
int gmSetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    RockDecoDrawer* self = args.self<RockDecoDrawer>( kClassName );
    int row = 0;
    int column = 0;
    math::v4 colour;
    if ( self == nullptr || !Cell( thread, row, column ) || !args.vector4( 2, "colour", colour ) )
        return GM_EXCEPTION;
    self->setColour( row, column, colour );
    return GM_OK;
}

// drawer.GetColor( row, column ): a new vector4
int gmGetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    const RockDecoDrawer* self = args.self<RockDecoDrawer>( kClassName );
    int row = 0;
    int column = 0;
    if ( self == nullptr || !Cell( thread, row, column ) )
        return GM_EXCEPTION;
    // Only the components go to the new vector4, so changing it in a script leaves the table alone
    // until SetColor.
    const math::v4& colour = self->colour( row, column );
    thread->PushUser( gmVector4Alloc( thread, colour.x, colour.y, colour.z, colour.w ) );
    return GM_OK;
}

// drawer.SetRockTexture( ptr )
int gmSetRockTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    RockDecoDrawer* self = args.self<RockDecoDrawer>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    zon::Texture2DObject* texture = args.object<zon::Texture2DObject>( 0, "ptr", "zon::Texture2DObject" );
    // A null texture raises the exception too, so a script cannot clear the texture through this
    // method.
    if ( texture == nullptr )
        return GM_EXCEPTION;
    self->setRockTexture( common::StrongHandle<zon::Texture2DObject>( texture ) );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<RockDecoDrawer>::s_name = "RockDecoDrawer";

// Z.NewRockDecoDrawer(): nothing; the liquid manager owns its drawer
template <> int StrongWrapper<RockDecoDrawer>::gmfNew( [[maybe_unused]] gmThread* thread )
{
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<RockDecoDrawer>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( RockDecoDrawer ),
    { "SetColor", gmSetColor, nullptr },
    { "GetColor", gmGetColor, nullptr },
    { "SetRockTexture", gmSetRockTexture, nullptr },
};
// Must follow the table: the header declares it without a bound, and std::size needs the full
// array type.
template <> int StrongWrapper<RockDecoDrawer>::s_num_functions = int( std::size( s_type_functions ) );
