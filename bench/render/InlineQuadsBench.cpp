// One frame of 10,000 quads drawn one by one through the render layer's inline draw with the
// default shader on the null device (recording off), against writing the same quads' vertices
// alone. "allocs/frame" counts heap allocations inside the timed loop after a warm-up frame.

#include "graphics/null/NullDevice.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayout.h"

#include "AllocationCount.h"
#include "QuadGrid.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Measures what drawing quads one at a time costs beyond producing their vertices. DrawFrame
// rewrites one four-vertex buffer for each quad and draws it at once, optionally setting the same
// blend function before each draw to show the price of a repeated state call. InlineQuadFrames
// sets up the device, wrapper and layout, then times DrawFrame, while the vertices-only benchmark
// runs the same WriteQuad loop with no device at all.
void DrawFrame( zon::GlWrap& wrap, zon::VertexArraySpec& layout, bool blendEachQuad )
{
    float vertices[4][kFloatsPerVertex];
    wrap.beginFrame();
    wrap.getDefaultShader()->begin();
    for ( int q = 0; q < kQuadsPerFrame; ++q )
    {
        if ( blendEachQuad )
            wrap.blendFunc( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA );
        WriteQuad( vertices, q );
        layout.drawArrayInline( wrap, kel::kQuads, 4, vertices );
    }
}

void InlineQuadFrames( benchmark::State& state, bool blendEachQuad )
{
    // Declared outside the inner block so that the layout and the wrapper are destroyed before the
    // device.
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    {
        zon::GlWrap wrap;
        wrap.init();
        const common::StrongHandle<zon::VertexArraySpec> layout =
            zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F );
        DrawFrame( wrap, *layout, blendEachQuad ); // warm-up
        // Read after the warm-up, so first-frame allocations are left out.
        const long before = AllocationCount();
        long frames = 0;
        for ( auto _ : state )
        {
            DrawFrame( wrap, *layout, blendEachQuad );
            ++frames;
        }
        state.counters["allocs/frame"] = double( AllocationCount() - before ) / double( frames );
        // The rate divides quads by elapsed seconds and the inversion turns that into seconds per
        // quad: 5 frames in 5 ms are 10,000,000 quads a second, shown as 100n.
        state.counters["ns/quad"] = benchmark::Counter(
            double( frames ) * kQuadsPerFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
    }
}

void BM_InlineQuadFrame( benchmark::State& state )
{
    InlineQuadFrames( state, false );
}
BENCHMARK( BM_InlineQuadFrame )->Unit( benchmark::kMillisecond );

void BM_InlineQuadFrameBlendFuncEachQuad( benchmark::State& state )
{
    InlineQuadFrames( state, true );
}
BENCHMARK( BM_InlineQuadFrameBlendFuncEachQuad )->Unit( benchmark::kMillisecond );

void BM_WriteQuadVerticesOnly( benchmark::State& state )
{
    float vertices[4][kFloatsPerVertex];
    long frames = 0;
    for ( auto _ : state )
    {
        for ( int q = 0; q < kQuadsPerFrame; ++q )
        {
            WriteQuad( vertices, q );
            // Without these two barriers the compiler could drop the writes, since nothing reads
            // the buffer.
            benchmark::DoNotOptimize( vertices );
            benchmark::ClobberMemory();
        }
        ++frames;
    }
    state.counters["ns/quad"] = benchmark::Counter(
        double( frames ) * kQuadsPerFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
}
BENCHMARK( BM_WriteQuadVerticesOnly )->Unit( benchmark::kMillisecond );
} // namespace
