#pragma once
// The liquid's rock particles: each step's rock quads are splatted into "Rocks" and "RocksExt"
// and binarised into "RocksBW" (the wall mask the wall-field rebuild reads); the rock layer and
// its ice highlight bands are drawn over the scene at a script-chosen depth. The falloff texture
// and programs all drawers share live in s_res from the first drawer until Shutdown. Main
// thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "graphics/ShaderProgram.h"
#include "render/NBufferedVertexArray.h"
#include "render/glutils/OffscreenBits.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

#include <cstdint>
#include <vector>

namespace fluidtest
{

class TrivialFluidManager;

class RockDrawer : public common::StrongHandledObject<RockDrawer, true, false>
{
public:
    static constexpr int COLOUR_ROWS = 4;
    static constexpr int COLOUR_COLUMNS = 4;
    static constexpr int FALLOFF_SIZE = 64;
    static constexpr int BASE_WIDTH = 256;
    static constexpr int BASE_HEIGHT = 128;
    static constexpr int BAND_COUNT = 4;

    // Shared by every drawer; empty until the first drawer and after Shutdown.
    struct DrawResources
    {
        common::StrongHandle<zon::Texture2DObject> falloff; // FALLOFF_SIZE squared, RGBA
        kel::IntrusivePtr_c<kel::ShaderProgram_c> render;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> renderExt;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> offscreen;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> binarize;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> iceHilite;
    };
    static DrawResources s_res;

    // One diagonal ice highlight band.
    struct Band
    {
        float scrollFactor; // 0: moves by its own speed only
        float phase;        // added to the scrolled position
        float position;     // 0..1 along the world diagonal, fraction taken when drawn
        float width;        // world units
        float speed;        // added to the position every render
        float angle;        // radians
        float limit;        // removed once the position passes it
    };

    // One corner of a rock quad: the 48-byte record of the vertex array.
    struct Vertex
    {
        math::v4 position; // x, y, 0, 1
        math::v4 colour;
        math::v4 texCoord; // u, v, 0, 0
    };

    // Builds s_res once; nothing while the falloff texture exists.
    static void InitRockDrawer( const common::StrongHandle<zon::VramManager>& vram );
    // Empties s_res.
    static void Shutdown();

    // The falloff texture's bytes, rows first, four equal channels a texel.
    static std::vector<uint8_t> FalloffBytes();
    // Offscreen width and height for a world: baseWidth x baseHeight when (worldWidth >
    // worldHeight) equals (baseHeight < baseWidth), else turned.
    static void OffscreenSize( float worldWidth, float worldHeight, int baseWidth, int baseHeight, int& width,
                               int& height );

    RockDrawer( int capacity, float worldWidth, float worldHeight, int baseWidth, int baseHeight,
                const common::StrongHandle<zon::VramManager>& vram );
    ~RockDrawer() override;
    RockDrawer( const RockDrawer& ) = delete;
    RockDrawer& operator=( const RockDrawer& ) = delete;

    void setWorldOrigin( math::v2 origin ) { m_worldOrigin = origin; }
    math::v2 worldOrigin() const { return m_worldOrigin; }

    void begin();
    // One quad turned by w.x turns, corners 4 x radius from centre; nothing once full.
    void putCircle( math::v2 centre, float radius, const math::v4& colour, math::v2 w );
    void end();
    void render( TrivialFluidManager& manager, float unused );
    void drawOffscreen( float z );
    // Skipped (bands still tracked) while no highlight texture is set.
    void drawHilites( float z );
    // Draws the vertex array as quads with the current state.
    void renderQuads( TrivialFluidManager& manager );
    // Vertex count and scroll values 0.
    void clear();

    // Band update of render: advances, drops the bands past their limit, refills an empty list.
    void advanceBands();
    // Scroll tracking of drawHilites from the scroll measure now.
    void trackScroll( float now );

    void setIceHiliteTexture( const common::StrongHandle<zon::Texture2DObject>& texture )
    {
        m_iceHilite = texture;
    }
    const common::StrongHandle<zon::Texture2DObject>& iceHiliteTexture() const { return m_iceHilite; }
    // Rows and columns from 0 to COLOUR_ROWS - 1 and COLOUR_COLUMNS - 1; checked by the caller.
    void setColour( int row, int column, const math::v4& colour ) { m_colours[row][column] = colour; }
    const math::v4& colour( int row, int column ) const { return m_colours[row][column]; }

    int capacity() const { return m_capacity; }
    int offscreenWidth() const { return m_offscreenWidth; }
    int offscreenHeight() const { return m_offscreenHeight; }
    const std::vector<Band>& bands() const { return m_bands; }
    float previousScroll() const { return m_previousScroll; }
    float accumulatedScroll() const { return m_accumulatedScroll; }

    const common::StrongHandle<lumo2d::NBufferedVertexArray>& vertexArray() const { return m_vertices; }
    const glutils::OffscreenBits& rocksTarget() const { return m_rocks; }
    const glutils::OffscreenBits& rocksExtTarget() const { return m_rocksExt; }
    const glutils::OffscreenBits& rocksBWTarget() const { return m_rocksBW; }

private:
    void initOffscreen();
    void beginOffscreen( glutils::OffscreenBits& target, const math::matrix& projection );
    void endOffscreen( glutils::OffscreenBits& target );
    // One splat pass of the vertex array into target with program.
    void splatPass( const char* marker, glutils::OffscreenBits& target, const math::matrix& projection,
                    const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program );
    void binarizePass();
    void drawBand( const Band& band, float z, const math::v4& mapping );

    int m_capacity;
    float m_worldWidth;
    float m_worldHeight;
    math::v2 m_worldOrigin{ 0.0f, 0.0f };
    int m_offscreenWidth = 0;
    int m_offscreenHeight = 0;
    std::vector<Band> m_bands;
    float m_previousScroll = 0.0f;
    float m_accumulatedScroll = 0.0f;
    math::v4 m_colours[COLOUR_ROWS][COLOUR_COLUMNS] = {};
    common::StrongHandle<zon::Texture2DObject> m_iceHilite;
    common::StrongHandle<zon::VramManager> m_vram;
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_vertices;
    glutils::OffscreenBits m_rocks;    // "Rocks"
    glutils::OffscreenBits m_rocksExt; // "RocksExt"
    glutils::OffscreenBits m_rocksBW;  // "RocksBW"
};

} // namespace fluidtest
