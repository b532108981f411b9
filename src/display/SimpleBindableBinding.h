#pragma once
// Script methods of the bindables derived from SimpleBindableObject (SpriteInfo,
// BufferedVertexInfo, FontInfo): copy, textures, programs, vector constants, and blend, depth
// and alpha state. Each checks `this` as an Info (label "pointer") first, then its arguments (the
// mesh info checks the values of SetVertVec, SetFragVec, BlendColor and PolygonOffset first); a
// failed check logs its message and changes nothing. Bound through BOUND_METHOD.

#include "display/ShaderProgramBinding.h"
#include "display/SharedScriptMethods.h"
#include "display/SimpleBindableObject.h"
#include "render/TextureBinding.h"
#include "render/zon/StringToEnum.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptCallError.h"

#include <type_traits>
#include <utility>

namespace lumo2d::bindable_methods
{

// info.Clone(): a new info with the render state copied and programs and textures shared.
template <class Info> int Clone( gmThread* thread, const ScriptArgs& args )
{
    const Info* self = ScriptSelf<Info>( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->Push(
        gmVar_strongwrapper( thread->GetMachine(), common::StrongHandle<Info>( new Info( *self ) ) ) );
    return GM_OK;
}

// info.SetTexture( unit, texture ): null empties the unit.
template <class Info> int SetTexture( gmThread* thread, const ScriptArgs& args )
{
    Info* self = ScriptSelf<Info>( args );
    int unit = 0;
    if ( self == nullptr || !args.index( 0, "unit", SimpleBindableObject::kTextureSlots, unit ) )
        return GM_EXCEPTION;
    common::StrongHandle<zon::Texture2DObject> texture;
    if ( thread->ParamType( 1 ) != GM_NULL )
    {
        zon::Texture2DObject* given =
            args.object<zon::Texture2DObject>( 1, "texture", "zon::Texture2DObject" );
        if ( given == nullptr )
            return GM_EXCEPTION;
        texture = common::StrongHandle<zon::Texture2DObject>( given );
    }
    self->setTex( unit, std::move( texture ) );
    return GM_OK;
}

// info.GetTexture( unit )
template <class Info> int GetTexture( gmThread* thread, const ScriptArgs& args )
{
    const Info* self = ScriptSelf<Info>( args );
    int unit = 0;
    if ( self == nullptr || !args.index( 0, "unit", SimpleBindableObject::kTextureSlots, unit ) )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_tex[unit] ) );
    return GM_OK;
}

// info.Set<Stage>Vec( index, vec ) into the constant array Vectors: a vector3 stores w 0.
template <class Info, auto Vectors> int SetVector( gmThread*, const ScriptArgs& args )
{
    constexpr int kCount =
        int( std::extent_v<std::remove_reference_t<decltype( std::declval<Info&>().*Vectors )>> );
    int index = 0;
    math::v4 vector{};
    Info* self = ScriptSelfAndArguments<Info>(
        args, "pointer", kValueCheckOrder<Info>,
        [&] { return args.index( 0, "index", kCount, index ) && args.vector( 1, "vec", vector ); } );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*Vectors )[index] = vector;
    return GM_OK;
}

// info.Set<Stage>Bin( program ): the program of one stage, named className in the message.
template <class Info, class Program, auto Stage>
int SetProgram( gmThread*, const ScriptArgs& args, const char* className )
{
    Info* self = ScriptSelf<Info>( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Program* program = args.object<Program>( 0, "ptr", className );
    if ( program == nullptr )
        return GM_EXCEPTION;
    self->*Stage = common::StrongHandle<Program>( program );
    return GM_OK;
}

// info.BlendColor( color ): a vector3 stores alpha 0.
template <class Info> int BlendColor( gmThread*, const ScriptArgs& args )
{
    math::v4 colour{};
    Info* self = ScriptSelfAndArguments<Info>( args, "pointer", kValueCheckOrder<Info>,
                                               [&] { return args.vector( 0, "color", colour ); } );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->m_blendColor[0] = colour.x;
    self->m_blendColor[1] = colour.y;
    self->m_blendColor[2] = colour.z;
    self->m_blendColor[3] = colour.w;
    return GM_OK;
}

// info.BlendMode() sets all four factors to -1; info.BlendMode( src, dst ) and
// info.BlendMode( src, dst, src_alpha, dst_alpha ) set the colour factors from the first two
// names and let alpha use them too: the alpha names are checked but not used. A name the
// conversion does not know gives factor 0. A font takes no pair and ignores the alpha names.
template <class Info> int BlendMode( gmThread* thread, const ScriptArgs& args )
{
    constexpr bool kFont = std::is_same_v<Info, FontInfo>;
    Info* self = ScriptSelf<Info>( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const int count = thread->GetNumParams();
    if ( count == 0 )
    {
        self->m_blendSrc = self->m_blendDst = self->m_blendSrcAlpha = self->m_blendDstAlpha = -1;
        return GM_OK;
    }
    if constexpr ( kFont )
    {
        if ( count != 4 )
        {
            LogCallError( thread, "expecting %d or %d params", 0, 4 );
            return GM_EXCEPTION;
        }
    }
    else if ( count != 2 && count != 4 )
    {
        LogCallError( thread, "expected 2 or 4 parameters ...or 0" );
        return GM_EXCEPTION;
    }
    static const char* const s_names[] = { "src", "dst", "src_alpha", "dst_alpha" };
    const char* factors[4] = {};
    for ( int i = 0; i < ( kFont ? 2 : count ); ++i )
        if ( !args.string( i, s_names[i], factors[i] ) )
            return GM_EXCEPTION;
    self->m_blendSrc = zon::StringToEnum( factors[0] );
    self->m_blendDst = zon::StringToEnum( factors[1] );
    self->m_blendSrcAlpha = self->m_blendDstAlpha = -1;
    return GM_OK;
}

// info.<method>( name ): Field = the code Convert gives the name, 0 for a name it does not know
// (with BlendEq: blending off).
template <class Info, int ( *Convert )( const char* ), auto Field>
int SetNamed( gmThread*, const ScriptArgs& args )
{
    Info* self = ScriptSelf<Info>( args );
    const char* name = nullptr;
    if ( self == nullptr || !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    self->*Field = Convert( name );
    return GM_OK;
}

// info.<method>( value ) into the int Field.
template <class Info, auto Field> int SetInteger( gmThread*, const ScriptArgs& args, const char* name )
{
    Info* self = ScriptSelf<Info>( args );
    int value = 0;
    if ( self == nullptr || !args.integer( 0, name, value ) )
        return GM_EXCEPTION;
    self->*Field = value;
    return GM_OK;
}

// info.<method>( flag ) into the bool Field: set unless the flag is missing, null or 0.
template <class Info, auto Field> int SetFlag( gmThread*, const ScriptArgs& args )
{
    Info* self = ScriptSelf<Info>( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->*Field = args.flag( 0 );
    return GM_OK;
}

// info.<method>(): the int or bool Field as an int.
template <class Info, auto Field> int GetInteger( gmThread* thread, const ScriptArgs& args )
{
    const Info* self = ScriptSelf<Info>( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( int( self->*Field ) );
    return GM_OK;
}

// info.PolygonOffset( factor, units )
template <class Info> int PolygonOffset( gmThread*, const ScriptArgs& args )
{
    float factor = 0.0f;
    float units = 0.0f;
    Info* self = ScriptSelfAndArguments<Info>(
        args, "pointer", kValueCheckOrder<Info>,
        [&] { return args.number( 0, "factor", factor ) && args.number( 1, "units", units ); } );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->m_polygonOffsetFactor = factor;
    self->m_polygonOffsetUnits = units;
    return GM_OK;
}

// [SECTION] The methods every such type has, on the fields of SimpleBindableObject

template <class Info> int SetVertVec( gmThread* thread, const ScriptArgs& args )
{
    return SetVector<Info, &Info::m_vertVec>( thread, args );
}
template <class Info> int SetFragVec( gmThread* thread, const ScriptArgs& args )
{
    return SetVector<Info, &Info::m_fragVec>( thread, args );
}
template <class Info> int SetVertBin( gmThread* thread, const ScriptArgs& args )
{
    return SetProgram<Info, cg_internal::VertexProgram, &Info::m_vertProgram>( thread, args,
                                                                               "cg_internal::VertexProgram" );
}
template <class Info> int SetFragBin( gmThread* thread, const ScriptArgs& args )
{
    return SetProgram<Info, cg_internal::FragmentProgram, &Info::m_fragProgram>(
        thread, args, "cg_internal::FragmentProgram" );
}
template <class Info> int BlendEq( gmThread* thread, const ScriptArgs& args )
{
    return SetNamed<Info, zon::StringToEnum, &Info::m_blendEq>( thread, args );
}
template <class Info> int DepthFunc( gmThread* thread, const ScriptArgs& args )
{
    return SetNamed<Info, zon::StringToEnumTest, &Info::m_depthFunc>( thread, args );
}
// info.DepthTest( mode ): 0 off, 1 test, 2 test and write; other modes leave depth alone.
template <class Info> int DepthTest( gmThread* thread, const ScriptArgs& args )
{
    return SetInteger<Info, &Info::m_depthMode>( thread, args, "mode" );
}
template <class Info> int GetDepthTest( gmThread* thread, const ScriptArgs& args )
{
    return GetInteger<Info, &Info::m_depthMode>( thread, args );
}
template <class Info> int AlphaTest( gmThread* thread, const ScriptArgs& args )
{
    return SetFlag<Info, &Info::m_alphaTest>( thread, args );
}
template <class Info> int AlphaFunc( gmThread* thread, const ScriptArgs& args )
{
    return SetInteger<Info, &Info::m_alphaFunc>( thread, args, "func" );
}

} // namespace lumo2d::bindable_methods
