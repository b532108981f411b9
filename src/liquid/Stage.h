#pragma once
// The manager of a level's walls: it drives the generation of a wall field from an offscreen
// render (beginOffscreen, the caller's drawing, endOffscreen, later generate), turns each of two wall layer
// textures once into a stones texture (the offset of every texel to the centre of its blob, computed over
// three calls of calculateStones) and hands the rendered walls, the stones and the four layer colours to the
// layered-walls program. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "render/glutils/OffscreenBits.h"
#include "terrain/LayeredWalls.h"
#include "terrain/MappedOffscreenDistanceField.h"

namespace fluidtest
{

class Stage : public common::StrongHandledObject<Stage, true, false>
{
public:
    static constexpr int kLayerCount = 2;

    enum LayerState
    {
        LAYER_NONE = 0,
        LAYER_SET = 1,            // texture set, stones to render
        LAYER_READ_REQUESTED = 2, // stones picture read back requested
        LAYER_WAITING = 3,        // waiting one call for the read-back
        LAYER_DONE = 4,
    };

    // Loads "LayeredWalls.fpo"; a program that does not load is reported on standard error once
    // and the layered-walls pass then does nothing.
    Stage( const math::v2& pos, const math::v2& size, const common::StrongHandle<zon::VramManager>& vram );
    ~Stage() override;

    // Holds field as the current one and makes its target current, cleared to 0, with alpha
    // writes off: a pixel drawn next is wall when its red, green or blue is not 0.
    void beginOffscreen( const common::StrongHandle<MappedOffscreenDistanceField>& field );
    // The current field's endOffscreen; false without a current field.
    bool endOffscreen();
    // The current field's generate, then the field is let go; false without a current field.
    bool generate();
    const common::StrongHandle<MappedOffscreenDistanceField>& getCurrentField() const { return m_field; }

    // Replaces the texture of layer (0 or 1; others are ignored) and computes its stones anew.
    void setWallLayerTexture( int layer, const common::StrongHandle<zon::Texture2DObject>& texture );
    // Moves every layer with a texture one step towards done. A layer whose texture has no
    // texels, or whose read-back does not map, stays where it is.
    void calculateStones();
    // calculateStones, then the layer colours (Param0, transposed), the field's rendered walls
    // and the stones textures given to the layered-walls program, begun around the field's
    // drawOffscreenMapped.
    void renderDistanceField( MappedOffscreenDistanceField& field );

    int getLayerState( int layer ) const { return m_layerState[layer]; }
    const common::StrongHandle<zon::Texture2DObject>& getStonesTexture( int layer ) const
    {
        return m_stonesTarget[layer].getColourTexture();
    }
    const stage_internal::LayeredWallsFragShader& getShader() const { return *m_shader; }
    bool isShaderLoaded() const { return m_shaderLoaded; }

private:
    // Renders the layer's texture into its stones target and starts reading it back.
    bool renderLayer( int layer );
    // Computes the stones from the read-back and uploads them; false when it does not map.
    bool uploadStones( int layer );

    common::StrongHandle<stage_internal::LayeredWallsFragShader> m_shader;
    bool m_shaderLoaded = false;
    [[maybe_unused]] math::v2 m_pos; // the world rectangle given at construction, kept
    [[maybe_unused]] math::v2 m_size;
    common::StrongHandle<zon::VramManager> m_vram;
    common::StrongHandle<MappedOffscreenDistanceField> m_field; // between beginOffscreen and generate
    int m_layerState[kLayerCount] = {};
    common::StrongHandle<zon::Texture2DObject> m_layerTexture[kLayerCount];
    glutils::OffscreenBits m_stonesTarget[kLayerCount];
    common::StrongHandle<glutils::OffscreenBits::PixelBuffer> m_stonesReadback[kLayerCount];
};

} // namespace fluidtest
