// The manager's GPU side, grid and wall fields: the render passes, the wall textures and the
// drawers check their arguments and that the GPU side exists.

#include "liquid/TrivialFluidManagerBindingMethods.h"
#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "script/support/ScriptCallError.h"
#include "terrain/MappedDistanceFieldBinding.h"

namespace fluidtest::manager_script
{

namespace
{

// Cells per grid axis that InitVramStuff accepts.
constexpr int MAX_GRID_CELLS = 128;

// `this` as a manager with its GPU data; null after the error.
TrivialFluidManager* SelfWithVram( gmThread* thread )
{
    const ScriptArgs args( thread );
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    return self != nullptr && HasVram( thread, *self ) ? self : nullptr;
}

// `this` with its GPU data and the texture "ptr" argument; null after the error.
TrivialFluidManager* WithTexture( gmThread* thread, common::StrongHandle<zon::Texture2DObject>& texture )
{
    const ScriptArgs args( thread );
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    zon::Texture2DObject* object =
        self == nullptr ? nullptr : args.object<zon::Texture2DObject>( 0, "ptr", "zon::Texture2DObject" );
    if ( object == nullptr || !HasVram( thread, *self ) )
        return nullptr;
    texture = common::StrongHandle<zon::Texture2DObject>( object );
    return self;
}

// A render pass with a number "val", checked before `this`; calls pass with the value.
int WithValue( gmThread* thread, void ( TrivialFluidManager::*pass )( float ) )
{
    const ScriptArgs args( thread );
    float value = 0.0f;
    if ( !args.number( 0, "val", value ) )
        return GM_EXCEPTION;
    TrivialFluidManager* self = SelfWithVram( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*pass )( value );
    return GM_OK;
}

// Pushes a new script object of the drawer the getter returns.
template <class Drawer>
int PushDrawer( gmThread* thread, common::StrongHandle<Drawer> ( TrivialFluidManager::*getter )() const )
{
    const TrivialFluidManager* self = SelfWithVram( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), ( self->*getter )() ) );
    return GM_OK;
}

} // namespace

// manager.InitVramStuff( offset, size, vram )
int InitVramStuff( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 offset;
    math::v2 size;
    zon::VramManager* vram = nullptr;
    if ( self == nullptr || !args.point( 0, "offset", offset ) || !args.point( 1, "_Size", size ) ||
         ( vram = args.object<zon::VramManager>( 2, "_Vram", "zon::VramManager" ) ) == nullptr )
        return GM_EXCEPTION;
    const int cellsX = LiquidGrid::CellsForSize( size.x );
    const int cellsY = LiquidGrid::CellsForSize( size.y );
    if ( cellsX < 1 || cellsY < 1 || cellsX > MAX_GRID_CELLS || cellsY > MAX_GRID_CELLS )
    {
        LogCallError( thread, "expecting param %d (%s) as a size above 0 and up to %d per axis", 1, "_Size",
                      int( float( MAX_GRID_CELLS ) * LiquidGrid::CELL_SIZE ) );
        return GM_EXCEPTION;
    }
    if ( !self->initVramStuff( cellsX, cellsY, LiquidGrid::CELL_SIZE, offset,
                               common::StrongHandle<zon::VramManager>( vram ) ) )
    {
        LogCallError( thread, "the liquid grid could not be allocated" );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

// manager.ReleaseVramStuff()
int ReleaseVramStuff( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->releaseVramStuff();
    return GM_OK;
}

// manager.GetCombinedDistanceField(): the wall field the update samples, or null
int GetCombinedDistanceField( gmThread* thread )
{
    TrivialFluidManager* self = SelfWithVram( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const common::StrongHandle<MappedDistanceField> field( self->getCombinedDistanceField() );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), field ) );
    return GM_OK;
}

// manager.GetDistanceTexture(): null, the jump flooding gives no texture
int GetDistanceTexture( gmThread* thread )
{
    const TrivialFluidManager* self = SelfWithVram( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->getJumpFloodingTex() ) );
    return GM_OK;
}

// manager.SetStaticWallTexture( ptr )
int SetStaticWallTexture( gmThread* thread )
{
    common::StrongHandle<zon::Texture2DObject> texture;
    TrivialFluidManager* self = WithTexture( thread, texture );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->setStaticWallTex( texture );
    return GM_OK;
}

// manager.SetDynamicWallTexture( ptr )
int SetDynamicWallTexture( gmThread* thread )
{
    common::StrongHandle<zon::Texture2DObject> texture;
    TrivialFluidManager* self = WithTexture( thread, texture );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->setDynamicWallTex( texture );
    return GM_OK;
}

// manager.PickUserData( pos ): the wall material byte at pos
int PickUserData( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 pos;
    if ( self == nullptr || !args.point( 0, "pos", pos ) || !HasVram( thread, *self ) )
        return GM_EXCEPTION;
    thread->PushInt( self->pickUserData( pos ) );
    return GM_OK;
}

// manager.GetOffset(): the grid's world offset as vector3
int GetOffset( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const math::v2 offset = self->grid().worldOffset();
    thread->PushVector( offset.x, offset.y, 0.0f );
    return GM_OK;
}

// manager.GetSize(): the grid's world size as vector3
int GetSize( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const LiquidGrid& grid = self->grid();
    thread->PushVector( float( grid.cellsX() ) * grid.cellSize(), float( grid.cellsY() ) * grid.cellSize(),
                        0.0f );
    return GM_OK;
}

// manager.InitDistanceField( origin, size )
int InitDistanceField( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 origin;
    math::v2 size;
    if ( self == nullptr || !args.point( 0, "origin", origin ) || !args.point( 1, "size", size ) ||
         !HasVram( thread, *self ) )
        return GM_EXCEPTION;
    self->initDistanceField( origin, size );
    return GM_OK;
}

// manager.UpdateStaticWallTex(): the static walls re-rendered; the simulation holds for two
// rebuilds
int UpdateStaticWallTex( gmThread* thread )
{
    TrivialFluidManager* self = SelfWithVram( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->updateStaticWallTex();
    return GM_OK;
}

// manager.Render( flags ): bit 9 (512) sets the fluid drawer's clear-resample switch
int Render( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int flags = 0;
    if ( self == nullptr || !args.integer( 0, "flags", flags ) || !HasVram( thread, *self ) )
        return GM_EXCEPTION;
    self->getFluidDrawer()->setClearResample( ( flags & 512 ) != 0 );
    self->render();
    return GM_OK;
}

// manager.RenderGlow()
int RenderGlow( gmThread* thread )
{
    TrivialFluidManager* self = SelfWithVram( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->renderGlow();
    return GM_OK;
}

// manager.RenderBack( val )
int RenderBack( gmThread* thread )
{
    return WithValue( thread, &TrivialFluidManager::renderBack );
}

// manager.RenderRocks( val )
int RenderRocks( gmThread* thread )
{
    return WithValue( thread, &TrivialFluidManager::renderRocks );
}

// manager.RenderVapor( val )
int RenderVapor( gmThread* thread )
{
    return WithValue( thread, &TrivialFluidManager::renderVapor );
}

// manager.RenderHaze( ptr )
int RenderHaze( gmThread* thread )
{
    common::StrongHandle<zon::Texture2DObject> texture;
    TrivialFluidManager* self = WithTexture( thread, texture );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->renderHaze( texture );
    return GM_OK;
}

// manager.RenderDebug()
int RenderDebug( gmThread* thread )
{
    TrivialFluidManager* self = SelfWithVram( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->renderDebug();
    return GM_OK;
}

// manager.GetFluidDrawer(), GetRockDrawer(), GetRockDecoDrawer(), GetVaporDrawer(): a new
// script object sharing the drawer
int GetFluidDrawer( gmThread* thread )
{
    return PushDrawer( thread, &TrivialFluidManager::getFluidDrawer );
}

int GetRockDrawer( gmThread* thread )
{
    return PushDrawer( thread, &TrivialFluidManager::getRockDrawer );
}

int GetRockDecoDrawer( gmThread* thread )
{
    return PushDrawer( thread, &TrivialFluidManager::getRockDecoDrawer );
}

int GetVaporDrawer( gmThread* thread )
{
    return PushDrawer( thread, &TrivialFluidManager::getVaporDrawer );
}

// manager.GetWaitingDistanceFieldUpdate(): the hold counter of the wall-field rebuild
int GetWaitingDistanceFieldUpdate( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->holdCounter() );
    return GM_OK;
}

} // namespace fluidtest::manager_script
