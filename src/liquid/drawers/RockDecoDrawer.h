#pragma once
// Decorations of the liquid's rock particles: small turned sprites cut from an atlas, one quad
// per decorated rock particle each step, drawn over the rock layer masked by "Rocks". Main
// thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "graphics/ShaderProgram.h"
#include "liquid/drawers/RockDecoWord.h"
#include "render/NBufferedVertexArray.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

namespace fluidtest
{

class TrivialFluidManager;

class RockDecoDrawer : public common::StrongHandledObject<RockDecoDrawer, true, false>
{
public:
    static constexpr int COLOUR_ROWS = 4;
    static constexpr int COLOUR_COLUMNS = 4;

    static constexpr int ATLAS_ENTRIES = 64;

    // The atlas rectangle (left, top, width, height) of entry number + 16 x row group, in texture
    // units with top measured from the texture's top edge; entries outside the atlas give an
    // empty rectangle.
    static math::v4 AtlasEntry( int entry );

    static void InitRockDecoDrawer( const common::StrongHandle<zon::VramManager>& vram );
    static void Shutdown();

    RockDecoDrawer( int capacity, float worldWidth, float worldHeight,
                    const common::StrongHandle<zon::VramManager>& vram );
    ~RockDecoDrawer() override;
    RockDecoDrawer( const RockDecoDrawer& ) = delete;
    RockDecoDrawer& operator=( const RockDecoDrawer& ) = delete;

    void setWorldOrigin( math::v2 origin ) { m_worldOrigin = origin; }
    math::v2 worldOrigin() const { return m_worldOrigin; }

    void begin();
    // One quad; nothing once the array holds capacity quads.
    void putCircle( math::v2 centre, float size, const math::v4& colour, float angle,
                    const math::v4& rectangle, float extra );
    void end();
    // The quads at depth z over the scene, masked by rocks (the "Rocks" colour texture); nothing
    // without a decoration texture, rocks or the program. The matrix stacks are left as found.
    void render( TrivialFluidManager& manager, const common::StrongHandle<zon::TextureObject>& rocks,
                 float z );

    void setRockTexture( const common::StrongHandle<zon::Texture2DObject>& texture ) { m_texture = texture; }
    const common::StrongHandle<zon::Texture2DObject>& rockTexture() const { return m_texture; }
    int capacity() const { return m_capacity; }

    // Rows 0 .. 3, columns 0 .. 3; callers check the range.
    const math::v4& colour( int row, int column ) const { return m_colours[row][column]; }
    void setColour( int row, int column, const math::v4& colour ) { m_colours[row][column] = colour; }
    const common::StrongHandle<lumo2d::NBufferedVertexArray>& vertexArray() const { return m_vertices; }

private:
    struct DrawResources
    {
        kel::IntrusivePtr_c<kel::ShaderProgram_c> program; // "RockDrawerDecoRender"
    };
    static DrawResources s_res;

    int m_capacity; // decorations one fill holds
    math::v2 m_worldSize;
    math::v2 m_worldOrigin{ 0.0f, 0.0f };
    math::v4 m_colours[COLOUR_ROWS][COLOUR_COLUMNS] = {};
    common::StrongHandle<zon::Texture2DObject> m_texture;
    common::StrongHandle<zon::VramManager> m_vram;
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_vertices; // 4 x capacity vertices
};

} // namespace fluidtest
