// One frame of 10,000 quads drawn one by one through the render layer's inline draw on the
// OpenGL device, with the default shader's plain-colour program, on a hidden window (run under Xvfb
// without a display). The CPU time includes the driver's.

#include "core/file/FileSystem.h"
#include "core/file/PackFile.h"
#include "core/resource/ResourceSystem.h"
#include "graphics/gl/GlDevice.h"
#include "graphics/sdl/SdlWindow.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayout.h"

#include "AllocationCount.h"
#include "QuadGrid.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace
{
// Times whole frames on a real OpenGL device, from the vertex writes to the end of the driver's
// work. The window, file system, resource system and device are created in that order, then the
// data pack is mounted before the wrapper is initialised. A missing window or device ends the run
// with an error instead of a timing. The inner block destroys the layout and wrapper while the
// pack is still mounted and the device alive.
void BM_InlineQuadFrameGl( benchmark::State& state )
{
    kel::String_c error;
    const std::unique_ptr<kel::SdlWindow_c> window(
        kel::SdlWindow_c::Create( false, std::filesystem::temp_directory_path().c_str(), error ) );
    if ( !window )
    {
        state.SkipWithError( "no display" );
        return;
    }
    kel::FileSystem_c::Create();
    const std::unique_ptr<kel::ResourceSystem_c> resources( kel::ResourceSystem_c::Create() );
    const std::unique_ptr<kel::GlDevice_c> device( kel::GlDevice_c::Create() );
    if ( !device )
    {
        state.SkipWithError( "no OpenGL device" );
        return;
    }
    kel::PackFile_c pack( LANTERN_DATA_PACK, false );
    kel::FileSystem_c::Get()->Mount( "/", &pack, true );
    {
        zon::GlWrap wrap;
        wrap.init();
        wrap.viewport( 0, 0, window->GetWidth(), window->GetHeight() );
        wrap.disable( zon::TEXTURE_2D );
        const common::StrongHandle<zon::VertexArraySpec> layout =
            zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F );
        float vertices[4][kFloatsPerVertex];
        const auto frame = [&]
        {
            wrap.beginFrame();
            wrap.getDefaultShader()->begin();
            for ( int q = 0; q < kQuadsPerFrame; ++q )
            {
                WriteQuad( vertices, q );
                layout->drawArrayInline( wrap, kel::kQuads, 4, vertices );
            }
            // Blocks until all issued commands are complete, so a frame pays for its own work and
            // does not leave it queued for a later iteration.
            glFinish();
        };
        frame(); // warm-up
        const long before = AllocationCount();
        long frames = 0;
        for ( auto _ : state )
        {
            frame();
            ++frames;
        }
        state.counters["allocs/frame"] = double( AllocationCount() - before ) / double( frames );
        state.counters["ns/quad"] = benchmark::Counter(
            double( frames ) * kQuadsPerFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
    }
    // The file system was given the address of the local pack, so it is unmounted before the pack
    // is destroyed.
    kel::FileSystem_c::Get()->Unmount( "/" );
}
// CPU time covers the whole process, including any driver threads, while wall-clock time sets the
// iteration count and the ns/quad rate.
BENCHMARK( BM_InlineQuadFrameGl )->Unit( benchmark::kMillisecond )->MeasureProcessCPUTime()->UseRealTime();
} // namespace
