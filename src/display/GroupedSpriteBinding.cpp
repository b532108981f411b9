/*
 * Lets scripts fill a sprite group and change its sprites together. Each handler fetches the
 * group, then its argument, and calls the group only when both are valid. SetRGB and SetAlpha have
 * no counterpart in the group: they complete the colour from the first sprite and go through
 * setColor.
 */
#include "display/GroupedSpriteBinding.h"

#include "script/support/ScriptArgs.h"

#include <iterator>

using lumo2d::GroupedSprite;
using lumo2d::Sprite2D;

namespace
{

const char kClassName[] = "lumo2d::GroupedSprite";

int gmfAdd( gmThread* thread )
{
    SCRIPT_ARGS;
    GroupedSprite* self = args.self<GroupedSprite>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Sprite2D* sprite = args.object<Sprite2D>( 0, "sprite", "lumo2d::Sprite2D" );
    if ( sprite == nullptr )
        return GM_EXCEPTION;
    // The group gets its own handle, so the sprite outlives the script's last reference to it.
    self->add( common::StrongHandle<Sprite2D>( sprite ) );
    return GM_OK;
}

int gmfClean( gmThread* thread )
{
    SCRIPT_ARGS;
    GroupedSprite* self = args.self<GroupedSprite>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->clean();
    return GM_OK;
}

int gmfSetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    GroupedSprite* self = args.self<GroupedSprite>( kClassName );
    math::v4 color{};
    if ( self == nullptr || !args.vector4( 0, "color", color ) )
        return GM_EXCEPTION;
    self->setColor( color );
    return GM_OK;
}

int gmfSetRGB( gmThread* thread )
{
    SCRIPT_ARGS;
    GroupedSprite* self = args.self<GroupedSprite>( kClassName, "ptr" );
    math::v3 rgb{};
    if ( self == nullptr || !args.vector3( 0, "rgb", rgb ) )
        return GM_EXCEPTION;
    // front() needs a sprite, so an empty group is left alone and the call succeeds. The first
    // alpha spreads to all: sprites with alphas 0.2 and 0.9 both end at 0.2.
    if ( !self->m_sprites.empty() )
        self->setColor( { rgb.x, rgb.y, rgb.z, self->m_sprites.front()->m_color[3] } );
    return GM_OK;
}

int gmfSetAlpha( gmThread* thread )
{
    SCRIPT_ARGS;
    GroupedSprite* self = args.self<GroupedSprite>( kClassName, "ptr" );
    float alpha = 0.0f;
    if ( self == nullptr || !args.number( 0, "alpha", alpha ) )
        return GM_EXCEPTION;
    if ( !self->m_sprites.empty() )
    {
        // This points into a sprite that setColor will overwrite. The braces below copy the
        // numbers into a vector first, so the loop writes the colour as it was before the call.
        const float* first = self->m_sprites.front()->m_color;
        self->setColor( { first[0], first[1], first[2], alpha } );
    }
    return GM_OK;
}

int gmfSetAngle( gmThread* thread )
{
    SCRIPT_ARGS;
    GroupedSprite* self = args.self<GroupedSprite>( kClassName );
    float angle = 0.0f;
    if ( self == nullptr || !args.number( 0, "angle", angle ) )
        return GM_EXCEPTION;
    self->setAngle( angle );
    return GM_OK;
}

int gmfSetFrame( gmThread* thread )
{
    SCRIPT_ARGS;
    GroupedSprite* self = args.self<GroupedSprite>( kClassName );
    int frame = 0;
    // A number that is not an integer is left to args.integer to judge; the group itself takes any
    // int, negative ones included, without a range check.
    if ( self == nullptr || !args.integer( 0, "frame", frame ) )
        return GM_EXCEPTION;
    self->setFrame( frame );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<GroupedSprite>::s_name = "SpriteGroup";

template <>
gmFunctionEntry StrongWrapper<GroupedSprite>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( GroupedSprite ),
    { "Add", gmfAdd, nullptr },
    { "Clean", gmfClean, nullptr },
    { "SetColor", gmfSetColor, nullptr },
    { "SetRGB", gmfSetRGB, nullptr },
    { "SetAlpha", gmfSetAlpha, nullptr },
    { "SetAngle", gmfSetAngle, nullptr },
    { "SetFrame", gmfSetFrame, nullptr },
};
// Taken from the array, so a new entry needs no count changed by hand.
template <> int StrongWrapper<GroupedSprite>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{
void RegisterSpriteGroup( gmMachine& machine )
{
    StrongWrapper<GroupedSprite>::Init( &machine );
}
} // namespace lumo2d
