#pragma once
// Draw commands cutting one vertex array into consecutive runs, each with its own primitive.
// A command word holds the run's vertex count in bits 31..12 (signed; negative: every vertex
// from the run's start to the end of the array) and a primitive code in bits 11..4:
// count * 4096 + code * 16. Main thread only.

#include "core/support/StrongHandle.h"
#include "render/NBufferedVertexArray.h"

#include <cstdint>
#include <vector>

namespace lumo2d
{

// Render-layer primitive of each command code: triangles, quads, lines, points.
inline constexpr int primitives_to_native_table[4] = { 3, 6, 1, 0 };

struct BufferedVertexCommandListEntry
{
    int32_t command;
};

class BufferedVertexCommandList : public common::StrongHandledObject<BufferedVertexCommandList, true, false>
{
public:
    static constexpr int kPrimitiveCodes = 4;

    // One run of vertices drawn with one render-layer primitive.
    struct Run
    {
        int primitive;
        int first;
        int count;
    };

    ~BufferedVertexCommandList() override = default;

    static int32_t compose( int count, int code ) { return int32_t( uint32_t( count ) << 12 | uint32_t( code ) << 4 ); }
    // Bits 31..12 with their sign.
    static int countOf( int32_t word ) { return word >> 12; }
    static int codeOf( int32_t word ) { return ( word >> 4 ) & 0xFF; }

    // The runs the words draw over an array of vertexCount vertices, in order. A run is clamped
    // to the vertices left after its start; a negative count takes all of them and ends the
    // list; runs of no vertex, and words whose code is not a primitive, draw nothing.
    std::vector<Run> runs( int vertexCount ) const;
    // Enables the array, hands each run to the render layer's command draw (which puts nothing
    // on screen) and disables the array.
    void render( const common::StrongHandle<NBufferedVertexArray>& array ) const;

    std::vector<BufferedVertexCommandListEntry> m_commands;
};

} // namespace lumo2d
