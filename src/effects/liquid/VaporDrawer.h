#pragma once
// The liquid's vapour particles: each step's vapour quads are splatted into "Vapor", which is
// composited over the scene with the fluid's final picture at a script-chosen depth. The two
// programs all drawers share live in s_res from the first drawer until Shutdown. Main thread
// only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "graphics/ShaderProgram.h"
#include "render/NBufferedVertexArray.h"
#include "render/glutils/OffscreenBits.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

namespace fluidtest
{

class TrivialFluidManager;

class VaporDrawer : public common::StrongHandledObject<VaporDrawer, true, false>
{
public:
    static constexpr int COLOUR_ROWS = 2;
    static constexpr int COLOUR_COLUMNS = 4;

    // Shared by every drawer; empty until the first drawer and after Shutdown.
    struct DrawResources
    {
        kel::IntrusivePtr_c<kel::ShaderProgram_c> render;    // "VaporDrawerRender"
        kel::IntrusivePtr_c<kel::ShaderProgram_c> offscreen; // "lib/zon/default" + "VaporDrawerOffscreen"
    };
    static DrawResources s_res;

    // Builds s_res once; nothing while the render program exists.
    static void InitVaporDrawer( const common::StrongHandle<zon::VramManager>& vram );
    // Empties s_res.
    static void Shutdown();

    // capacity quads; "Vapor" is offscreenWidth x offscreenHeight, none for a width of 0. The
    // reference size is only kept.
    VaporDrawer( int capacity, int referenceWidth, int referenceHeight, int offscreenWidth,
                 int offscreenHeight, const common::StrongHandle<zon::VramManager>& vram );
    ~VaporDrawer() override;
    VaporDrawer( const VaporDrawer& ) = delete;
    VaporDrawer& operator=( const VaporDrawer& ) = delete;

    void initOffscreen();
    // No quads.
    void clear();
    // The vertex array's next fill (count 0) and its upload.
    void begin();
    // One quad of half-size halfSize at position from the atlas column and the row random.y
    // picks among the first three; nothing once the array holds capacity quads.
    void putCircle( math::v2 position, float halfSize, const math::v4& colour, math::v2 random,
                    int atlasColumn );
    void end();
    // Clears "Vapor" and draws the quads into it under the caller's projection, keeping the
    // per-channel maximum. Without "Vapor" nothing; without a vapour texture or the program
    // only the clear.
    void render( TrivialFluidManager& manager );
    // The quads as a quad list with the bound program.
    void renderQuads( TrivialFluidManager& manager );
    // Composites "Vapor" with texture over the current target at depth; nothing while there
    // are no quads, and nothing without "Vapor", texture or the program.
    void drawOffscreen( const common::StrongHandle<zon::TextureObject>& texture, float depth );

    void setVaporTexture( const common::StrongHandle<zon::Texture2DObject>& texture ) { m_texture = texture; }
    const common::StrongHandle<zon::Texture2DObject>& vaporTexture() const { return m_texture; }

    int capacity() const { return m_capacity; }
    int referenceWidth() const { return m_referenceWidth; }
    int referenceHeight() const { return m_referenceHeight; }
    int offscreenWidth() const { return m_offscreenWidth; }
    int offscreenHeight() const { return m_offscreenHeight; }
    // Rows 0 .. COLOUR_ROWS - 1, columns 0 .. COLOUR_COLUMNS - 1; callers check the range.
    const math::v4& colour( int row, int column ) const { return m_colours[row][column]; }
    void setColour( int row, int column, const math::v4& colour ) { m_colours[row][column] = colour; }

    const common::StrongHandle<lumo2d::NBufferedVertexArray>& vertexArray() const { return m_vertices; }
    const glutils::OffscreenBits& vaporTarget() const { return m_vapor; }

private:
    // Begins target and saves the enable set: default texture and blending on, the depth test
    // and capabilities 257, 260, 265 off. endOffscreen restores the set and ends target.
    void beginOffscreen( glutils::OffscreenBits& target );
    void endOffscreen( glutils::OffscreenBits& target );

    int m_capacity;
    int m_referenceWidth;
    int m_referenceHeight;
    int m_offscreenWidth;
    int m_offscreenHeight;
    math::v4 m_colours[COLOUR_ROWS][COLOUR_COLUMNS] = {};
    common::StrongHandle<zon::Texture2DObject> m_texture;
    common::StrongHandle<zon::VramManager> m_vram;
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_vertices;
    glutils::OffscreenBits m_vapor; // "Vapor"
};

} // namespace fluidtest
