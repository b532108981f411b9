#pragma once
// Records what the developer GUI and the debug shapes send to the inline draw instead of
// drawing it: preset, primitive, vertex count and the vertices' floats. One recorder at a time.

#include "render/InlineDraw.h"
#include "render/zon/VertexLayout.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

struct InlineDraw_s
{
    int preset = 0;
    int primitive = 0;
    int count = 0;
    std::vector<float> floats; // count x the preset's floats per vertex

    // Float f of vertex v.
    float at( int v, int f ) const { return floats[size_t( v * ( floats.size() / size_t( count ) ) + f )]; }
};

class InlineRecorder
{
public:
    InlineRecorder()
    {
        s_draws.clear();
        debug_gui::SetInlineSink( &Record );
    }
    ~InlineRecorder() { debug_gui::SetInlineSink( nullptr ); }
    InlineRecorder( const InlineRecorder& ) = delete;
    InlineRecorder& operator=( const InlineRecorder& ) = delete;

    // The draws since the last call.
    std::vector<InlineDraw_s> Take() { return std::exchange( s_draws, {} ); }

private:
    static void Record( int preset, int primitive, int count, const void* vertices )
    {
        const int floats = count * zon::VertexArraySpec::FormatSize( preset ) / int( sizeof( float ) );
        const float* first = static_cast<const float*>( vertices );
        s_draws.push_back( { preset, primitive, count, std::vector<float>( first, first + floats ) } );
    }

    static inline std::vector<InlineDraw_s> s_draws;
};
