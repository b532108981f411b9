// The liquid's GPU passes: generation, blur, haze, velocity, resample, stream and final
// shading, and the composites that read their results.

#include "liquid/drawers/FluidDrawer.h"

#include "core/common/StrId.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "liquid/TrivialFluidManager.h"
#include "render/glutils/DebugMarker.h"
#include "render/glutils/ProgramConstants.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"

#include <cmath>

namespace fluidtest
{

namespace
{

// Turns the particle quads in m_vertices into a shaded fluid image, then draws that image, its
// glow and a haze over the scene. render() runs the passes in a fixed order, later ones sampling
// what earlier ones drew: particle image and velocity, blur, haze feedback, resample, stream,
// final. They share the wrapper's matrix, blend and mask state, the programs and tables in s_res,
// and m_frameConstants, which render() fills before the first pass. renderBack(), renderGlow() and
// renderScreenHaze() read the images and rows left behind, so they need an earlier render().
constexpr int kCapAlphaTest = zon::ALPHA_TEST;
constexpr int kCap260 = 260;
constexpr int kCap265 = 265;
const math::v4 kWhite{ 1.0f, 1.0f, 1.0f, 1.0f };

// Blend factors for colour and alpha with one function for both.
void SetBlend( zon::GlWrap& wrap, int srcColour, int destColour, int srcAlpha, int destAlpha,
               int function = kel::kBlendAdd )
{
    // Editing the description changes nothing by itself; the cached state object has to be dropped
    // before a draw picks up the new factors.
    kel::BlendStateDesc_c& desc = wrap.m_blendDesc;
    desc.srcColour = srcColour;
    desc.destColour = destColour;
    desc.srcAlpha = srcAlpha;
    desc.destAlpha = destAlpha;
    desc.colourFunction = function;
    desc.alphaFunction = function;
    wrap.dropBlendState();
}

// Blending for what the composites draw over the scene later: (SrcAlpha, InvSrcAlpha) for
// colour, alpha kept.
void SetOverBlend( zon::GlWrap& wrap )
{
    SetBlend( wrap, kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendZero, kel::kBlendOne );
}

// The capabilities 257, 260 and 265 and the depth test off.
void DisableExtras( zon::GlWrap& wrap )
{
    wrap.enable_from_enum( zon::DEPTH_TEST, false );
    wrap.enable_from_enum( kCapAlphaTest, false );
    wrap.enable_from_enum( kCap260, false );
    wrap.enable_from_enum( kCap265, false );
}

// Default texture on, blending off, depth test and the extra capabilities off.
void SetDefaultState( zon::GlWrap& wrap )
{
    wrap.enable_default_texture( 1.0f );
    wrap.enable_from_enum( zon::BLEND, false );
    DisableExtras( wrap );
}

// Leaves mode selected, so the matrix calls that follow act on the stack just pushed.
void PushMatrix( zon::GlWrap& wrap, int mode )
{
    wrap.matrixMode( mode );
    wrap.pushMatrix();
}

// Ends in MODELVIEW whichever stack was popped, because helpers such as MapQuad() transform
// without choosing a mode first.
void PopMatrix( zon::GlWrap& wrap, int mode )
{
    wrap.matrixMode( mode );
    wrap.popMatrix();
    wrap.matrixMode( zon::MODELVIEW );
}

// Pushes the projection holding projection and identity on the model-view.
void PushScreenMatrices( zon::GlWrap& wrap, const math::matrix& projection )
{
    // Projection goes first so that the model-view stays selected afterwards; renderBack()
    // translates straight after this call and relies on it.
    PushMatrix( wrap, zon::PROJECTION );
    wrap.loadMatrix( projection );
    PushMatrix( wrap, zon::MODELVIEW );
    wrap.loadIdentity();
}

void PopScreenMatrices( zon::GlWrap& wrap )
{
    PopMatrix( wrap, zon::MODELVIEW );
    PopMatrix( wrap, zon::PROJECTION );
}

// Model-view *= Translate( x, y, 0 ) x Scale( sx, sy, 0 ): the shared quad then spans the
// rectangle of that centre and half size.
void MapQuad( zon::GlWrap& wrap, float x, float y, float sx, float sy )
{
    // The translation has to come before the scale, otherwise the centre would be multiplied by
    // the half size. The quad runs from -1 to 1, so x = 400 with sx = 400 covers 0 to 800.
    wrap.translate( x, y, 0.0f );
    wrap.scale( sx, sy, 0.0f );
}

math::matrix ModelviewProjection( zon::GlWrap& wrap, zon::StateMatrixOp op )
{
    math::matrix m;
    wrap.getStateMatrix( m, zon::MODELVIEW_PROJECTION_MATRIX, op );
    return m;
}

float RenderTargetFlip()
{
    // Without a device the factor is 1, which callers treat like a target that is not flipped.
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    return device ? device->GetRenderTargetFlip() : 1.0f;
}

// K0, K1, Kmin, Kmax as "_Proj" takes them: on a device whose render targets are not flipped,
// the texture rectangle's y range is mirrored.
struct ProjRows
{
    math::v4 rows[4];
};

ProjRows MirroredProj( const math::v4* frameConstants )
{
    // 1 - y reverses the order, so the two range rows also trade places to keep the minimum below
    // the maximum: 0.25 to 1.0 becomes 0.0 to 0.75. K0 and K1 are passed unchanged.
    ProjRows proj{ { frameConstants[0], frameConstants[1], frameConstants[2], frameConstants[3] } };
    if ( RenderTargetFlip() > 0.0f )
    {
        proj.rows[2].y = 1.0f - frameConstants[3].y;
        proj.rows[3].y = 1.0f - frameConstants[2].y;
    }
    return proj;
}

// Maps NaN and the infinities to 0, so a division by zero in computeFrameConstants() reaches the
// programs as 0.
float Finite( float value )
{
    return std::isfinite( value ) ? value : 0.0f;
}

math::v4 Finite( const math::v4& v )
{
    return { Finite( v.x ), Finite( v.y ), Finite( v.z ), Finite( v.w ) };
}

// Binds texture at unit; a missing texture leaves the unit empty.
template <class Texture_t> void BindTexture( const common::StrongHandle<Texture_t>& texture, int unit )
{
    if ( texture )
        texture->bind_to_unit( unit );
    else
        zon::TextureObject::unbind_unit( unit );
}

// last is the highest unit the pass used, not a count. An image left bound would still be a shader
// input when a later pass renders into it.
void UnbindUnits( int last )
{
    for ( int unit = last; unit >= 0; --unit )
        zon::TextureObject::unbind_unit( unit );
}

// The bound program's constant blocks for one draw; writes are by name, skipped when the
// program lacks the constant, and never longer than the constant.
class Constants
{
public:
    // The program is bound before the reservations, because these name no program and so depend on
    // the bound one.
    explicit Constants( const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program )
    {
        kel::GfxContext_c* context = kel::GfxContext_c::Get();
        context->BindShaderProgram( program );
        m_vertex = &context->ReserveVertexConstants( -1, -1 );
        m_pixel = &context->ReservePixelConstants( -1, -1 );
    }
    // The writes are committed when the object goes out of scope. That is why the passes keep it
    // in a block that closes before the draw; a draw inside the block would come before its
    // constants are committed.
    ~Constants()
    {
        m_vertex->Commit();
        m_pixel->Commit();
    }
    // A copy would commit the same two buffers a second time.
    Constants( const Constants& ) = delete;
    Constants& operator=( const Constants& ) = delete;

    void vertex( const char* name, const void* data, int bytes )
    {
        glutils::SetConstant( *m_vertex, name, data, bytes );
    }
    void pixel( const char* name, const void* data, int bytes )
    {
        glutils::SetConstant( *m_pixel, name, data, bytes );
    }
    bool hasPixelConstants() const
    {
        return m_pixel->GetLayout() != nullptr && m_pixel->GetLayout()->GetConstants().Size() > 0;
    }
    // The wrapper's model-view-projection, transposed as the programs take it.
    void modelviewProjection( zon::GlWrap& wrap )
    {
        const math::matrix m = ModelviewProjection( wrap, zon::MATRIX_TRANSPOSE );
        vertex( "_ModelviewProjection", m.m, int( sizeof( m.m ) ) );
    }

private:
    kel::ConstantBuffer_c* m_vertex;
    kel::ConstantBuffer_c* m_pixel;
};

// (m00, m11, 0, 0) of the camera's model-view-projection.
math::v4 CameraScale( const math::matrix& camera )
{
    return { camera.m[0], camera.m[5], 0.0f, 0.0f };
}

// Runs fill with "FluidGen"'s frame buffer bound without its second colour attachment, so a
// program with one output cannot write the velocity image through it.
template <class Fill_t> void WithFirstTargetOnly( glutils::OffscreenBits& gen, Fill_t fill )
{
    // Without a frame buffer or a second attachment there is nothing to detach and fill runs as
    // is. Otherwise the attachment is noted, removed and put back, and each change is followed by
    // a rebind so that the context draws with the current set.
    zon::FrameBufferObject* frameBuffer = gen.getFrameBufferObject().get();
    const common::WeakHandle<zon::Texture2DObject> second =
        frameBuffer ? frameBuffer->getDetails().textures[zon::FrameBufferObject::COLOR_ATTACHMENT1]
                    : common::WeakHandle<zon::Texture2DObject>();
    if ( !second )
    {
        fill();
        return;
    }
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    frameBuffer->attachTexture( zon::FrameBufferObject::COLOR_ATTACHMENT1, {} );
    context->BindFrameBuffer( frameBuffer->GetKELFrameBuffer() );
    fill();
    frameBuffer->attachTexture( zon::FrameBufferObject::COLOR_ATTACHMENT1, second );
    context->BindFrameBuffer( frameBuffer->GetKELFrameBuffer() );
}

} // namespace

// Draws one quad over the whole target with the blend factors the caller has set. Without force,
// an alpha of 0 or less draws nothing and an alpha of 1 or more turns blending off. generate()
// passes force because its subtraction has to run whatever the alpha is.
void FillScreen( const math::v4& colour, bool force )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr || ( colour.w <= 0.0f && !force ) )
        return;
    wrap->depthMask( false );
    DisableExtras( *wrap );
    wrap->enable_default_texture( 0.0f );
    wrap->enable_from_enum( zon::BLEND, force || !( colour.w >= 1.0f ) );
    wrap->color( colour );
    PushScreenMatrices( *wrap, math::matrix::Ortho( -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f ) );
    if ( zon::DefaultShader* shader = wrap->getDefaultShader() )
    {
        shader->begin();
        wrap->drawQuad();
        shader->end();
    }
    PopScreenMatrices( *wrap );
    // Blending stays on for the caller. generate() and the separate velocity pass depend on it:
    // they draw the particle quads after this call without enabling BLEND themselves.
    wrap->enable_from_enum( zon::BLEND, true );
}

void FluidDrawer::render( [[maybe_unused]] TrivialFluidManager& manager )
{
    zon::GlWrap* wrapPointer = zon::GlWrap::_context;
    if ( wrapPointer == nullptr )
        return;
    zon::GlWrap& wrap = *wrapPointer;
    // Swaps the two haze images: haze() writes the one at m_hazeIndex and reads the other.
    // renderScreenHaze() uses the same index, so it shows the image written last.
    m_hazeIndex ^= 1;
    wrap.pushAttrib();
    wrap.pushFBO();
    const zon::Viewport viewport = wrap.m_viewport;
    SetDefaultState( wrap );

    const float ox = m_worldOrigin.x;
    const float oy = m_worldOrigin.y;
    const float w = m_worldWidth;
    const float h = m_worldHeight;
    const math::matrix world = math::matrix::Ortho( ox, ox + w, oy, oy + h, -1.0f, 1.0f );
    // Shifts the window by 1/1024 of the width and 1/512 of the height, so particles land that
    // much further along x and y. In a world 1024 wide, a point at ox comes out one unit in from
    // the edge.
    const float genX = ox - w / 1024.0f;
    const float genY = oy - h / 512.0f;
    const math::matrix gen = math::matrix::Ortho( genX, genX + w, genY, genY + h, -1.0f, 1.0f );
    // Read before the passes load their own matrices, since the frame constants need the caller's
    // camera.
    const math::matrix camera = ModelviewProjection( wrap, zon::MATRIX_PLAIN );
    computeFrameConstants( camera );

    // Blended by source alpha, this pulls red and green towards 0.5 and blue towards 0. With an
    // amount of 0.25, a stored red of 0.9 becomes 0.5 * 0.25 + 0.9 * 0.75 = 0.8.
    const math::v4 velocityFade{ 0.5f, 0.5f, 0.0f, m_attenuationAmount };
    // With per-target blending, generate() writes velocity in the same draw as the particle image,
    // so the old velocity has to be faded before it. The mask keeps the stored alpha.
    if ( s_res.mrtBlend )
    {
        beginOffscreen( m_velocity, true, world );
        SetBlend( wrap, kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendSrcAlpha,
                  kel::kBlendInvSrcAlpha );
        wrap.colorMask( true, true, true, false );
        FillScreen( velocityFade, true );
        endOffscreen( m_velocity, true );
    }

    generate( gen );
    blur();
    haze();

    // Without per-target blending one draw cannot give the two images different blend modes, so
    // the same quads are drawn again with the velocity program, right after the fade.
    if ( !s_res.mrtBlend )
    {
        const glutils::DebugMarker marker( wrap, "fluid velocity" );
        SetBlend( wrap, kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendSrcAlpha,
                  kel::kBlendInvSrcAlpha );
        wrap.colorMask( true, true, true, false );
        // The quads go through the particle image's projection, as in the one-draw path, so
        // both paths give the same velocity image.
        beginOffscreen( m_velocity, true, gen );
        FillScreen( velocityFade, true );
        {
            Constants constants( s_res.velocity );
            constants.modelviewProjection( wrap );
        }
        BindTexture( s_res.falloff, 0 );
        m_vertices->render( kel::kQuads, 0, -1, 0 );
        endOffscreen( m_velocity, true );
        UnbindUnits( 0 );
    }

    // The attenuation applies to one render() only. Clearing it before generate() would lose the
    // subtraction done there.
    m_attenuationColour = { 0.0f, 0.0f, 0.0f, 0.0f };
    m_attenuationAmount = 0.0f;

    resample( 0.0f, 0.0f, w, h );
    drawStream( 0.0f, 0.0f, w, h );
    finalizeFluid();

    wrap.popFBO();
    wrap.popAttrib();
    // Set after the pops so that nothing restored there overrides them. The scissor becomes the
    // saved viewport rectangle, not whatever scissor was set before.
    wrap.viewport( viewport.x, viewport.y, viewport.width, viewport.height );
    wrap.scissor( viewport.x, viewport.y, viewport.width, viewport.height );
}

// Finds which part of the world rectangle the camera shows, as fractions of that rectangle. p0 and
// p1 are its corners after the camera, and -1 and 1 are the screen edges. Corners at x = -2 and x
// = 2 give (-1 + 2) / 4 = 0.25 to (1 + 2) / 4 = 0.75. Nothing is divided by w, so this holds for a
// camera that leaves w at 1.
void FluidDrawer::computeFrameConstants( const math::matrix& camera )
{
    const float ox = m_worldOrigin.x;
    const float oy = m_worldOrigin.y;
    const math::v4 p0 = camera * math::v4{ ox, oy, 0.0f, 1.0f };
    const math::v4 p1 = camera * math::v4{ ox + m_worldWidth, oy + m_worldHeight, 0.0f, 1.0f };
    const math::v4 span{ p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, p1.w - p0.w };
    // Under an orthographic camera facing the plane both corners share z and w, so these divisors
    // are 0. Finite() turns the resulting infinity or NaN into 0 below.
    const float z = ( 0.0f - p0.z ) / span.z;
    const float w = ( 0.0f - p0.w ) / span.w;
    const math::v4& a = m_thicknessA;
    const math::v4& b = m_thicknessB;
    m_frameConstants[0] = { 0.0f, 0.0f, 0.0f, 0.0f };
    m_frameConstants[1] = { 1.0f, 1.0f, 1.0f, 1.0f };
    m_frameConstants[2] = Finite( math::v4{ ( -1.0f - p0.x ) / span.x, ( -1.0f - p0.y ) / span.y, z, w } );
    m_frameConstants[3] = Finite( math::v4{ ( 1.0f - p0.x ) / span.x, ( 1.0f - p0.y ) / span.y, z, w } );
    m_frameConstants[4] = Finite( a );
    // Per component a * b / (b - 1): a = 2 and b = 3 give 6 / 2 = 3. A b of exactly 1 divides by
    // zero and is stored as 0.
    m_frameConstants[5] = Finite( math::v4{ a.x * b.x / ( b.x - 1.0f ), a.y * b.y / ( b.y - 1.0f ),
                                            a.z * b.z / ( b.z - 1.0f ), a.w * b.w / ( b.w - 1.0f ) } );
}

void FluidDrawer::generate( const math::matrix& projection )
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const glutils::DebugMarker marker( wrap, "fluid generate" );
    beginOffscreen( m_gen, true, projection );
    wrap.colorMask( true, true, true, true );
    // Reverse subtract with both factors at one leaves target minus source, so the old image fades
    // by m_attenuationColour: 0.8 with 0.1 gives 0.7.
    SetBlend( wrap, kel::kBlendOne, kel::kBlendOne, kel::kBlendOne, kel::kBlendOne, kel::kBlendRevSubtract );
    WithFirstTargetOnly( m_gen, [&] { FillScreen( m_attenuationColour, true ); } );
    // FillScreen() set this to 0 for its flat fill, so it is put back before the particles are
    // drawn.
    wrap.enable_default_texture( 1.0f );
    {
        Constants constants( s_res.generate );
        constants.modelviewProjection( wrap );
    }
    BindTexture( s_res.falloff, 0 );
    if ( s_res.mrtBlend )
    {
        // Pending wrapper state is flushed first, so that the draw's own flush finds the
        // replacement below.
        wrap.flushState();
        // The next flush binds this state as it is; dropping it afterwards rebuilds the
        // wrapper's own.
        wrap.m_blendState = s_res.mrtBlend;
        m_vertices->render( kel::kQuads, 0, -1, 0 );
        wrap.dropBlendState();
    }
    else
    {
        // Maximum keeps the larger value, so overlapping particles do not add up: 0.6 over 0.4
        // gives 0.6, not 1.0. MakeMrtBlend() gives the first target the same mode.
        SetBlend( wrap, kel::kBlendOne, kel::kBlendOne, kel::kBlendOne, kel::kBlendOne, kel::kBlendMax );
        m_vertices->render( kel::kQuads, 0, -1, 0 );
    }
    endOffscreen( m_gen, true );
}

void FluidDrawer::blur()
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const glutils::DebugMarker marker( wrap, "fluid blur" );
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // Turns the sub-pixel offset from texels into clip units, where the image is 2 wide: 0.5 in an
    // image 512 wide gives 2 * 0.5 / 512 = 1/512. Without a device or a width there is no shift.
    const float d = device && m_blur.getWidth() > 0
                        ? 2.0f * device->GetSubPixelOffset() / float( m_blur.getWidth() )
                        : 0.0f;
    beginOffscreen( m_blur, true,
                    math::matrix::Ortho( -1.0f - d, 1.0f - d, -1.0f - d, 1.0f - d, -1.0f, 1.0f ) );
    wrap.colorMask( true, true, true, true );
    wrap.enable_from_enum( zon::BLEND, false );
    wrap.blendFunc( zon::ONE, zon::ZERO );
    wrap.color( kWhite );
    {
        Constants constants( s_res.blur );
        constants.modelviewProjection( wrap );
    }
    BindTexture( m_gen.getColourTexture(), 0 );
    wrap.drawQuad();
    endOffscreen( m_blur, true );
    UnbindUnits( 0 );
}

void FluidDrawer::haze()
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const glutils::DebugMarker marker( wrap, "screen haze feedback" );
    glutils::OffscreenBits& target = m_haze[m_hazeIndex];
    beginOffscreen( target, true, math::matrix::Ortho( -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f ) );
    wrap.colorMask( true, true, true, true );
    wrap.enable_from_enum( zon::BLEND, false );
    wrap.blendFunc( zon::ONE, zon::ZERO );
    wrap.color( kWhite );
    BindTexture( m_gen.getColourTexture(), 0 );
    BindTexture( m_velocity.getColourTexture(), 1 );
    // The result of the previous call, which lets the haze carry over. It has to be a second
    // image, because a target cannot be sampled while it is drawn into.
    BindTexture( m_haze[1 - m_hazeIndex].getColourTexture(), 2 );
    {
        Constants constants( s_res.hazeFeedback );
        constants.modelviewProjection( wrap );
        const math::v4 feedback{ m_hazeFeedback * 0.5f, 0.0f, 0.0f, 0.0f };
        constants.pixel( "_Param0", &feedback, int( sizeof( feedback ) ) );
    }
    wrap.drawQuad();

    if ( !m_effects.empty() )
    {
        wrap.enable_from_enum( zon::BLEND, true );
        // Red is masked off, so the effects leave that channel of the feedback result alone. Green
        // and blue are blended by the effect's alpha, while alpha itself adds up where effects
        // overlap.
        wrap.colorMask( false, true, true, true );
        SetBlend( wrap, kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendOne, kel::kBlendOne );
        const float w = m_worldWidth;
        const float h = m_worldHeight;
        for ( const DistortionEffect& effect : m_effects )
        {
            // Read from the last transform back: the quad grows to effect.scale, moves to its
            // place relative to the world's centre, then shrinks from world units to clip space.
            // With w = 800, origin 0 and position 600, the centre lands at (600 - 400) * 2 / 800 =
            // 0.5.
            wrap.matrixMode( zon::MODELVIEW );
            wrap.loadIdentity();
            wrap.scale( 2.0f / w, 2.0f / h, 0.0f );
            wrap.translate( effect.position.x - w / 2.0f - m_worldOrigin.x,
                            effect.position.y - h / 2.0f - m_worldOrigin.y, 0.0f );
            wrap.scale( effect.scale, effect.scale, 0.0f );
            {
                Constants constants( s_res.distortionEffect );
                constants.modelviewProjection( wrap );
                const math::v4 params{ effect.param1, effect.param2, 0.0f, 0.0f };
                constants.pixel( "_Param0", &params, int( sizeof( params ) ) );
            }
            wrap.drawQuad();
        }
        // The queue serves one call; kept, the effects would be drawn again into an image that
        // also feeds back into itself.
        m_effects.clear();
    }
    endOffscreen( target, true );
    UnbindUnits( 2 );
}

// Redraws the blurred image over the world rectangle with the velocity and the lattice tables as
// further inputs. x and y are ignored: the position comes from m_worldOrigin, the size from the
// parameters.
void FluidDrawer::resample( [[maybe_unused]] float x, [[maybe_unused]] float y, float width, float height )
{
    zon::GlWrap* wrapPointer = zon::GlWrap::_context;
    if ( wrapPointer == nullptr )
        return;
    zon::GlWrap& wrap = *wrapPointer;
    const glutils::DebugMarker marker( wrap, "fluid resample" );
    beginOffscreen( m_resample, false, math::matrix::IDENTITY );
    wrap.colorMask( true, true, true, true );
    // Without the clear, texels the quad does not cover keep what an earlier call left there.
    if ( m_clearResample )
    {
        wrap.clearColor( 0.0f, 0.0f, 0.0f, 0.0f );
        wrap.clear( zon::COLOR_BUFFER_BIT );
    }
    wrap.enable_from_enum( zon::BLEND, false );
    wrap.blendFunc( zon::ONE, zon::ZERO );
    MapQuad( wrap, m_worldOrigin.x + width / 2.0f, m_worldOrigin.y + height / 2.0f, width / 2.0f,
             height / 2.0f );
    wrap.color( kWhite );
    BindTexture( m_blur.getColourTexture(), 0 );
    BindTexture( m_velocity.getColourTexture(), 1 );
    // Corner table i of LatticeBytes() goes to unit 2 + i, so the tables cannot be reordered on
    // one side only.
    for ( int i = 0; i < 3; ++i )
        BindTexture( s_res.lattice[i], 2 + i );
    {
        Constants constants( s_res.resample );
        constants.modelviewProjection( wrap );
    }
    wrap.drawQuad();
    SetOverBlend( wrap );
    wrap.colorMask( true, true, true, false );
    endOffscreen( m_resample, false );
    UnbindUnits( 4 );
}

void FluidDrawer::drawStream( [[maybe_unused]] float x, [[maybe_unused]] float y, float width, float height )
{
    zon::GlWrap* wrapPointer = zon::GlWrap::_context;
    if ( wrapPointer == nullptr )
        return;
    zon::GlWrap& wrap = *wrapPointer;
    // Taken before MapQuad() changes the model-view; read later, m00 and m11 would include the
    // quad's half size.
    const math::matrix camera = ModelviewProjection( wrap, zon::MATRIX_PLAIN );
    const glutils::DebugMarker marker( wrap, "fluid stream" );
    beginOffscreen( m_stream, false, math::matrix::IDENTITY );
    wrap.colorMask( true, true, true, true );
    wrap.enable_from_enum( zon::BLEND, false );
    wrap.blendFunc( zon::ONE, zon::ZERO );
    MapQuad( wrap, m_worldOrigin.x + width / 2.0f, m_worldOrigin.y + height / 2.0f, width / 2.0f,
             height / 2.0f );
    wrap.color( kWhite );
    {
        Constants constants( s_res.stream );
        // Two vectors are read from one address, so rows 4 and 5, both derived from the thickness
        // settings, have to stay next to each other.
        constants.pixel( "_StreamShapeParam", &m_frameConstants[4], int( 2 * sizeof( math::v4 ) ) );
        BindTexture( m_resample.getColourTexture(), 0 );
        BindTexture( m_velocity.getColourTexture(), 1 );
        const math::v4 scale = CameraScale( camera );
        constants.pixel( "_Proj2", &scale, int( sizeof( scale ) ) );
        const ProjRows proj = MirroredProj( m_frameConstants );
        constants.vertex( "_Proj", proj.rows, int( sizeof( proj.rows ) ) );
    }
    wrap.drawQuad();
    SetOverBlend( wrap );
    wrap.colorMask( true, true, true, true );
    endOffscreen( m_stream, false );
    UnbindUnits( 1 );
}

void FluidDrawer::finalizeFluid()
{
    zon::GlWrap* wrapPointer = zon::GlWrap::_context;
    if ( wrapPointer == nullptr )
        return;
    zon::GlWrap& wrap = *wrapPointer;
    const glutils::DebugMarker marker( wrap, "fluid final shading" );
    const math::matrix camera = ModelviewProjection( wrap, zon::MATRIX_PLAIN );
    const zon::Viewport& window = zon::Window::_instance.getArea();
    // The image takes the window's size on each call, and does so before it is bound as the
    // target.
    m_final.resize( window.width, window.height );
    beginOffscreen( m_final, true, math::matrix::Ortho( -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f ) );
    wrap.color( kWhite );
    wrap.blendFunc( zon::ONE, zon::ZERO );
    wrap.colorMask( true, true, true, true );
    wrap.pushAttrib();
    wrap.enable_default_texture( 1.0f );
    wrap.enable_from_enum( zon::BLEND, true );
    DisableExtras( wrap );
    PushScreenMatrices( wrap, math::matrix::Ortho( -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f ) );
    {
        // Only type 1 selects the mercury program; other values use the first one.
        const bool mercury = m_finalShaderType == 1;
        Constants constants( s_res.final[mercury ? 1 : 0] );
        if ( constants.hasPixelConstants() )
        {
            constants.pixel( "_Param0", m_colours[0], int( sizeof( m_colours[0] ) ) );
            // Reads on from m_colours[1] into the rows after it, up to m_colours[4] for mercury
            // and m_colours[2] otherwise. The rows have to stay contiguous and one vector wide.
            constants.pixel( "_Param1", m_colours[1], int( ( mercury ? 4 : 2 ) * sizeof( math::v4 ) ) );
            const math::v4 scale = CameraScale( camera );
            constants.pixel( "_Proj2", &scale, int( sizeof( scale ) ) );
        }
        BindTexture( m_resample.getColourTexture(), 0 );
        BindTexture( m_stream.getColourTexture(), 1 );
        BindTexture( s_res.tooningRamp, 2 );
        math::v4 proj[4] = { m_frameConstants[0], m_frameConstants[1], m_frameConstants[2],
                             m_frameConstants[3] };
        // Unlike MirroredProj(), this mirrors y in all four rows and swaps none: K0 and K1 go from
        // 0 and 1 to 1 and 0, and a range of 0.25 to 1.0 becomes 0.75 to 0.0.
        if ( RenderTargetFlip() > 0.0f )
            for ( math::v4& k : proj )
                k.y = 1.0f - k.y;
        constants.vertex( "_Proj", proj, int( sizeof( proj ) ) );
    }
    wrap.drawQuad();
    PopScreenMatrices( wrap );
    wrap.popAttrib();
    // Set after popAttrib() so that the restored attributes do not override the blend and mask.
    SetOverBlend( wrap );
    wrap.colorMask( true, true, true, false );
    endOffscreen( m_final, true );
    UnbindUnits( 1 );
}

// Blends the final image over the current target. No attributes are pushed, so the blend and
// capability settings made here remain after the call.
void FluidDrawer::renderBack( [[maybe_unused]] TrivialFluidManager& manager, float depth )
{
    zon::GlWrap* wrapPointer = zon::GlWrap::_context;
    if ( wrapPointer == nullptr )
        return;
    zon::GlWrap& wrap = *wrapPointer;
    const float h = RenderTargetFlip();
    const glutils::DebugMarker marker( wrap, "fluid offscreen back" );
    wrap.enable_from_enum( zon::BLEND, true );
    SetBlend( wrap, kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendSrcAlpha,
              kel::kBlendInvSrcAlpha );
    wrap.enable_default_texture( 1.0f );
    // DisableExtras() would also turn the depth test off. Left as the caller set it, the test can
    // still compare the quad at the given depth.
    wrap.enable_from_enum( kCapAlphaTest, false );
    wrap.enable_from_enum( kCap260, false );
    wrap.enable_from_enum( kCap265, false );
    // h = 1 puts the bottom edge at 1 and the top at -1, which turns the image over; h = -1 gives
    // the upright mapping.
    PushScreenMatrices( wrap, math::matrix::Ortho( -1.0f, 1.0f, h, -h, -1.0f, 1.0f ) );
    wrap.translate( 0.0f, 0.0f, -depth );
    {
        Constants constants( s_res.back );
        constants.modelviewProjection( wrap );
    }
    BindTexture( m_final.getColourTexture(), 0 );
    wrap.drawQuad();
    UnbindUnits( 0 );
    PopScreenMatrices( wrap );
}

void FluidDrawer::renderGlow( const common::StrongHandle<zon::TextureObject>& texture )
{
    zon::GlWrap* wrapPointer = zon::GlWrap::_context;
    if ( wrapPointer == nullptr )
        return;
    zon::GlWrap& wrap = *wrapPointer;
    wrap.pushAttrib();
    // Only alpha is written, and it is summed: 0.25 over a stored 0.5 gives 0.75. The target's
    // colour stays as it was.
    wrap.colorMask( false, false, false, true );
    SetBlend( wrap, kel::kBlendOne, kel::kBlendOne, kel::kBlendOne, kel::kBlendOne );
    wrap.enable_default_texture( 1.0f );
    wrap.enable_from_enum( zon::BLEND, true );
    DisableExtras( wrap );
    PushMatrix( wrap, zon::MODELVIEW );
    wrap.loadIdentity();
    MapQuad( wrap, m_worldWidth / 2.0f, m_worldHeight / 2.0f, m_worldWidth / 2.0f, m_worldHeight / 2.0f );
    {
        Constants constants( s_res.glow );
        constants.pixel( "_StreamShapeParam", &m_frameConstants[4], int( 2 * sizeof( math::v4 ) ) );
        BindTexture( m_blur.getColourTexture(), 0 );
        BindTexture( texture, 1 );
        BindTexture( m_stream.getColourTexture(), 2 );
        // Rows 0 to 3 go in unmirrored, while the other passes that write "_Proj" adjust y first.
        constants.vertex( "_Proj", m_frameConstants, int( 4 * sizeof( math::v4 ) ) );
    }
    wrap.drawQuad();
    UnbindUnits( 2 );
    PopMatrix( wrap, zon::MODELVIEW );
    wrap.popAttrib();
    SetOverBlend( wrap );
    wrap.colorMask( true, true, true, false );
}

void FluidDrawer::renderScreenHaze( const common::StrongHandle<zon::TextureObject>& texture )
{
    zon::GlWrap* wrapPointer = zon::GlWrap::_context;
    if ( wrapPointer == nullptr )
        return;
    zon::GlWrap& wrap = *wrapPointer;
    const glutils::DebugMarker marker( wrap, "screen haze" );
    wrap.pushAttrib();
    wrap.colorMask( true, true, true, true );
    SetBlend( wrap, kel::kBlendOne, kel::kBlendZero, kel::kBlendZero, kel::kBlendZero );
    // Turns blending off, so the quad replaces the target's colour and alpha and the factors set
    // above do not apply to it.
    SetDefaultState( wrap );
    wrap.color( { m_hazeStrength, 0.0f, 0.0f, 0.0f } );
    {
        Constants constants( s_res.screenHaze );
        BindTexture( texture, 0 );
        BindTexture( m_haze[m_hazeIndex].getColourTexture(), 1 );
        const math::v4 strength{ m_hazeStrength, 0.0f, 0.0f, 0.0f };
        constants.pixel( "_Param0", &strength, int( sizeof( strength ) ) );
        const ProjRows proj = MirroredProj( m_frameConstants );
        constants.vertex( "_Proj", proj.rows, int( sizeof( proj.rows ) ) );
    }
    wrap.drawQuad();
    UnbindUnits( 1 );
    wrap.popAttrib();
    wrap.colorMask( true, true, true, false );
}

} // namespace fluidtest
