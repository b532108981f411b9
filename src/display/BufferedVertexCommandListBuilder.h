#pragma once
// Turns coloured polygons into one prebuilt mesh: a vertex array of every polygon's triangles
// and/or outline segments, and a command list drawing them in runs. Consecutive polygons of
// one colour may share an entry, and with it one command per kind. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "display/BufferedVertexCommandList.h"
#include "render/NBufferedVertexArray.h"
#include "render/zon/VramManager.h"
#include "terrain/PolygonTriangulator.h"

#include <cstdint>
#include <vector>

namespace lumo2d
{

class BufferedVertexCommandListBuilder
    : public common::StrongHandledObject<BufferedVertexCommandListBuilder, true, false>
{
public:
    enum BuildFlags : int
    {
        BUILD_TRIANGLES = 1,
        BUILD_EDGES = 2,
        BUILD_PALETTE = 4, // position-only records with the palette index in w
    };

    struct BufferedVertexCommandListBuilderEntry
    {
        std::vector<common::StrongHandle<nimbus_misc::PolygonTriangulator>> triangulators;
        math::v4 color;
    };

    explicit BufferedVertexCommandListBuilder( bool mergeSameColor );
    ~BufferedVertexCommandListBuilder() override = default;

    void clear();
    void clearInputs();
    void clearOutputs();
    // True when the polygon joined the last entry (merging on and the same colour within 1e-6
    // per channel), false when it started a new one.
    bool addPolygonTriangulator( common::StrongHandle<nimbus_misc::PolygonTriangulator> triangulator,
                                 const math::v4& color );
    // Builds new outputs; the vertex count. Nothing is made when there is nothing to write.
    // The first argument is not used.
    int build( int arrayArgument, common::StrongHandle<zon::VramManager> vram, int flags );

    static constexpr float kSameColourTolerance = 1e-6f;
    // Every channel within kSameColourTolerance.
    static bool SameColour( const math::v4& a, const math::v4& b );
    // Palette index of an entry colour: red * 25.5 - 0.5 truncated, kept within the 8 colours
    // of a mesh palette.
    static int paletteIndex( float red );

    bool m_mergeSameColor = false;
    common::StrongHandle<BufferedVertexCommandList> m_commandList;
    common::StrongHandle<NBufferedVertexArray> m_vertexArray;
    std::vector<BufferedVertexCommandListBuilderEntry> m_entries;
    int32_t m_mergedCount = 0;
    math::v4 m_currentColor{ 0.0f, 0.0f, 0.0f, 0.0f };
    int32_t m_vertexCount = 0;
};

} // namespace lumo2d
