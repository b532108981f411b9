/*
 * Binds sprites and sprite groups to the script machine. A bound setter checks `this`, reads one
 * argument into the value type of a property and applies that property to one sprite or to each
 * sprite of a group. Readers go the other way and push a sprite's fields as script values. The
 * function tables near the end give these functions their script names, and RegisterSprite2D hands
 * the types to the machine. Failed checks end the script call with GM_EXCEPTION.
 */
#include "lib/nimbus_display/Sprite2DBinding.h"

#include "binds/gmVector4.h"
#include "lib/misc/ScriptArgs.h"
#include "lib/nimbus_display/SpriteMng.h"

#include <cmath>
#include <iterator>

using lumo2d::Sprite2D;
using lumo2d::SpriteGroup;
using lumo2d::SpriteInfo;
using lumo2d::SpriteMng;

// [SECTION] Sprite properties
// Each property is the type of value one argument gives and how that value is set on a sprite; the
// setters of Sprite2D and SpriteGroup and Sprite2D.SetParams share them.

namespace
{

// Class name passed along with the `this` check. The general case is null, so another Self type
// used with SetOnSprites needs its own specialisation.
template <class Self> constexpr const char* kClassName = nullptr;
template <> constexpr const char* kClassName<Sprite2D> = "lumo2d::Sprite2D";
template <> constexpr const char* kClassName<SpriteGroup> = "lumo2d::SpriteGroup";

// The Read overloads are chosen by the type of value, which lets SetOnSprites and SetUnlessNull
// read whatever a property declares as its Value. A new Value type needs an overload here.
bool Read( const ScriptArgs& args, int index, const char* name, math::v4& value )
{
    return args.vector4( index, name, value );
}
bool Read( const ScriptArgs& args, int index, const char* name, math::v3& value )
{
    return args.vector3( index, name, value );
}
bool Read( const ScriptArgs& args, int index, const char* name, float& value )
{
    return args.number( index, name, value );
}
bool Read( const ScriptArgs& args, int index, const char* name, int& value )
{
    return args.integer( index, name, value );
}
// Cannot fail, unlike the other overloads: flag gives a bool directly, so the name for an error
// message is not needed.
bool Read( const ScriptArgs& args, int index, const char*, bool& value )
{
    value = args.flag( index );
    return true;
}

// A property is a Value type plus a static set function; the templates below rely on just these
// two names. This one replaces all four colour channels, alpha included.
struct Colour
{
    using Value = math::v4;
    static void set( Sprite2D& sprite, const Value& colour )
    {
        sprite.m_color[0] = colour.x;
        sprite.m_color[1] = colour.y;
        sprite.m_color[2] = colour.z;
        sprite.m_color[3] = colour.w;
    }
};
// Leaves m_color[3] alone, so a fade set through Alpha survives a change of colour.
struct Rgb
{
    using Value = math::v3;
    static void set( Sprite2D& sprite, const Value& colour )
    {
        sprite.m_color[0] = colour.x;
        sprite.m_color[1] = colour.y;
        sprite.m_color[2] = colour.z;
    }
};
// x and y of a vector3 into the pair Point.
template <auto Point> struct PointField
{
    using Value = math::v3;
    // Point is a member pointer given at compile time, so one template serves position, scale and
    // pivot. The z of the script's vector is dropped.
    static void set( Sprite2D& sprite, const Value& point )
    {
        ( sprite.*Point )[0] = point.x;
        ( sprite.*Point )[1] = point.y;
    }
};
// A number into the float Field.
template <auto Field> struct NumberField
{
    using Value = float;
    static void set( Sprite2D& sprite, const Value& number ) { sprite.*Field = number; }
};

using Pos = PointField<&Sprite2D::m_pos>;
using Scale = PointField<&Sprite2D::m_scale>;
using Pivot = PointField<&Sprite2D::m_pivot>;
using Depth = NumberField<&Sprite2D::m_depth>;
using Angle = NumberField<&Sprite2D::m_angle>;
using Frame = NumberField<&Sprite2D::m_frame>;
struct Alpha
{
    using Value = float;
    static void set( Sprite2D& sprite, const Value& alpha ) { sprite.m_color[3] = alpha; }
};
// Goes through setPriority instead of writing a field. The cast wraps negative numbers, so -1 is
// passed on as the largest unsigned value.
struct Priority
{
    using Value = int;
    static void set( Sprite2D& sprite, const Value& priority ) { sprite.setPriority( unsigned( priority ) ); }
};
// Mirrors by the signs of x and y (1 or -1), whatever the scale's signs were.
struct Flip
{
    using Value = math::v3;
    static void set( Sprite2D& sprite, const Value& flip )
    {
        // fabs drops the old sign first, so repeating a flip changes nothing: flip (-1, 1) turns
        // scale (2, -3) into (-2, 3), and a second call gives (-2, 3) again. The values are
        // multiplied in, so a flip of 0 makes the scale 0 and later flips cannot bring it back.
        sprite.m_scale[0] = flip.x * std::fabs( sprite.m_scale[0] );
        sprite.m_scale[1] = flip.y * std::fabs( sprite.m_scale[1] );
    }
};
struct Visible
{
    using Value = bool;
    static void set( Sprite2D& sprite, const Value& visible ) { sprite.setVisible( visible ); }
};

// With the group overload below, this lets SetOnSprites treat a single sprite and a group alike.
template <class Set> void ForEachSprite( Sprite2D& sprite, Set&& set )
{
    set( sprite );
}
template <class Set> void ForEachSprite( SpriteGroup& group, Set&& set )
{
    // Each handle is dereferenced without a test, so the list must hold no null handles. An empty
    // group is simply left as it is.
    for ( const common::StrongHandle<Sprite2D>& sprite : group.m_sprites )
        set( *sprite );
}

// self.<method>( value ): the property from argument 0 on the sprite, or on every sprite of the
// group in list order. line and signature are the bound function's.
template <class Self, class Property>
int SetOnSprites( gmThread* thread, int line, const char* signature, const char* name, const char* label )
{
    // Built from the values passed in, because __LINE__ and __PRETTY_FUNCTION__ used here would
    // name this template and not the bound function.
    const ScriptArgs args( thread, line, signature );
    Self* self = args.self<Self>( kClassName<Self>, label );
    typename Property::Value value{};
    // The argument is read once, before any sprite is touched, so a wrong type leaves a whole
    // group unchanged. It is checked even when the group is empty. If `this` is wrong, the
    // argument is not read at all.
    if ( self == nullptr || !Read( args, 0, name, value ) )
        return GM_EXCEPTION;
    ForEachSprite( *self, [&value]( Sprite2D& sprite ) { Property::set( sprite, value ); } );
    return GM_OK;
}

// Defines one bound function. __LINE__ and __PRETTY_FUNCTION__ expand inside it, so they give the
// line where the macro is used and the signature of that very function. The name and label are the
// words handed to the argument check and the `this` check.
#define SPRITE_SETTER( function, Self, Property, name, label )                                               \
    int function( gmThread* thread )                                                                         \
    {                                                                                                        \
        return SetOnSprites<Self, Property>( thread, __LINE__, __PRETTY_FUNCTION__, name, label );           \
    }

// The property from argument index unless it is null; false after logging when it has another
// type.
template <class Property>
bool SetUnlessNull( gmThread* thread, const ScriptArgs& args, int index, const char* name, Sprite2D& sprite )
{
    // Null counts as success, which lets a script change the angle alone by passing null for the
    // other arguments.
    if ( thread->ParamType( index ) == GM_NULL )
        return true;
    typename Property::Value value{};
    if ( !Read( args, index, name, value ) )
        return false;
    // Reached only after a successful read, so a rejected argument never overwrites its own
    // property.
    Property::set( sprite, value );
    return true;
}

// [SECTION] Sprite2D

SPRITE_SETTER( gmSprite2DSetColor, Sprite2D, Colour, "color", "ptr" )
SPRITE_SETTER( gmSprite2DSetRGB, Sprite2D, Rgb, "color", "ptr" )
SPRITE_SETTER( gmSprite2DSetAlpha, Sprite2D, Alpha, "alpha", "ptr" )
SPRITE_SETTER( gmSprite2DSetPos, Sprite2D, Pos, "pos", "ptr" )
SPRITE_SETTER( gmSprite2DSetDepth, Sprite2D, Depth, "val", "pointer" )
SPRITE_SETTER( gmSprite2DSetPriority, Sprite2D, Priority, "priority", "ptr" )
SPRITE_SETTER( gmSprite2DSetScale, Sprite2D, Scale, "scale", "ptr" )
SPRITE_SETTER( gmSprite2DFlip, Sprite2D, Flip, "flip", "ptr" )
SPRITE_SETTER( gmSprite2DSetPivot, Sprite2D, Pivot, "pivot", "ptr" )
SPRITE_SETTER( gmSprite2DSetAngle, Sprite2D, Angle, "angle", "ptr" )
SPRITE_SETTER( gmSprite2DSetFrame, Sprite2D, Frame, "f", "ptr" )
SPRITE_SETTER( gmSprite2DSetVisible, Sprite2D, Visible, "visible", "ptr" )

// sprite.SetParams( pos, angle, scale, colour, frame ): null arguments are skipped; the others
// are checked and set in turn, so a wrong one fails after those before it are set.
int gmSprite2DSetParams( gmThread* thread )
{
    SCRIPT_ARGS;
    Sprite2D* self = args.self<Sprite2D>( kClassName<Sprite2D>, "ptr" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The && chain fixes the order and stops at the first failure. With a wrong scale, position
    // and angle are already set, while colour and frame stay as they were.
    const bool set = SetUnlessNull<Pos>( thread, args, 0, "pos", *self ) &&
                     SetUnlessNull<Angle>( thread, args, 1, "angle", *self ) &&
                     SetUnlessNull<Scale>( thread, args, 2, "scale", *self ) &&
                     SetUnlessNull<Colour>( thread, args, 3, "colour", *self ) &&
                     SetUnlessNull<Frame>( thread, args, 4, "frame", *self );
    return set ? GM_OK : GM_EXCEPTION;
}

// sprite.SetManager( mng ): leaves its manager's list for the end of mng's.
int gmSprite2DSetManager( gmThread* thread )
{
    SCRIPT_ARGS;
    Sprite2D* self = args.self<Sprite2D>( kClassName<Sprite2D>, "pointer" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The manager is looked up before the sprite is changed, so a failed check leaves the sprite
    // with its present manager.
    SpriteMng* manager = args.object<SpriteMng>( 0, "ptr", "lumo2d::SpriteMng" );
    if ( manager == nullptr )
        return GM_EXCEPTION;
    // The raw pointer from the argument is wrapped in a strong handle for the call, which shares
    // ownership with the script's own reference.
    self->setManager( common::StrongHandle<SpriteMng>( manager ) );
    return GM_OK;
}

// A method of `this` (checked with label) that runs body and returns nothing but what body
// pushes.
#define SPRITE_METHOD( function, label, ... )                                                                \
    int function( gmThread* thread )                                                                         \
    {                                                                                                        \
        SCRIPT_ARGS;                                                                                         \
        Sprite2D* self = args.self<Sprite2D>( kClassName<Sprite2D>, label );                                 \
        if ( self == nullptr )                                                                               \
            return GM_EXCEPTION;                                                                             \
        __VA_ARGS__;                                                                                         \
        return GM_OK;                                                                                        \
    }

// A vector3 of x and y with z 0.
void PushPoint( gmThread* thread, const float ( &point )[2] )
{
    // Position, scale and pivot have two components, but the script side uses vector3 for them.
    // The 0 is ignored when the result is given back to a setter, so a read value can be passed on
    // directly.
    thread->PushVector( point[0], point[1], 0.0f );
}

// In these one-line methods the body is the macro's variable argument, so commas inside it are
// allowed. A reader pushes exactly one value, while Release pushes none. Colour is pushed as a
// newly allocated vector4 object and RGB as a plain vector. Priority is cast back to int, the
// reverse of the cast in its setter, and visibility comes back as 1 or 0.
SPRITE_METHOD( gmSprite2DRelease, "ptr", self->release() )
SPRITE_METHOD( gmSprite2DManager, "pointer",
               thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->getManager() ) ) )
SPRITE_METHOD( gmSprite2DSpriteInfo, "ptr",
               thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_info ) ) )
SPRITE_METHOD( gmSprite2DColor, "ptr",
               thread->PushUser( gmVector4Alloc( thread, self->m_color[0], self->m_color[1], self->m_color[2],
                                                 self->m_color[3] ) ) )
SPRITE_METHOD( gmSprite2DRGB, "ptr",
               thread->PushVector( self->m_color[0], self->m_color[1], self->m_color[2] ) )
SPRITE_METHOD( gmSprite2DAlpha, "ptr", thread->PushFloat( self->m_color[3] ) )
SPRITE_METHOD( gmSprite2DPos, "ptr", PushPoint( thread, self->m_pos ) )
SPRITE_METHOD( gmSprite2DPriority, "ptr", thread->PushInt( int( self->getPriority() ) ) )
SPRITE_METHOD( gmSprite2DScale, "ptr", PushPoint( thread, self->m_scale ) )
SPRITE_METHOD( gmSprite2DPivot, "ptr", PushPoint( thread, self->m_pivot ) )
SPRITE_METHOD( gmSprite2DAngle, "ptr", thread->PushFloat( self->m_angle ) )
SPRITE_METHOD( gmSprite2DFrame, "ptr", thread->PushFloat( self->m_frame ) )
SPRITE_METHOD( gmSprite2DVisible, "ptr", thread->PushInt( self->isVisible() ? 1 : 0 ) )

// [SECTION] SpriteGroup

SPRITE_SETTER( gmSpriteGroupSetColor, SpriteGroup, Colour, "color", "ptr" )
SPRITE_SETTER( gmSpriteGroupSetScale, SpriteGroup, Scale, "scale", "ptr" )
SPRITE_SETTER( gmSpriteGroupSetAngle, SpriteGroup, Angle, "angle", "ptr" )
SPRITE_SETTER( gmSpriteGroupSetFrame, SpriteGroup, Frame, "f", "ptr" )
SPRITE_SETTER( gmSpriteGroupSetVisible, SpriteGroup, Visible, "visible", "ptr" )

} // namespace

// Z.NewSprite2D( info, mng )
template <> int StrongWrapper<Sprite2D>::gmfNew( gmThread* thread )
{
    // Both arguments are checked before anything is created, so a failed call leaves no half-made
    // sprite behind.
    SCRIPT_ARGS;
    SpriteInfo* sheet = args.object<SpriteInfo>( 0, "info", "lumo2d::SpriteInfo" );
    if ( sheet == nullptr )
        return GM_EXCEPTION;
    SpriteMng* manager = args.object<SpriteMng>( 1, "mng", "lumo2d::SpriteMng" );
    if ( manager == nullptr )
        return GM_EXCEPTION;
    // The local handle owns the new sprite until the script variable has been made from it;
    // without it nothing would hold the sprite in between.
    const common::StrongHandle<Sprite2D> sprite( new Sprite2D( common::StrongHandle<SpriteInfo>( sheet ),
                                                               common::StrongHandle<SpriteMng>( manager ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), sprite ) );
    return GM_OK;
}

template <> const char* StrongWrapper<Sprite2D>::s_name = "Sprite2D";
// Script method names and the functions behind them. The names are what scripts call, so renaming
// one breaks its callers, while the C++ functions can be renamed freely. Depth can be set but has
// no reader in this table.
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
// Has to follow the table, whose length is known only once its initialiser has been seen. Taking
// the count from the array keeps it right when entries are added.
template <> int StrongWrapper<Sprite2D>::s_num_functions = int( std::size( s_type_functions ) );

template <> const char* StrongWrapper<SpriteGroup>::s_name = "SpriteGroup";
// A group offers a subset of the sprite setters and no readers, since its sprites may hold
// different values. Each setter here writes to all sprites in the group.
template <>
gmFunctionEntry StrongWrapper<SpriteGroup>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( SpriteGroup ), { "SetColor", gmSpriteGroupSetColor, nullptr },
    { "SetScale", gmSpriteGroupSetScale, nullptr }, { "SetAngle", gmSpriteGroupSetAngle, nullptr },
    { "SetFrame", gmSpriteGroupSetFrame, nullptr }, { "SetVisible", gmSpriteGroupSetVisible, nullptr },
};
template <> int StrongWrapper<SpriteGroup>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

// Stands after the specialisations above, because they must be declared before a use that would
// instantiate the general template. Sprite info is registered here as well, so one call covers all
// three types.
void RegisterSprite2D( gmMachine& machine )
{
    StrongWrapper<Sprite2D>::Init( &machine );
    RegisterSpriteInfo( machine );
    StrongWrapper<SpriteGroup>::Init( &machine );
}

} // namespace lumo2d
