#pragma once
// Flowing streams: each stream is a short polyline that grows at its head while its owner feeds
// it and shrinks from its tail when it is no longer fed. Every frame the streams become ribbons
// whose colour carries each segment's direction, drawn into one of two 256 x 256 "Stream"
// targets; the other target is scanned for pixels whose direction cancels that of their left
// and right neighbours, and small animated sprites are spawned there. The programs all drawers
// share live in s_res from the first drawer until Shutdown. Nothing in the program makes one.
// Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "effects/liquid/StreamDrawerShaders.h"
#include "effects/liquid/StreamObject.h"
#include "effects/liquid/StreamSprite.h"
#include "graphics/ShaderProgram.h"
#include "render/NBufferedVertexArray.h"
#include "render/glutils/OffscreenBits.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

#include <cstdint>
#include <vector>

namespace fluidtest
{

class StreamDrawer : public common::StrongHandledObject<StreamDrawer, true, false>
{
public:
    static constexpr int MAX_CAPACITY = 4096; // streams one drawer holds at most
    static constexpr int VERTICES_PER_STREAM = 4 * ( StreamObject::MAX_NODES - 1 );
    static constexpr int SPRITE_CAPACITY = 200;
    static constexpr int TARGET_SIZE = 256;     // "Stream" is TARGET_SIZE x TARGET_SIZE
    static constexpr float SPRITE_SPACING = 60; // no sprite spawns closer to another

    // Shared by every drawer; empty until the first drawer and after Shutdown.
    struct DrawResources
    {
        common::StrongHandle<stream_drawer_internal::StreamDrawerRenderFragShader> ribbonFrag;
        common::StrongHandle<stream_drawer_internal::StreamDrawerRenderVertShader> ribbonVert;
        common::StrongHandle<stream_drawer_internal::StreamSpriteVert> spriteVert;
        common::StrongHandle<stream_drawer_internal::StreamSpriteFrag> spriteFrag;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> ribbonProgram; // null when a stage did not load
        kel::IntrusivePtr_c<kel::ShaderProgram_c> spriteProgram;
    };
    static DrawResources s_res;

    // Builds s_res once; nothing while the first stage exists.
    static void InitStreamDrawer( const common::StrongHandle<zon::VramManager>& vram );
    // Empties s_res.
    static void Shutdown();

    // capacity streams, from 0 to MAX_CAPACITY.
    StreamDrawer( int capacity, const common::StrongHandle<zon::VramManager>& vram );
    ~StreamDrawer() override;
    StreamDrawer( const StreamDrawer& ) = delete;
    StreamDrawer& operator=( const StreamDrawer& ) = delete;

    // Clears both targets to ( 0.5, 0.5, 0, 1 ), empties both vertex arrays and drops all sprites.
    void clear();
    // A new stream from tail to head, fed pushes more times; its index, or -1 when all streams
    // are in use. The highest free index is taken first.
    int makeStreamObject( math::v2 head, math::v2 tail, float width, int pushes );
    // Feeds stream index with position once per frame: only a stream drawn since it was last fed
    // takes it. 1 when it had no pushes left, else 0 (also for an index out of range).
    int updateStreamObject( int index, math::v2 position );
    // This frame's ribbons, freeing or shortening the streams not fed; then the sprites aged
    // and their quads.
    void generate();
    // Draws the ribbons into one "Stream" target, spawns sprites from the other and draws the
    // sprites over the current target. The model-view matrix is selected afterwards.
    void render( const common::StrongHandle<zon::Texture2DObject>& texture );
    // Spawns sprites from a TARGET_SIZE x TARGET_SIZE image of four bytes a pixel, rows bottom
    // first, sampled on a grid jittered by the C library's rand.
    void scanStreamPixels( const uint8_t* pixels );
    // A sprite at position unless SPRITE_CAPACITY exist or one lies closer than SPRITE_SPACING;
    // true when spawned.
    bool spawnSprite( math::v2 position, math::v2 direction );

    void setStreamTexture( const common::StrongHandle<zon::Texture2DObject>& texture )
    {
        m_streamTexture = texture;
    }
    const common::StrongHandle<zon::Texture2DObject>& streamTexture() const { return m_streamTexture; }

    int capacity() const { return m_capacity; }
    // Stream index, 0 .. capacity - 1; callers check the range.
    const StreamObject& stream( int index ) const { return m_streams[index]; }
    const std::vector<int>& activeStreams() const { return m_active; }
    int spriteCount() const { return m_spriteCount; }
    // Sprite i, 0 .. spriteCount - 1; callers check the range.
    const StreamSprite& sprite( int i ) const { return m_sprites[i]; }
    const common::StrongHandle<lumo2d::NBufferedVertexArray>& ribbonArray() const { return m_ribbons; }
    const common::StrongHandle<lumo2d::NBufferedVertexArray>& spriteArray() const { return m_spriteQuads; }
    // Target 0 or 1.
    const glutils::OffscreenBits& target( int i ) const { return m_targets[i]; }
    // The target the last render drew the ribbons into (1 after the first).
    int drawnTarget() const { return m_selector; }

private:
    void putRibbon( const StreamObject& stream );
    void putSpriteQuad( const StreamSprite& sprite );
    void ageSprites();
    void drawRibbons( zon::GlWrap& wrap, glutils::OffscreenBits& target,
                      const common::StrongHandle<zon::Texture2DObject>& texture );
    // Reads the other target back at once and scans it.
    void genStreamSprite( glutils::OffscreenBits& target );
    void drawSprites( zon::GlWrap& wrap, const common::StrongHandle<zon::Texture2DObject>& texture );

    int m_capacity;
    common::StrongHandle<zon::Texture2DObject> m_streamTexture;
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_ribbons;     // VERTICES_PER_STREAM x capacity
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_spriteQuads; // 4 x SPRITE_CAPACITY
    std::vector<StreamObject> m_streams;
    std::vector<int> m_active;
    std::vector<int> m_free;
    glutils::OffscreenBits m_targets[2]; // "Stream"
    int m_spriteCount = 0;
    StreamSprite m_sprites[SPRITE_CAPACITY];
    int m_selector = 0; // target of the last render
};

} // namespace fluidtest
