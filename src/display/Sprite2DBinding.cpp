/*
 * Gives scripts the methods of Sprite2D and SpriteGroup. Each BOUND_METHOD names a function that
 * forwards the thread and its arguments to a shared template; Set and Get also take a property
 * type, such as Colour or Flip, that selects what is written or read. The tables further down pair
 * those functions with the names scripts call, and RegisterSprite2D then initialises the wrappers
 * for a machine. A new method therefore needs both a BOUND_METHOD and a table entry, while the
 * entry counts follow by themselves.
 */
#include "display/Sprite2DBinding.h"

#include "display/DrawableBinding.h"

#include <cmath>
#include <iterator>

using lumo2d::Sprite2D;
using lumo2d::SpriteGroup;
using lumo2d::SpriteInfo;

namespace
{

using namespace lumo2d::drawable_methods;

// Mirrors by the signs of x and y (1 or -1), whatever the scale's signs were.
struct Flip
{
    using Value = math::v3;
    // Sets the mirroring outright instead of toggling it, so the same flip applied twice gives the
    // same result: a scale of (-2, 3) with flip (1, -1) becomes (2, -3), and stays so on a second
    // call. The components must be 1 or -1, since they are multiplied in and another factor would
    // change the size too. The z of the vector is ignored.
    static void set( Sprite2D& sprite, const Value& flip )
    {
        // The old sign has to go first: without fabs, a flip of -1 on a sprite that is already
        // mirrored would turn it back.
        sprite.m_scale[0] = flip.x * std::fabs( sprite.m_scale[0] );
        sprite.m_scale[1] = flip.y * std::fabs( sprite.m_scale[1] );
    }
};

// [SECTION] Sprite2D

BOUND_METHOD( gmSprite2DSetColor, Set<Sprite2D, Colour>( thread, args, "color", "ptr" ) )
BOUND_METHOD( gmSprite2DSetRGB, Set<Sprite2D, Rgb>( thread, args, "color", "ptr" ) )
BOUND_METHOD( gmSprite2DSetAlpha, Set<Sprite2D, Alpha>( thread, args, "alpha", "ptr" ) )
BOUND_METHOD( gmSprite2DSetPos, Set<Sprite2D, Pos>( thread, args, "pos", "ptr" ) )
BOUND_METHOD( gmSprite2DSetDepth, Set<Sprite2D, Depth>( thread, args, "val", "pointer" ) )
BOUND_METHOD( gmSprite2DSetPriority, Set<Sprite2D, Priority>( thread, args, "priority", "ptr" ) )
BOUND_METHOD( gmSprite2DSetScale, Set<Sprite2D, Scale>( thread, args, "scale", "ptr" ) )
BOUND_METHOD( gmSprite2DFlip, Set<Sprite2D, Flip>( thread, args, "flip", "ptr" ) )
BOUND_METHOD( gmSprite2DSetPivot, Set<Sprite2D, Pivot>( thread, args, "pivot", "ptr" ) )
BOUND_METHOD( gmSprite2DSetAngle, Set<Sprite2D, Angle>( thread, args, "angle", "ptr" ) )
BOUND_METHOD( gmSprite2DSetFrame, Set<Sprite2D, Frame>( thread, args, "f", "ptr" ) )
BOUND_METHOD( gmSprite2DSetVisible, Set<Sprite2D, Visible>( thread, args, "visible", "ptr" ) )
BOUND_METHOD( gmSprite2DSetParams, SetParams<Sprite2D>( thread, args ) )
BOUND_METHOD( gmSprite2DSetManager, SetManager<Sprite2D>( thread, args ) )
BOUND_METHOD( gmSprite2DRelease, Release<Sprite2D>( thread, args ) )
BOUND_METHOD( gmSprite2DManager, Get<Sprite2D, Manager>( thread, args, "pointer" ) )
BOUND_METHOD( gmSprite2DSpriteInfo, Get<Sprite2D, Info>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DColor, Get<Sprite2D, Colour>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DRGB, Get<Sprite2D, Rgb>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DAlpha, Get<Sprite2D, Alpha>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DPos, Get<Sprite2D, Pos>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DPriority, Get<Sprite2D, Priority>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DScale, Get<Sprite2D, Scale>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DPivot, Get<Sprite2D, Pivot>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DAngle, Get<Sprite2D, Angle>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DFrame, Get<Sprite2D, Frame>( thread, args, "ptr" ) )
BOUND_METHOD( gmSprite2DVisible, Get<Sprite2D, Visible>( thread, args, "ptr" ) )

// [SECTION] SpriteGroup: each setter sets every sprite of the group in list order.

BOUND_METHOD( gmSpriteGroupSetColor, Set<SpriteGroup, Colour>( thread, args, "color", "ptr" ) )
BOUND_METHOD( gmSpriteGroupSetScale, Set<SpriteGroup, Scale>( thread, args, "scale", "ptr" ) )
BOUND_METHOD( gmSpriteGroupSetAngle, Set<SpriteGroup, Angle>( thread, args, "angle", "ptr" ) )
BOUND_METHOD( gmSpriteGroupSetFrame, Set<SpriteGroup, Frame>( thread, args, "f", "ptr" ) )
BOUND_METHOD( gmSpriteGroupSetVisible, Set<SpriteGroup, Visible>( thread, args, "visible", "ptr" ) )

} // namespace

// Z.NewSprite2D( info, mng )
template <> int StrongWrapper<Sprite2D>::gmfNew( gmThread* thread )
{
    // The macro has to come first, as it supplies the args that the next line passes on.
    SCRIPT_ARGS;
    // The second template argument is the type of the sheet the new sprite shows. The header
    // declares this specialization so that other files using the wrapper pick it up and not the
    // generic template.
    return lumo2d::drawable_methods::New<Sprite2D, SpriteInfo>( thread, args );
}

template <> const char* StrongWrapper<Sprite2D>::s_name = "Sprite2D";
// Script names on the left, bound functions on the right. A function bound above stays out of
// reach of scripts until it has an entry here, and renaming an entry breaks the scripts that call
// it. The getters carry the bare property name, the setters the same name after "Set".
template <>
gmFunctionEntry StrongWrapper<Sprite2D>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Sprite2D ),   { "Release", gmSprite2DRelease, nullptr },
    { "SetColor", gmSprite2DSetColor, nullptr },   { "SetRGB", gmSprite2DSetRGB, nullptr },
    { "SetAlpha", gmSprite2DSetAlpha, nullptr },   { "SetPos", gmSprite2DSetPos, nullptr },
    { "SetDepth", gmSprite2DSetDepth, nullptr },   { "SetPriority", gmSprite2DSetPriority, nullptr },
    { "SetScale", gmSprite2DSetScale, nullptr },   { "Flip", gmSprite2DFlip, nullptr },
    { "SetPivot", gmSprite2DSetPivot, nullptr },   { "SetAngle", gmSprite2DSetAngle, nullptr },
    { "SetFrame", gmSprite2DSetFrame, nullptr },   { "SetVisible", gmSprite2DSetVisible, nullptr },
    { "SetParams", gmSprite2DSetParams, nullptr }, { "SetManager", gmSprite2DSetManager, nullptr },
    { "Manager", gmSprite2DManager, nullptr },     { "SpriteInfo", gmSprite2DSpriteInfo, nullptr },
    { "Color", gmSprite2DColor, nullptr },         { "RGB", gmSprite2DRGB, nullptr },
    { "Alpha", gmSprite2DAlpha, nullptr },         { "Pos", gmSprite2DPos, nullptr },
    { "Priority", gmSprite2DPriority, nullptr },   { "Scale", gmSprite2DScale, nullptr },
    { "Pivot", gmSprite2DPivot, nullptr },         { "Angle", gmSprite2DAngle, nullptr },
    { "Frame", gmSprite2DFrame, nullptr },         { "Visible", gmSprite2DVisible, nullptr },
};
// Must stay below the table: std::size needs the array's full type, which is known only once its
// initialiser has been seen. Adding or removing an entry then corrects the count without an edit
// here.
template <> int StrongWrapper<Sprite2D>::s_num_functions = int( std::size( s_type_functions ) );

template <> const char* StrongWrapper<SpriteGroup>::s_name = "SpriteGroup";
// Besides the common functions a group offers setters only, because its sprites may hold different
// values and there would be no single one to return.
template <>
gmFunctionEntry StrongWrapper<SpriteGroup>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( SpriteGroup ), { "SetColor", gmSpriteGroupSetColor, nullptr },
    { "SetScale", gmSpriteGroupSetScale, nullptr }, { "SetAngle", gmSpriteGroupSetAngle, nullptr },
    { "SetFrame", gmSpriteGroupSetFrame, nullptr }, { "SetVisible", gmSpriteGroupSetVisible, nullptr },
};
template <> int StrongWrapper<SpriteGroup>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

void RegisterSprite2D( gmMachine& machine )
{
    // Each machine that is to run sprite scripts needs this call, as Init takes the machine it
    // works on.
    StrongWrapper<Sprite2D>::Init( &machine );
    // The sheet type has its own function because its wrapper is not set up in this file; it is
    // called here so that one call covers all three types.
    RegisterSpriteInfo( machine );
    StrongWrapper<SpriteGroup>::Init( &machine );
}

} // namespace lumo2d
