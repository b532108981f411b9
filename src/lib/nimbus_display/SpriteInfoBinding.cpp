// The script type "SpriteInfo"; registered by RegisterSprite2D.

#include "binds/gmVector4.h"
#include "engine/lib/zon/StringToEnum.h"
#include "lib/misc/ScriptArgs.h"
#include "lib/misc/TextureBinding.h"
#include "lib/nimbus_display/ShaderProgramBinding.h"
#include "lib/nimbus_display/Sprite2DBinding.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

using cg_internal::FragmentProgram;
using cg_internal::VertexProgram;
using lumo2d::SpriteInfo;

namespace
{

// The native class name that every method here hands to args.self; scripts know the type by the
// shorter s_name further down.
constexpr const char kClassName[] = "lumo2d::SpriteInfo";

// A method of `this` (checked with label) whose body only pushes or sets what needs no argument
// check.
#define SHEET_METHOD( function, label, ... )                                                                 \
    int function( gmThread* thread )                                                                         \
    {                                                                                                        \
        SCRIPT_ARGS;                                                                                         \
        SpriteInfo* self = args.self<SpriteInfo>( kClassName, label );                                       \
        if ( self == nullptr )                                                                               \
            return GM_EXCEPTION;                                                                             \
        __VA_ARGS__;                                                                                         \
        return GM_OK;                                                                                        \
    }

// A tile count of at least 1; a grid of no tiles would divide by zero.
bool TileCount( gmThread* thread, int index, const char* name, uint32_t& value )
{
    // The type test has to come first: GetInt is read only once the parameter is known to be an
    // int. A float such as 2.0 is refused, not rounded.
    if ( thread->ParamType( index ) == GM_INT && thread->Param( index ).GetInt() >= 1 )
    {
        // The range test above has ruled out 0 and negatives, so the cast to unsigned keeps the
        // value.
        value = uint32_t( thread->Param( index ).GetInt() );
        return true;
    }
    // The index is printed counting from 0: SetTile( 4, 0 ) reports param 1 (rows). value keeps
    // what the caller put in it.
    thread->LogException( "expecting param %d (%s) as int from 1", index, name );
    return false;
}

// The size of one tile; a grid of no tiles (left by native code) counts as one tile, as binding
// does.
uint32_t TileWidth( const SpriteInfo& sheet )
{
    // Integer division drops the remainder: a sheet 100 wide with 3 columns has tiles 33 wide, and
    // the last pixel column belongs to no tile. With 0 columns the divisor becomes 1 and the
    // result is 100.
    return sheet.m_srcWidth / std::max( sheet.m_tileNumX, 1u );
}
uint32_t TileHeight( const SpriteInfo& sheet )
{
    // Rounds down as TileWidth does: a height of 50 in 4 rows gives 12.
    return sheet.m_srcHeight / std::max( sheet.m_tileNumY, 1u );
}

// [SECTION] Copy, bind and grid

SHEET_METHOD( gmSpriteInfoClone, "pointer",
              thread->Push( gmVar_strongwrapper(
                  thread->GetMachine(), common::StrongHandle<SpriteInfo>( new SpriteInfo( *self ) ) ) ) )
SHEET_METHOD( gmSpriteInfoBind, "pointer", self->bind( args.flag( 0 ) ) )
SHEET_METHOD( gmSpriteInfoUnbind, "pointer", self->unbind( args.flag( 0 ) ) )
// The later entries of the same methods check `this` with the other label.
SHEET_METHOD( gmSpriteInfoBindPtr, "ptr", self->bind( args.flag( 0 ) ) )
SHEET_METHOD( gmSpriteInfoUnbindPtr, "ptr", self->unbind( args.flag( 0 ) ) )

// sheet.SetSrcSize( width, height )
int gmSpriteInfoSetSrcSize( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "ptr" );
    int width = 0;
    int height = 0;
    // Both sizes are parsed into locals before either is stored, so a bad height leaves the old
    // width in place as well.
    if ( self == nullptr || !args.integer( 0, "width", width ) || !args.integer( 1, "height", height ) )
        return GM_EXCEPTION;
    self->m_srcWidth = uint32_t( width );
    self->m_srcHeight = uint32_t( height );
    return GM_OK;
}

// sheet.SetTile( columns, rows )
int gmSpriteInfoSetTile( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "ptr" );
    uint32_t columns = 1;
    uint32_t rows = 1;
    // TileCount has already logged its message when it fails, so only the exception code is
    // returned. Both counts are parsed before the grid changes: SetTile( 4, 0 ) keeps the old
    // columns too.
    if ( self == nullptr || !TileCount( thread, 0, "columns", columns ) ||
         !TileCount( thread, 1, "rows", rows ) )
        return GM_EXCEPTION;
    // Only the counts are stored; tile sizes are worked out on each request, so SetSrcSize and
    // SetTile may come in either order. With a 256 x 128 source, SetTile( 4, 2 ) gives tiles of 64
    // x 64 and a frame count of 8.
    self->m_tileNumX = columns;
    self->m_tileNumY = rows;
    return GM_OK;
}

// The getters from here on report the current fields. GetDivisionX and GetDivisionY return the
// counts as stored, so a grid of 0 x 0 left by native code reads as 0 there, while GetFrameCount
// raises each count to 1 and returns 1.
SHEET_METHOD( gmSpriteInfoGetSrcWidth, "ptr", thread->PushInt( int( self->m_srcWidth ) ) )
SHEET_METHOD( gmSpriteInfoGetSrcHeight, "ptr", thread->PushInt( int( self->m_srcHeight ) ) )
SHEET_METHOD( gmSpriteInfoGetTileWidth, "ptr", thread->PushInt( int( TileWidth( *self ) ) ) )
SHEET_METHOD( gmSpriteInfoGetTileHeight, "ptr", thread->PushInt( int( TileHeight( *self ) ) ) )
SHEET_METHOD( gmSpriteInfoGetDivisionX, "ptr", thread->PushInt( int( self->m_tileNumX ) ) )
SHEET_METHOD( gmSpriteInfoGetDivisionY, "ptr", thread->PushInt( int( self->m_tileNumY ) ) )
SHEET_METHOD( gmSpriteInfoGetFrameCount, "ptr",
              thread->PushInt( int( std::max( self->m_tileNumX, 1u ) * std::max( self->m_tileNumY, 1u ) ) ) )

// sheet.GetBoundingBox(): one tile centred on the sprite's position, ( -w / 2, -h / 2, w, h ).
int gmSpriteInfoGetBoundingBox( gmThread* thread )
{
    SCRIPT_ARGS;
    const SpriteInfo* self = args.self<SpriteInfo>( kClassName, "ptr" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The size becomes a float before it is negated and halved below. Negating the unsigned value
    // would wrap round to a huge number, and halving it as an integer would lose the half pixel.
    const float width = float( TileWidth( *self ) );
    const float height = float( TileHeight( *self ) );
    // A tile of 33 x 20 gives ( -16.5, -10, 33, 20 ).
    thread->PushUser( gmVector4Alloc( thread, -width / 2.0f, -height / 2.0f, width, height ) );
    return GM_OK;
}

// [SECTION] Textures, programs and program constants

// sheet.SetTexture( unit, texture ): null empties the unit.
int gmSpriteInfoSetTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "pointer" );
    int unit = 0;
    // The unit is checked before the texture is looked at, so a bad unit fails whatever the second
    // argument is.
    if ( self == nullptr || !args.index( 0, "unit", SpriteInfo::kTextureSlots, unit ) )
        return GM_EXCEPTION;
    // Stays empty when the argument is null; handing the empty handle to setTex is what clears the
    // unit.
    common::StrongHandle<zon::Texture2DObject> texture;
    if ( thread->ParamType( 1 ) != GM_NULL )
    {
        zon::Texture2DObject* given =
            args.object<zon::Texture2DObject>( 1, "texture", "zon::Texture2DObject" );
        // An object of the wrong type has to end the call here. Falling through would pass the
        // empty handle on and clear the unit by mistake.
        if ( given == nullptr )
            return GM_EXCEPTION;
        texture = common::StrongHandle<zon::Texture2DObject>( given );
    }
    // The local handle is not used again, so it is moved into the call.
    self->setTex( unit, std::move( texture ) );
    return GM_OK;
}

// sheet.GetTexture( unit )
int gmSpriteInfoGetTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    const SpriteInfo* self = args.self<SpriteInfo>( kClassName, "pointer" );
    int unit = 0;
    if ( self == nullptr || !args.index( 0, "unit", SpriteInfo::kTextureSlots, unit ) )
        return GM_EXCEPTION;
    // m_tex is indexed directly here; the check of unit against kTextureSlots above is what keeps
    // the read inside the array.
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_tex[unit] ) );
    return GM_OK;
}

// sheet.Set<Stage>Vec( index, vec ): a vector3 stores w 0.
template <int Count, math::v4 ( lumo2d::SimpleBindableObject::*Vectors )[Count]>
int SetVector( gmThread* thread, int line, const char* signature )
{
    // The line and signature come from the calling gmSpriteInfo function, so args carries that
    // function's place and not the one of this shared template.
    const ScriptArgs args( thread, line, signature );
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "pointer" );
    // Count is both the length of the member array in the template's parameter type and the limit
    // given to args.index, so the check cannot drift from the array that is written.
    int index = 0;
    math::v4 vector{};
    if ( self == nullptr || !args.index( 0, "index", Count, index ) || !args.vector( 1, "vec", vector ) )
        return GM_EXCEPTION;
    ( self->*Vectors )[index] = vector;
    return GM_OK;
}

int gmSpriteInfoSetVertVec( gmThread* thread )
{
    // A pointer to an inherited member has the type of the class that declares it, which is why
    // &SpriteInfo::m_vertVec fits a SimpleBindableObject parameter. A count that differs from the
    // array's length does not compile.
    return SetVector<SpriteInfo::kVertexVectors, &SpriteInfo::m_vertVec>( thread, __LINE__,
                                                                          __PRETTY_FUNCTION__ );
}

int gmSpriteInfoSetFragVec( gmThread* thread )
{
    // Same path as SetVertVec, with the fragment array and its own count.
    return SetVector<SpriteInfo::kFragmentVectors, &SpriteInfo::m_fragVec>( thread, __LINE__,
                                                                            __PRETTY_FUNCTION__ );
}

// sheet.Set<Stage>Bin( program ): the program of one stage, named className in the message.
template <class Program, common::StrongHandle<Program> lumo2d::SimpleBindableObject::*Stage>
int SetProgram( gmThread* thread, int line, const char* signature, const char* className )
{
    // As in SetVector, the caller passes its own line and signature.
    const ScriptArgs args( thread, line, signature );
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "pointer" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Program* program = args.object<Program>( 0, "ptr", className );
    // There is no branch for a null argument as in SetTexture: without a program object the call
    // fails and the stage keeps the program it had.
    if ( program == nullptr )
        return GM_EXCEPTION;
    // The stage member is a StrongHandle, so the raw pointer from args is wrapped before it is
    // stored.
    self->*Stage = common::StrongHandle<Program>( program );
    return GM_OK;
}

int gmSpriteInfoSetVertBin( gmThread* thread )
{
    // Nothing ties the class name string to the template's Program type at compile time; change
    // the two together.
    return SetProgram<VertexProgram, &SpriteInfo::m_vertProgram>( thread, __LINE__, __PRETTY_FUNCTION__,
                                                                  "cg_internal::VertexProgram" );
}

int gmSpriteInfoSetFragBin( gmThread* thread )
{
    return SetProgram<FragmentProgram, &SpriteInfo::m_fragProgram>( thread, __LINE__, __PRETTY_FUNCTION__,
                                                                    "cg_internal::FragmentProgram" );
}

// Both getters push a wrapper made from the stage's handle, not a copy of the program.
SHEET_METHOD( gmSpriteInfoGetVertBin, "pointer",
              thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_vertProgram ) ) )
SHEET_METHOD( gmSpriteInfoGetFragBin, "pointer",
              thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_fragProgram ) ) )

// [SECTION] Blend, depth and alpha state

// sheet.BlendColor( color ): a vector3 stores alpha 0.
int gmSpriteInfoBlendColor( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "pointer" );
    math::v4 colour{};
    if ( self == nullptr || !args.vector( 0, "color", colour ) )
        return GM_EXCEPTION;
    // Reached only with a complete vector, so a failed call leaves all four components as they
    // were. x, y, z and w go to elements 0 to 3.
    self->m_blendColor[0] = colour.x;
    self->m_blendColor[1] = colour.y;
    self->m_blendColor[2] = colour.z;
    self->m_blendColor[3] = colour.w;
    return GM_OK;
}

// sheet.BlendMode() sets all four factors to -1; sheet.BlendMode( src, dst ) and
// sheet.BlendMode( src, dst, src_alpha, dst_alpha ) set the colour factors from the first two
// names and let alpha use them too: the alpha names are checked but not used. A name the
// conversion does not know gives factor 0.
int gmSpriteInfoBlendMode( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "pointer" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The number of arguments picks the form of the call before any of them is read.
    const int count = thread->GetNumParams();
    if ( count == 0 )
    {
        self->m_blendSrc = self->m_blendDst = self->m_blendSrcAlpha = self->m_blendDstAlpha = -1;
        return GM_OK;
    }
    // One name, three names or more than four are refused before the blend state is touched.
    if ( count != 2 && count != 4 )
    {
        thread->LogException( "expected 2 or 4 parameters ...or 0" );
        return GM_EXCEPTION;
    }
    static const char* const s_names[] = { "src", "dst", "src_alpha", "dst_alpha" };
    // All names are collected before a factor is stored, so a wrong type in the last argument
    // leaves the blend state unchanged. With two names, elements 2 and 3 stay null and are not
    // read.
    const char* factors[4] = {};
    for ( int i = 0; i < count; ++i )
        if ( !args.string( i, s_names[i], factors[i] ) )
            return GM_EXCEPTION;
    self->m_blendSrc = zon::StringToEnum( factors[0] );
    self->m_blendDst = zon::StringToEnum( factors[1] );
    // Written in both forms, so alpha factors that the sheet held before do not outlive a change
    // of the colour factors.
    self->m_blendSrcAlpha = self->m_blendDstAlpha = -1;
    return GM_OK;
}

// sheet.<method>( name ): Field = the code Convert gives the name, 0 for a name it does not know
// (with BlendEq: blending off).
template <int ( *Convert )( const char* ), auto Field>
int SetNamed( gmThread* thread, int line, const char* signature )
{
    // args is built from the place of the method that instantiates this template, as in SetVector.
    const ScriptArgs args( thread, line, signature );
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "pointer" );
    const char* name = nullptr;
    if ( self == nullptr || !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    // Convert and Field are template arguments, so each method's pairing of conversion and member
    // is fixed at compile time. The code is stored without a further check.
    self->*Field = Convert( name );
    return GM_OK;
}

int gmSpriteInfoBlendEq( gmThread* thread )
{
    return SetNamed<zon::StringToEnum, &SpriteInfo::m_blendEq>( thread, __LINE__, __PRETTY_FUNCTION__ );
}

int gmSpriteInfoDepthFunc( gmThread* thread )
{
    // Depth names go through StringToEnumTest, blend names through StringToEnum. Both have the
    // same signature, so swapping them would still compile.
    return SetNamed<zon::StringToEnumTest, &SpriteInfo::m_depthFunc>( thread, __LINE__, __PRETTY_FUNCTION__ );
}

// sheet.<method>( value ) into the int Field.
template <auto Field> int SetInteger( gmThread* thread, int line, const char* signature, const char* name )
{
    const ScriptArgs args( thread, line, signature );
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "pointer" );
    int value = 0;
    if ( self == nullptr || !args.integer( 0, name, value ) )
        return GM_EXCEPTION;
    // No range check is made: DepthTest( 5 ) is stored, and GetDepthTest then returns 5.
    self->*Field = value;
    return GM_OK;
}

// sheet.DepthTest( mode ): 0 off, 1 test, 2 test and write; other modes leave depth alone.
int gmSpriteInfoDepthTest( gmThread* thread )
{
    return SetInteger<&SpriteInfo::m_depthMode>( thread, __LINE__, __PRETTY_FUNCTION__, "mode" );
}

int gmSpriteInfoAlphaFunc( gmThread* thread )
{
    // Takes a numeric code, whereas DepthFunc takes a name.
    return SetInteger<&SpriteInfo::m_alphaFunc>( thread, __LINE__, __PRETTY_FUNCTION__, "func" );
}

// sheet.PolygonOffset( factor, units )
int gmSpriteInfoPolygonOffset( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteInfo* self = args.self<SpriteInfo>( kClassName, "pointer" );
    float factor = 0.0f;
    float units = 0.0f;
    // As in SetSrcSize, both numbers must parse before either field changes.
    if ( self == nullptr || !args.number( 0, "factor", factor ) || !args.number( 1, "units", units ) )
        return GM_EXCEPTION;
    self->m_polygonOffsetFactor = factor;
    self->m_polygonOffsetUnits = units;
    return GM_OK;
}

// GetDepthTest returns the stored mode, not a yes or no: after DepthTest( 2 ) it gives 2.
// AlphaTest, despite its neighbour, is a setter and pushes nothing.
SHEET_METHOD( gmSpriteInfoGetDepthTest, "pointer", thread->PushInt( self->m_depthMode ) )
SHEET_METHOD( gmSpriteInfoAlphaTest, "pointer", self->m_alphaTest = args.flag( 0 ) )

} // namespace

template <> const char* StrongWrapper<SpriteInfo>::s_name = "SpriteInfo";
// A function above becomes a script method only through an entry here, and the string is the name
// scripts call.
template <>
gmFunctionEntry StrongWrapper<SpriteInfo>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( SpriteInfo ),
    { "Clone", gmSpriteInfoClone, nullptr },
    { "Bind", gmSpriteInfoBind, nullptr },
    { "Unbind", gmSpriteInfoUnbind, nullptr },
    { "SetSrcSize", gmSpriteInfoSetSrcSize, nullptr },
    { "GetSrcWidth", gmSpriteInfoGetSrcWidth, nullptr },
    { "GetSrcHeight", gmSpriteInfoGetSrcHeight, nullptr },
    { "SetTile", gmSpriteInfoSetTile, nullptr },
    { "GetTileWidth", gmSpriteInfoGetTileWidth, nullptr },
    { "GetTileHeight", gmSpriteInfoGetTileHeight, nullptr },
    { "GetDivisionX", gmSpriteInfoGetDivisionX, nullptr },
    { "GetDivisionY", gmSpriteInfoGetDivisionY, nullptr },
    { "GetTileHeight", gmSpriteInfoGetTileHeight, nullptr },
    { "GetFrameCount", gmSpriteInfoGetFrameCount, nullptr },
    { "Bind", gmSpriteInfoBindPtr, nullptr },
    { "Unbind", gmSpriteInfoUnbindPtr, nullptr },
    { "SetTexture", gmSpriteInfoSetTexture, nullptr },
    { "GetTexture", gmSpriteInfoGetTexture, nullptr },
    { "SetVertVec", gmSpriteInfoSetVertVec, nullptr },
    { "SetFragVec", gmSpriteInfoSetFragVec, nullptr },
    { "BlendColor", gmSpriteInfoBlendColor, nullptr },
    { "BlendMode", gmSpriteInfoBlendMode, nullptr },
    { "BlendEq", gmSpriteInfoBlendEq, nullptr },
    { "PolygonOffset", gmSpriteInfoPolygonOffset, nullptr },
    { "DepthFunc", gmSpriteInfoDepthFunc, nullptr },
    { "DepthTest", gmSpriteInfoDepthTest, nullptr },
    { "GetDepthTest", gmSpriteInfoGetDepthTest, nullptr },
    { "AlphaTest", gmSpriteInfoAlphaTest, nullptr },
    { "AlphaFunc", gmSpriteInfoAlphaFunc, nullptr },
    { "SetVertBin", gmSpriteInfoSetVertBin, nullptr },
    { "GetVertBin", gmSpriteInfoGetVertBin, nullptr },
    { "SetFragBin", gmSpriteInfoSetFragBin, nullptr },
    { "GetFragBin", gmSpriteInfoGetFragBin, nullptr },
    { "GetBoundingBox", gmSpriteInfoGetBoundingBox, nullptr },
};
// Taken from the array itself, so a new entry needs no count to be updated. It has to stay below
// the table, because std::size needs the array's final length.
template <> int StrongWrapper<SpriteInfo>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

// Outside the unnamed namespace, unlike the functions above, so that RegisterSprite2D can call it
// from another file.
void RegisterSpriteInfo( gmMachine& machine )
{
    StrongWrapper<SpriteInfo>::Init( &machine );
}

} // namespace lumo2d
