#pragma once
// Script methods of the drawables scripts place one by one (Sprite2D, VaFont, BufferedVertex)
// and of the groups that set a property on each of their sprites (SpriteGroup). A property is
// the type of value one argument gives, how it is set on a drawable and how it is read back;
// Set, Get and SetParams apply properties to the drawable `this` holds. Each checks `this` (with
// the label given) first, then its argument; a failed check logs its message and changes
// nothing. Bound through BOUND_METHOD.

#include "display/DrawableObject.h"
#include "display/SharedScriptMethods.h"
#include "display/SpriteMng.h"
#include "script/libs/gmVector4.h"

#include <optional>
#include <string>

namespace lumo2d::drawable_methods
{

// [SECTION] Argument values

inline bool Read( const ScriptArgs& args, int index, const char* name, math::v4& value )
{
    return args.vector4( index, name, value );
}
inline bool Read( const ScriptArgs& args, int index, const char* name, math::v3& value )
{
    return args.vector3( index, name, value );
}
inline bool Read( const ScriptArgs& args, int index, const char* name, float& value )
{
    return args.number( index, name, value );
}
inline bool Read( const ScriptArgs& args, int index, const char* name, int& value )
{
    return args.integer( index, name, value );
}
inline bool Read( const ScriptArgs& args, int index, const char*, bool& value )
{
    value = args.flag( index );
    return true;
}
inline bool Read( const ScriptArgs& args, int index, const char* name, std::wstring& value )
{
    return args.text( index, name, value );
}
// A colour from a vector3 (opaque) or a vector4.
struct ColourArgument
{
    math::v4 rgba;
};
inline bool Read( const ScriptArgs& args, int index, const char* name, ColourArgument& value )
{
    return args.colour( index, name, value.rgba );
}

// [SECTION] Properties

struct Rgb
{
    using Value = math::v3;
    static void set( DrawableObject& drawable, const Value& colour )
    {
        drawable.m_color[0] = colour.x;
        drawable.m_color[1] = colour.y;
        drawable.m_color[2] = colour.z;
    }
    static void push( gmThread* thread, const DrawableObject& drawable )
    {
        thread->PushVector( drawable.m_color[0], drawable.m_color[1], drawable.m_color[2] );
    }
};
struct Colour
{
    using Value = math::v4;
    static void set( DrawableObject& drawable, const Value& colour )
    {
        Rgb::set( drawable, { colour.x, colour.y, colour.z } );
        drawable.m_color[3] = colour.w;
    }
    // A new vector4: changing it leaves the drawable alone.
    static void push( gmThread* thread, const DrawableObject& drawable )
    {
        const float* colour = drawable.m_color;
        thread->PushUser( gmVector4Alloc( thread, colour[0], colour[1], colour[2], colour[3] ) );
    }
};
struct Alpha
{
    using Value = float;
    static void set( DrawableObject& drawable, const Value& alpha ) { drawable.m_color[3] = alpha; }
    static void push( gmThread* thread, const DrawableObject& drawable )
    {
        thread->PushFloat( drawable.m_color[3] );
    }
};
// x and y of a vector3 into the pair Point; read back with z 0.
template <float ( DrawableObject::*Point )[2]> struct PointField
{
    using Value = math::v3;
    static void set( DrawableObject& drawable, const Value& point )
    {
        ( drawable.*Point )[0] = point.x;
        ( drawable.*Point )[1] = point.y;
    }
    static void push( gmThread* thread, const DrawableObject& drawable )
    {
        thread->PushVector( ( drawable.*Point )[0], ( drawable.*Point )[1], 0.0f );
    }
};
// A number into the float Field.
template <float DrawableObject::*Field> struct NumberField
{
    using Value = float;
    static void set( DrawableObject& drawable, const Value& number ) { drawable.*Field = number; }
    static void push( gmThread* thread, const DrawableObject& drawable )
    {
        thread->PushFloat( drawable.*Field );
    }
};
using Pos = PointField<&DrawableObject::m_pos>;
using Scale = PointField<&DrawableObject::m_scale>;
using Pivot = PointField<&DrawableObject::m_pivot>;
using Depth = NumberField<&DrawableObject::m_depth>;
using Angle = NumberField<&DrawableObject::m_angle>;
// The frame of a drawable with frames (its own field m_frame).
struct Frame
{
    using Value = float;
    template <class Drawable> static void set( Drawable& drawable, const Value& frame )
    {
        drawable.m_frame = frame;
    }
    template <class Drawable> static void push( gmThread* thread, const Drawable& drawable )
    {
        thread->PushFloat( drawable.m_frame );
    }
};
struct Priority
{
    using Value = int;
    static void set( DrawableObject& drawable, const Value& priority )
    {
        drawable.setPriority( unsigned( priority ) );
    }
    static void push( gmThread* thread, const DrawableObject& drawable )
    {
        thread->PushInt( int( drawable.getPriority() ) );
    }
};
struct Visible
{
    using Value = bool;
    static void set( DrawableObject& drawable, const Value& visible ) { drawable.setVisible( visible ); }
    static void push( gmThread* thread, const DrawableObject& drawable )
    {
        thread->PushInt( drawable.isVisible() ? 1 : 0 );
    }
};
// As Colour, from a vector3 too: opaque.
struct OpaqueColour
{
    using Value = ColourArgument;
    static void set( DrawableObject& drawable, const Value& colour ) { Colour::set( drawable, colour.rgba ); }
};
// An int into the drawable's own Field.
template <auto Field> struct IntegerField
{
    using Value = int;
    template <class Drawable> static void set( Drawable& drawable, const Value& value )
    {
        drawable.*Field = value;
    }
    template <class Drawable> static void push( gmThread* thread, const Drawable& drawable )
    {
        thread->PushInt( int( drawable.*Field ) );
    }
};
// The text of a drawable with text (its own field m_text), from a WString or a narrow string.
struct Text
{
    using Value = std::wstring;
    template <class Drawable> static void set( Drawable& drawable, const Value& text )
    {
        drawable.m_text = text;
    }
};
// Read only: the manager, or null.
struct Manager
{
    static void push( gmThread* thread, const DrawableObject& drawable )
    {
        thread->Push( gmVar_strongwrapper( thread->GetMachine(), drawable.getManager() ) );
    }
};
// Read only: the drawable's own info (its field m_info), or null.
struct Info
{
    template <class Drawable> static void push( gmThread* thread, const Drawable& drawable )
    {
        thread->Push( gmVar_strongwrapper( thread->GetMachine(), drawable.m_info ) );
    }
};

// [SECTION] Methods

// set on the drawable, or on every sprite of a group in list order.
template <class Self, class SetOne> void ForEachDrawable( Self& self, SetOne&& set )
{
    if constexpr ( requires { self.m_sprites; } )
    {
        for ( const auto& sprite : self.m_sprites )
            set( *sprite );
    }
    else
    {
        set( self );
    }
}

// self.<method>( value ): the property from argument 0.
template <class Self, class Property>
int Set( gmThread*, const ScriptArgs& args, const char* name, const char* label,
         CheckOrder order = CheckOrder::SelfFirst )
{
    typename Property::Value value{};
    Self* self =
        ScriptSelfAndArguments<Self>( args, label, order, [&] { return Read( args, 0, name, value ); } );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ForEachDrawable( *self, [&value]( auto& drawable ) { Property::set( drawable, value ); } );
    return GM_OK;
}

// self.<method>(): the property's value.
template <class Self, class Property> int Get( gmThread* thread, const ScriptArgs& args, const char* label )
{
    const Self* self = ScriptSelf<Self>( args, label );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Property::push( thread, *self );
    return GM_OK;
}

// The property's value from argument index into value unless it is null; false after logging
// when it has another type.
template <class Property>
bool ReadUnlessNull( gmThread* thread, const ScriptArgs& args, int index, const char* name,
                     std::optional<typename Property::Value>& value )
{
    if ( thread->ParamType( index ) == GM_NULL )
        return true;
    value.emplace();
    return Read( args, index, name, *value );
}

// The property from argument index unless it is null; false after logging when it has another
// type.
template <class Property, class Self>
bool SetUnlessNull( gmThread* thread, const ScriptArgs& args, int index, const char* name, Self& self )
{
    std::optional<typename Property::Value> value;
    if ( !ReadUnlessNull<Property>( thread, args, index, name, value ) )
        return false;
    if ( value )
        Property::set( self, *value );
    return true;
}

// self.SetParams( pos, angle, scale, colour, frame ): null arguments are skipped; the others are
// checked and set in turn, so a wrong one fails after those before it are set.
template <class Self> int SetParams( gmThread* thread, const ScriptArgs& args )
{
    Self* self = ScriptSelf<Self>( args, "ptr" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const bool set = SetUnlessNull<Pos>( thread, args, 0, "pos", *self ) &&
                     SetUnlessNull<Angle>( thread, args, 1, "angle", *self ) &&
                     SetUnlessNull<Scale>( thread, args, 2, "scale", *self ) &&
                     SetUnlessNull<Colour>( thread, args, 3, "colour", *self ) &&
                     SetUnlessNull<Frame>( thread, args, 4, "frame", *self );
    return set ? GM_OK : GM_EXCEPTION;
}

// self.SetManager( mng ): leaves its manager's list for the end of mng's.
template <class Self> int SetManager( gmThread*, const ScriptArgs& args )
{
    Self* self = ScriptSelf<Self>( args, "pointer" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    SpriteMng* manager = args.object<SpriteMng>( 0, "ptr", "lumo2d::SpriteMng" );
    if ( manager == nullptr )
        return GM_EXCEPTION;
    self->setManager( common::StrongHandle<SpriteMng>( manager ) );
    return GM_OK;
}

// self.Release(): drops the info and leaves the manager's list; the manager stays.
template <class Self> int Release( gmThread*, const ScriptArgs& args )
{
    Self* self = ScriptSelf<Self>( args, "ptr" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->release();
    return GM_OK;
}

// Z.New<Drawable>( info, mng ): a new drawable of the info registered with the manager.
template <class Drawable, class DrawableInfo> int New( gmThread* thread, const ScriptArgs& args )
{
    DrawableInfo* info = args.object<DrawableInfo>( 0, "info", kScriptClassName<DrawableInfo> );
    if ( info == nullptr )
        return GM_EXCEPTION;
    SpriteMng* manager = args.object<SpriteMng>( 1, "mng", "lumo2d::SpriteMng" );
    if ( manager == nullptr )
        return GM_EXCEPTION;
    const common::StrongHandle<Drawable> drawable( new Drawable(
        common::StrongHandle<DrawableInfo>( info ), common::StrongHandle<SpriteMng>( manager ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), drawable ) );
    return GM_OK;
}

} // namespace lumo2d::drawable_methods
