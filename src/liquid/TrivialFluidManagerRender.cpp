// The liquid's per-frame drawing: the drawers' passes in the order the scripts rely on, then the
// wall-field rebuild. Every entry point does nothing without the GPU side.

#include "devtools/GM_Profiler.h"
#include "liquid/TrivialFluidManager.h"
#include "render/glutils/DebugMarker.h"

namespace fluidtest
{

void TrivialFluidManager::render()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    // Tested before the profiler's _start, so an early return leaves no timer open.
    if ( !m_vram || wrap == nullptr )
        return;
    GM_Profiler::GM_Profiler_internal::_start( "TFM render", 0, false );
    {
        // The inner braces end this marker's lifetime before the next pass opens its own.
        const glutils::DebugMarker marker( *wrap, "render fluid" );
        m_vram->fluidDrawer->render( *this );
    }
    {
        const glutils::DebugMarker marker( *wrap, "render rocks" );
        m_vram->rockDrawer->render( *this, 0.0f );
    }
    m_vram->vaporDrawer->render( *this );
    // The rebuild depends on the jump flooding object being present, and its time counts towards
    // the render timer.
    if ( m_vram->jumpFlooding )
        rebuildWallField();
    GM_Profiler::GM_Profiler_internal::_stop( "TFM render", 0 );
}

void TrivialFluidManager::renderGlow()
{
    if ( !m_vram )
        return;
    GM_Profiler::GM_Profiler_internal::_start( "TFM render glow", 0, false );
    // The glow pass is handed the rock target's colour texture, so it reads whatever that target
    // holds at the time of the call.
    m_vram->fluidDrawer->renderGlow( m_vram->rockDrawer->rocksTarget().getColourTexture() );
    GM_Profiler::GM_Profiler_internal::_stop( "TFM render glow", 0 );
}

void TrivialFluidManager::renderHaze( const common::StrongHandle<zon::TextureObject>& texture )
{
    if ( m_vram )
        m_vram->fluidDrawer->renderScreenHaze( texture );
}

void TrivialFluidManager::renderBack( float depth )
{
    if ( m_vram )
        m_vram->fluidDrawer->renderBack( *this, depth );
}

void TrivialFluidManager::renderRocks( float depth )
{
    if ( !m_vram )
        return;
    RockDrawer& rock = *m_vram->rockDrawer;
    rock.drawOffscreen( depth );
    // The decorations take the colour texture of the rock drawer's target, so they come after
    // drawOffscreen has run; the highlights follow both.
    m_vram->rockDecoDrawer->render( *this, rock.rocksTarget().getColourTexture(), depth );
    rock.drawHilites( depth );
}

void TrivialFluidManager::renderVapor( float depth )
{
    // Vapour reads the fluid drawer's final target, so the fluid has to be drawn there before this
    // call.
    if ( m_vram )
        m_vram->vaporDrawer->drawOffscreen( m_vram->fluidDrawer->finalTarget().getColourTexture(), depth );
}

} // namespace fluidtest
