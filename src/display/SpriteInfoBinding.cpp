// The script type "SpriteInfo"; registered by RegisterSprite2D.

#include "display/SimpleBindableBinding.h"
#include "display/Sprite2DBinding.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptCallError.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

using lumo2d::SpriteInfo;

namespace
{

// The expression can use self, args and thread, which SELF_METHOD supplies. It is taken as
// variadic arguments so that a comma outside parentheses does not cut it in two.
#define SHEET_METHOD( function, label, ... ) SELF_METHOD( function, SpriteInfo, label, __VA_ARGS__ )

// A tile count of at least 1; a grid of no tiles would divide by zero.
bool TileCount( gmThread* thread, int index, const char* name, uint32_t& value )
{
    // Only an int passes: a float such as 4.0 is refused, not rounded. The range is tested before
    // the cast to unsigned, where -1 would become 4294967295. On refusal value stays as the caller
    // set it.
    if ( thread->ParamType( index ) == GM_INT && thread->Param( index ).GetInt() >= 1 )
    {
        value = uint32_t( thread->Param( index ).GetInt() );
        return true;
    }
    // Only logs; the caller turns the false into the script exception. The index in the message
    // counts from 0.
    LogCallError( thread, "expecting param %d (%s) as int from 1", index, name );
    return false;
}

// The size of one tile; a grid of no tiles (left by native code) counts as one tile, as binding
// does.
uint32_t TileWidth( const SpriteInfo& sheet )
{
    // Whole pixels, rounded down: a sheet 100 wide with 3 columns gives 33, while bind works in
    // floats and publishes half of 33.33.
    return sheet.m_srcWidth / std::max( sheet.m_tileNumX, 1u );
}
uint32_t TileHeight( const SpriteInfo& sheet )
{
    // More rows than pixels give 0, for example 4 / 8.
    return sheet.m_srcHeight / std::max( sheet.m_tileNumY, 1u );
}

// [SECTION] Bind and grid

SHEET_METHOD( gmSpriteInfoBind, "pointer", self->bind( args.flag( 0 ) ) )
SHEET_METHOD( gmSpriteInfoUnbind, "pointer", self->unbind( args.flag( 0 ) ) )
// The later entries of the same methods check `this` with the other label.
SHEET_METHOD( gmSpriteInfoBindPtr, "ptr", self->bind( args.flag( 0 ) ) )
SHEET_METHOD( gmSpriteInfoUnbindPtr, "ptr", self->unbind( args.flag( 0 ) ) )

// sheet.SetSrcSize( width, height )
int gmSpriteInfoSetSrcSize( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteInfo* self = lumo2d::ScriptSelf<SpriteInfo>( args, "ptr" );
    int width = 0;
    int height = 0;
    // Both numbers are read into locals before either is stored, so a wrong height leaves the
    // width as it was too.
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
    SpriteInfo* self = lumo2d::ScriptSelf<SpriteInfo>( args, "ptr" );
    uint32_t columns = 1;
    uint32_t rows = 1;
    // Nothing is stored until both counts have passed: SetTile( 4, 0 ) is refused and keeps the
    // old columns. The test stops at the first bad count, so one call logs one error from
    // TileCount.
    if ( self == nullptr || !TileCount( thread, 0, "columns", columns ) ||
         !TileCount( thread, 1, "rows", rows ) )
        return GM_EXCEPTION;
    // Changes this sheet only; the grid that sprites read from the class statics follows at the
    // next bind.
    self->m_tileNumX = columns;
    self->m_tileNumY = rows;
    return GM_OK;
}

// GetDivisionX and GetDivisionY give the stored counts as they are, so a 0 left by native code
// shows as 0. The tile sizes and GetFrameCount take it as 1: a grid of 0 by 4 reports 4 frames.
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
    const SpriteInfo* self = lumo2d::ScriptSelf<SpriteInfo>( args, "ptr" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The sizes are already whole pixels, but the halving is done in floats: a tile 33 wide starts
    // at -16.5.
    const float width = float( TileWidth( *self ) );
    const float height = float( TileHeight( *self ) );
    thread->PushUser( gmVector4Alloc( thread, -width / 2.0f, -height / 2.0f, width, height ) );
    return GM_OK;
}

// [SECTION] Textures, programs, constants and render state

using namespace lumo2d::bindable_methods;

// These forward thread and args to templates in bindable_methods, with SpriteInfo as the type to
// work on. The two program getters use SHEET_METHOD instead, because they push a field of self
// directly, wrapped in a strong handle wrapper of its own.
BOUND_METHOD( gmSpriteInfoClone, Clone<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoSetTexture, SetTexture<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoGetTexture, GetTexture<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoSetVertVec, SetVertVec<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoSetFragVec, SetFragVec<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoSetVertBin, SetVertBin<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoSetFragBin, SetFragBin<SpriteInfo>( thread, args ) )
SHEET_METHOD( gmSpriteInfoGetVertBin, "pointer",
              thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_vertProgram ) ) )
SHEET_METHOD( gmSpriteInfoGetFragBin, "pointer",
              thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_fragProgram ) ) )
BOUND_METHOD( gmSpriteInfoBlendColor, BlendColor<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoBlendMode, BlendMode<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoBlendEq, BlendEq<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoDepthFunc, DepthFunc<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoDepthTest, DepthTest<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoAlphaFunc, AlphaFunc<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoPolygonOffset, PolygonOffset<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoGetDepthTest, GetDepthTest<SpriteInfo>( thread, args ) )
BOUND_METHOD( gmSpriteInfoAlphaTest, AlphaTest<SpriteInfo>( thread, args ) )

} // namespace

template <> const char* StrongWrapper<SpriteInfo>::s_name = "SpriteInfo";
// Each row pairs a script name with its function, so a new method above also needs a row here.
// Bind and Unbind are listed twice with functions that differ only in their label, GetTileHeight
// twice with the same function.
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
// Counted from the table, so adding a row needs no edit here. It has to follow the table, whose
// length is known only once its initialiser has been seen.
template <> int StrongWrapper<SpriteInfo>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

void RegisterSpriteInfo( gmMachine& machine )
{
    // Init is given only the machine; the name, the table and its length are the specialised
    // statics above.
    StrongWrapper<SpriteInfo>::Init( &machine );
}

} // namespace lumo2d
