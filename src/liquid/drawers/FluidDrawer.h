#pragma once
// The liquid's picture: the fluid particles of one liquid manager splatted into a world-space
// particle image and velocity image, blurred, resampled onto the screen and shaded. The liquid
// manager's generate fills the vertex array with one quad per fluid particle and attenuates;
// render runs the pass chain; renderBack, renderGlow and renderScreenHaze composite its results.
// The textures and programs all drawers share live in s_res from the first drawer until
// Shutdown. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "graphics/BlendState.h"
#include "graphics/ShaderProgram.h"
#include "render/NBufferedVertexArray.h"
#include "render/glutils/OffscreenBits.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

#include <vector>

namespace fluidtest
{

class TrivialFluidManager;

// Fills the whole current target with colour (see FluidDrawerPasses.cpp): nothing when
// colour.w <= 0 and not forced; blending off when colour.w >= 1 and not forced, else on with the
// blend factors in effect.
void FillScreen( const math::v4& colour, bool force );

class FluidDrawer : public common::StrongHandledObject<FluidDrawer, true, false>
{
public:
    static constexpr int COLOUR_ROWS = 3;
    static constexpr int COLOUR_COLUMNS = 4;
    static constexpr int FINAL_SHADER_TYPES = 2; // 0 plain, 1 with mercury
    static constexpr int LATTICE_SIZE = 128;

    struct DistortionEffect
    {
        math::v2 position;
        float scale;
        float param1;
        float param2;
    };

    // Shared by every drawer; empty until the first drawer and after Shutdown.
    struct DrawResources
    {
        common::StrongHandle<zon::Texture2DObject> falloff;     // 8 x 8 alpha
        common::StrongHandle<zon::Texture2DObject> tooningRamp; // 8 x 8 RGBA
        common::StrongHandle<zon::Texture2DObject> lattice[3];  // 128 x 128 RGBA each
        kel::IntrusivePtr_c<kel::ShaderProgram_c> generate;     // MRT form when mrtBlend exists
        kel::IntrusivePtr_c<kel::ShaderProgram_c> blur;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> velocity; // only without mrtBlend
        kel::IntrusivePtr_c<kel::ShaderProgram_c> resample;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> stream;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> final[FINAL_SHADER_TYPES];
        kel::IntrusivePtr_c<kel::ShaderProgram_c> back;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> glow;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> screenHaze;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> hazeFeedback;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> distortionEffect;
        // Target 0 Max (One, One); target 1 (SrcAlpha, InvSrcAlpha), alpha (Zero, One). Only on a
        // device with per-render-target blending.
        kel::IntrusivePtr_c<kel::BlendState_c> mrtBlend;
    };
    static DrawResources s_res;

    // Builds s_res once; nothing while the falloff texture exists.
    static void InitFluidDrawer( const common::StrongHandle<zon::VramManager>& vram );
    // Empties s_res.
    static void Shutdown();

    // CPU pictures of the shared textures, rows first: 8 x 8 bytes of falloff; 8 x 8 x 4 bytes of
    // ramp; LATTICE_SIZE x LATTICE_SIZE x 4 bytes of lattice table `table` (0 .. 2).
    static std::vector<uint8_t> FalloffBytes();
    static std::vector<uint8_t> TooningRampBytes();
    static std::vector<uint8_t> LatticeBytes( int table );

    // width x height (512 x 256) goes to the world's longer side.
    FluidDrawer( int capacity, float worldWidth, float worldHeight, int width, int height,
                 const common::StrongHandle<zon::VramManager>& vram );
    ~FluidDrawer() override;
    FluidDrawer( const FluidDrawer& ) = delete;
    FluidDrawer& operator=( const FluidDrawer& ) = delete;

    void initOffscreen();
    // Attenuation colour (1, 1, 1, 1); "FluidVelocity" cleared to (0.5, 0.5, 0, 0).
    void clear();
    // Clears "FluidResample", "FluidStream" and both "Haze" targets to 0.
    void clearOffscreen();
    // The vertex array's next fill (count 0) and its upload.
    void begin();
    void end();
    // Attenuation colour += colour; amount := amount + (1 - amount) x amount given.
    void attenuate( const math::v4& colour, float amount );
    void addDistortionEffect( math::v2 position, float scale, float param1, float param2 );

    // [SECTION] Passes (FluidDrawerPasses.cpp).
    void render( TrivialFluidManager& manager );
    void resample( float x, float y, float width, float height );
    void drawStream( float x, float y, float width, float height );
    void finalizeFluid();
    void renderBack( TrivialFluidManager& manager, float depth );
    void renderGlow( const common::StrongHandle<zon::TextureObject>& texture );
    void renderScreenHaze( const common::StrongHandle<zon::TextureObject>& texture );

    // [SECTION] State.
    int capacity() const { return m_capacity; }
    float worldWidth() const { return m_worldWidth; }
    float worldHeight() const { return m_worldHeight; }
    math::v2 worldOrigin() const { return m_worldOrigin; }
    void setWorldOrigin( math::v2 origin ) { m_worldOrigin = origin; }
    int generationWidth() const { return m_genWidth; }
    int generationHeight() const { return m_genHeight; }
    const math::v4& attenuationColour() const { return m_attenuationColour; }
    float attenuationAmount() const { return m_attenuationAmount; }
    const math::v4& thicknessA() const { return m_thicknessA; }
    const math::v4& thicknessB() const { return m_thicknessB; }
    void setThickness( const math::v4& a, const math::v4& b )
    {
        m_thicknessA = a;
        m_thicknessB = b;
    }
    float hazeStrength() const { return m_hazeStrength; }
    float hazeFeedback() const { return m_hazeFeedback; }
    void setHazeParam( float strength, float feedback )
    {
        m_hazeStrength = strength;
        m_hazeFeedback = feedback;
    }
    bool clearResample() const { return m_clearResample; }
    void setClearResample( bool on ) { m_clearResample = on; }
    int hazeIndex() const { return m_hazeIndex; }
    int finalShaderType() const { return m_finalShaderType; }
    // Types outside 0 .. FINAL_SHADER_TYPES - 1 are refused: false, nothing changes.
    bool setFinalShaderType( int type );
    const std::vector<DistortionEffect>& distortionEffects() const { return m_effects; }
    // Rows 0 .. 2, columns 0 .. 3; callers check the range.
    const math::v4& colour( int row, int column ) const { return m_colours[row][column]; }
    void setColour( int row, int column, const math::v4& colour ) { m_colours[row][column] = colour; }
    // K0, K1, Kmin, Kmax, K4, K5 of the last render.
    const math::v4& frameConstant( int i ) const { return m_frameConstants[i]; }

    const common::StrongHandle<lumo2d::NBufferedVertexArray>& vertexArray() const { return m_vertices; }

    // [SECTION] Targets.
    const glutils::OffscreenBits& generationTarget() const { return m_gen; }
    const glutils::OffscreenBits& blurTarget() const { return m_blur; }
    const glutils::OffscreenBits& velocityTarget() const { return m_velocity; }
    const glutils::OffscreenBits& resampleTarget() const { return m_resample; }
    const glutils::OffscreenBits& streamTarget() const { return m_stream; }
    const glutils::OffscreenBits& finalTarget() const { return m_final; }
    const glutils::OffscreenBits& hazeTarget( int i ) const { return m_haze[i & 1]; }

private:
    // Begins target with no name; with the flag, pushes the projection and loads projection; then
    // pushes identity on the model-view. endOffscreen undoes it.
    void beginOffscreen( glutils::OffscreenBits& target, bool withProjection,
                         const math::matrix& projection );
    void endOffscreen( glutils::OffscreenBits& target, bool withProjection );
    // Steps of render (FluidDrawerPasses.cpp): the per-frame constants from the camera's
    // model-view-projection; the particle image; its blur; the haze map with the distortion
    // effects.
    void computeFrameConstants( const math::matrix& camera );
    void generate( const math::matrix& projection );
    void blur();
    void haze();

    int m_capacity;
    float m_worldWidth;
    float m_worldHeight;
    math::v2 m_worldOrigin{ 0.0f, 0.0f };
    int m_genWidth = 0;
    int m_genHeight = 0;
    math::v4 m_attenuationColour{ 1.0f, 1.0f, 1.0f, 1.0f };
    float m_attenuationAmount = 0.0f;
    math::v4 m_thicknessA{ 0.0f, 0.0f, 0.0f, 0.0f };
    math::v4 m_thicknessB{ 0.5f, 0.5f, 0.5f, 0.5f };
    float m_hazeStrength = 0.0f;
    float m_hazeFeedback = 0.0f;
    bool m_clearResample = false;
    int m_hazeIndex = 0;
    int m_finalShaderType = 0;
    std::vector<DistortionEffect> m_effects;
    math::v4 m_colours[COLOUR_ROWS][COLOUR_COLUMNS] = {};
    common::StrongHandle<zon::VramManager> m_vram;
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_vertices;
    math::v4 m_frameConstants[6] = {};
    glutils::OffscreenBits m_gen;      // "FluidGen"
    glutils::OffscreenBits m_blur;     // "FluidBlur"
    glutils::OffscreenBits m_velocity; // "FluidVelocity"
    glutils::OffscreenBits m_resample; // "FluidResample"
    glutils::OffscreenBits m_stream;   // "FluidStream"
    glutils::OffscreenBits m_final;    // "FluidFinal"
    glutils::OffscreenBits m_haze[2];  // "Haze"
};

} // namespace fluidtest
