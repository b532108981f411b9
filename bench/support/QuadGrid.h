#pragma once
// The quads of the inline-draw benchmarks: a 100 x 100 grid of small green quads over the
// viewport, each written as four vertices of position, colour and texture coordinate (four
// floats each), corners in order around it.

constexpr int kQuadsPerFrame = 10000;
constexpr int kFloatsPerVertex = 12;

// Writes quad q's four vertices.
inline void WriteQuad( float ( &vertices )[4][kFloatsPerVertex], int q )
{
    const float x = float( q % 100 ) * 0.02f - 1.0f;
    const float y = float( q / 100 ) * 0.02f - 1.0f;
    const float corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    for ( int v = 0; v < 4; ++v )
    {
        const float values[kFloatsPerVertex] = { x + corners[v][0] * 0.02f,
                                                 y + corners[v][1] * 0.02f,
                                                 0,
                                                 1,
                                                 0,
                                                 1,
                                                 0,
                                                 1,
                                                 corners[v][0],
                                                 corners[v][1],
                                                 0,
                                                 1 };
        for ( int i = 0; i < kFloatsPerVertex; ++i )
            vertices[v][i] = values[i];
    }
}
