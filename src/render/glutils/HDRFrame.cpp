// The HDR post-process's GPU side: programs, targets and the passes of a frame.

#include "core/common/StrId.h"
#include "core/maths/Rand1.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "graphics/ShaderProgram.h"
#include "render/glutils/DebugMarker.h"
#include "render/glutils/HDR.h"
#include "render/glutils/HDRShaders.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/zon/CgShader.h"
#include "render/zon/FrameBufferObject.h"
#include "render/zon/GlWrap.h"

#include <algorithm>
#include <vector>

namespace glutils
{

namespace
{

using TextureHandle = common::StrongHandle<zon::Texture2DObject>;

// Colour targets of four halves, which hold values above 1.
constexpr int kTargetTypeCode = zon::TextureObject::TYPE_HALF;
// Width and height of the noise texture that init() fills once and toneMap() samples with a new
// jitter on each draw.
constexpr int kNoiseSize = 32;

// A colour texture with the frame buffer object that renders into it.
struct Target
{
    // This handle keeps the texture alive, since the attachment made in make() gets only a weak
    // handle. Members are destroyed in reverse order, so the frame buffer handle is released
    // before the texture it renders into.
    TextureHandle texture;
    common::StrongHandle<zon::FrameBufferObject> frameBuffer;
    // The clamped size, which RenderInto() uses for the viewport and scissor.
    int width = 0;
    int height = 0;

    // Replaces both objects with new ones, so calling it again on a live target resizes it. When
    // the allocation fails it returns false with nothing attached, and makeTargets() then switches
    // the effect off through ready.
    bool make( const common::StrongHandle<zon::VramManager>& manager, int w, int h )
    {
        // Halving can reach zero: a frame height of 1 asks for 1 / 2 = 0 rows in the half target,
        // which becomes 1 here.
        width = std::max( w, 1 );
        height = std::max( h, 1 );
        texture = TextureHandle( new zon::Texture2DObject( manager ) );
        frameBuffer = common::StrongHandle<zon::FrameBufferObject>( new zon::FrameBufferObject );
        if ( !texture->allocBuffer2D( unsigned( width ), unsigned( height ), 17, 1, kTargetTypeCode, 1,
                                      zon::TextureObject::ALLOC_COLOUR_TARGET ) )
            return false;
        frameBuffer->attachTexture( zon::FrameBufferObject::COLOR_ATTACHMENT0,
                                    common::WeakHandle<zon::Texture2DObject>( texture.get() ) );
        return true;
    }
};

// One program: generated vertex and fragment stages loaded by name. Textures go through the
// fragment stage's holders; constants are written by name into the bound program's blocks.
template <class Vertex, class Fragment> class Pass
{
public:
    // Succeeds only if both stages load and the device returns a program for the pair. The stages
    // come first because the program is looked up by their shaders. After a failure the pass must
    // not be drawn; init() ensures this by leaving ready false.
    bool load( const common::StrongHandle<zon::VramManager>& manager, const char* vertex,
               const char* fragment )
    {
        m_vertex = common::StrongHandle<Vertex>( new Vertex( manager ) );
        m_fragment = common::StrongHandle<Fragment>( new Fragment( manager ) );
        if ( !m_vertex->load( vertex ) || !m_fragment->load( fragment ) )
            return false;
        m_program =
            kel::GfxDevice_c::Get()->GetShaderProgram( m_vertex->getShader(), m_fragment->getShader() );
        return m_program != nullptr;
    }

    Fragment& fragment() { return *m_fragment; }

    // Binds the program with identity matrices and reserves its blocks for the writes.
    void begin()
    {
        kel::GfxContext_c* context = kel::GfxContext_c::Get();
        context->BindShaderProgram( m_program );
        // The blocks are reserved anew for each draw and the pointers are null before the first
        // begin(), so the order is begin(), then the constants, then draw(). A pass drawn several
        // times, such as accGlare, repeats the whole sequence.
        m_vertexBlock = &context->ReserveVertexConstants( -1, -1 );
        m_pixelBlock = &context->ReservePixelConstants( -1, -1 );
        vertexConstant( "_ModelviewProjection", math::matrix::IDENTITY );
    }
    template <class T> void vertexConstant( const char* name, const T& value )
    {
        write( *m_vertexBlock, name, value );
    }
    template <class T> void constant( const char* name, const T& value )
    {
        write( *m_pixelBlock, name, value );
    }
    // Binds the fragment stage's textures, commits the constants and draws the full-screen quad.
    void draw( zon::GlWrap& wrap )
    {
        // Textures have to be set on the fragment stage before this point, and constants written
        // before the commits below. Only the fragment stage is begun; the vertex stage gets its
        // values through its block alone.
        m_fragment->begin( wrap );
        m_vertexBlock->Commit();
        m_pixelBlock->Commit();
        wrap.drawQuad();
        m_fragment->end();
    }

private:
    template <class T> static void write( kel::ConstantBuffer_c& block, const char* name, const T& value )
    {
        // Copies the raw bytes of value, so T decides how much is written: an int or float writes
        // 4 bytes, a v2 of two floats 8. Pass the exact type the program declares, as no
        // conversion takes place.
        block.Set( block.GetIndex( kel::MakeStrId( name ) ), &value, int( sizeof( T ) ) );
    }

    common::StrongHandle<Vertex> m_vertex;
    common::StrongHandle<Fragment> m_fragment;
    kel::IntrusivePtr_c<kel::ShaderProgram_c> m_program;
    kel::ConstantBuffer_c* m_vertexBlock = nullptr;
    kel::ConstantBuffer_c* m_pixelBlock = nullptr;
};

// A fragment stage loaded for its program file alone.
template <class Fragment>
bool LoadStage( const common::StrongHandle<zon::VramManager>& manager, const char* name,
                common::StrongHandle<Fragment>& stage )
{
    // The handle is replaced even when the load fails, so a non-null stage doesn't mean a loaded
    // one; the return value tells.
    stage = common::StrongHandle<Fragment>( new Fragment( manager ) );
    return stage->load( name );
}

// Makes target the device's render target with a full viewport and scissor.
void RenderInto( zon::GlWrap& wrap, const Target& target )
{
    // The target is set on both the wrapper and the device, so that getCurrentFBO() and the
    // device's real target agree. The viewport has to follow each switch because the glare targets
    // differ in size.
    wrap.bindFBO( target.frameBuffer );
    kel::GfxContext_c::Get()->BindFrameBuffer( target.frameBuffer->GetKELFrameBuffer() );
    wrap.viewport( 0, 0, target.width, target.height );
    wrap.scissor( 0, 0, target.width, target.height );
}

// Rebinds the frame buffer object the wrapper holds now (none: the window).
void RenderIntoCurrent( zon::GlWrap& wrap )
{
    // Used after the wrapper's own binding has been restored, to bring the device back in line
    // with it. The viewport is left alone, so toneMap() sets its own.
    zon::FrameBufferObject* current = wrap.getCurrentFBO();
    kel::GfxContext_c::Get()->BindFrameBuffer( current != nullptr ? current->GetKELFrameBuffer() : nullptr );
}

} // namespace

// Everything that needs a graphics device, kept behind a pointer so that the header needs no
// graphics types. The managers are declared first and so are destroyed after the targets and
// programs created with them.
struct HDR::Resources
{
    common::StrongHandle<zon::VramManager> temp;
    common::StrongHandle<zon::VramManager> defaults;
    Target frame;
    // Between frame and glareSource: already as narrow as the glare but half as high as the frame,
    // so the bright parts are shrunk in two steps.
    Target half;
    Target glareSource;
    // Horizontal blur results per level. Level 0 has a second use: makeGlare() sums all levels
    // into it, and toneMap() reads the glare from there.
    Target blurX[kMaxGlareLevels];
    Target blurY[kMaxGlareLevels];
    TextureHandle noise;
    Pass<zon::CgVertexShader, hdr_internal::CopyFragShader> copy;
    Pass<zon::CgVertexShader, hdr_internal::GlareSourcePreFragShader> glareSourcePre;
    Pass<zon::CgVertexShader, hdr_internal::GlareSourceFragShader> glareSourcePass;
    Pass<hdr_internal::GaussianVertShader, hdr_internal::GaussianFragShader> gaussian;
    Pass<zon::CgVertexShader, hdr_internal::AccGlareFragShader> accGlare;
    Pass<zon::CgVertexShader, hdr_internal::ToneApplyDisplayFragShader> toneApplyDisplay;
    // Loaded with the others; no pass draws with them.
    common::StrongHandle<hdr_internal::GlareSourceNoToneFragShader> glareSourceNoTone;
    // These stages still count towards ready, so a program file here that fails to load turns off
    // the whole effect, just as one used for drawing does.
    common::StrongHandle<hdr_internal::ApplyDisplayFragShader> applyDisplay;
    common::StrongHandle<hdr_internal::DoubleGaussianFragShader> doubleGaussian;
    common::StrongHandle<hdr_internal::GaussBloomAndBlurFragShader> gaussBloomAndBlur;
    common::StrongHandle<hdr_internal::BlurAccFragShader> blurAcc;
    common::StrongHandle<hdr_internal::BloomConeFragShader> bloomCone;
    common::StrongHandle<zon::FrameBufferObject> saved; // bound before beginFrame
    bool ready = false;                                 // every program loaded
};

HDR::HDR()
{
    // Fills the weights from the default parameters, so the weight getters have values before
    // init() is called.
    updateWeights();
}

// Defined here because destroying the unique_ptr needs the complete Resources type, which the
// header only declares.
HDR::~HDR() = default;

void HDR::init( int width, int height )
{
    m_initialised = true;
    m_frameWidth = width;
    m_frameHeight = height;
    m_aspect = height != 0 ? float( width ) / float( height ) : 1.0f;
    // All three are needed: the device makes programs, the context binds them and the wrapper
    // draws. If one is missing, m_gl isn't created and beginFrame() and endFrame() do nothing.
    if ( kel::GfxDevice_c::Get() != nullptr && kel::GfxContext_c::Get() != nullptr && zon::GlWrap::_context )
    {
        m_gl = std::make_unique<Resources>();
        m_gl->temp = zon::VramManager::Create( "Temp" );
        m_gl->defaults = zon::DefaultVramManager::Get();
        const common::StrongHandle<zon::VramManager>& manager = m_gl->defaults;
        const char* quad = "lib/zon/default.vpo";
        // The chain stops at the first failure, leaving ready false and the later stages unloaded.
        // Nothing else sets ready to true, so only another init() can bring the effect back.
        m_gl->ready =
            m_gl->copy.load( manager, quad, "lib/glutils/Copy.fpo" ) &&
            m_gl->glareSourcePre.load( manager, quad, "lib/glutils/GlareSourcePre.fpo" ) &&
            m_gl->glareSourcePass.load( manager, quad, "lib/glutils/GlareSource.fpo" ) &&
            m_gl->gaussian.load( manager, "lib/glutils/Gaussian.vpo", "lib/glutils/Gaussian.fpo" ) &&
            m_gl->accGlare.load( manager, quad, "lib/glutils/AccGlare.fpo" ) &&
            m_gl->toneApplyDisplay.load( manager, quad, "lib/glutils/ToneApplyDisplay.fpo" ) &&
            LoadStage( manager, "lib/glutils/GlareSourceNoTone.fpo", m_gl->glareSourceNoTone ) &&
            LoadStage( manager, "lib/glutils/ApplyDisplay.fpo", m_gl->applyDisplay ) &&
            LoadStage( manager, "lib/glutils/DoubleGaussian.fpo", m_gl->doubleGaussian ) &&
            LoadStage( manager, "lib/glutils/GaussBloomAndBlur.fpo", m_gl->gaussBloomAndBlur ) &&
            LoadStage( manager, "lib/glutils/BlurAcc.fpo", m_gl->blurAcc ) &&
            LoadStage( manager, "lib/glutils/BloomCone.fpo", m_gl->bloomCone );
        m_gl->noise = TextureHandle( new zon::Texture2DObject( manager ) );
        CreateNoiseTexture1( m_gl->noise, kNoiseSize, kNoiseSize );
    }
    // Comes after m_gl is set up, since makeTargets() returns at once without it, and runs without
    // a device too, so that the sizes and weights match the new frame.
    rebuildBuffers();
}

void HDR::makeTargets()
{
    if ( !m_gl )
        return;
    const common::StrongHandle<zon::VramManager>& manager = m_gl->defaults;
    // For a 1920 x 1080 frame and 256 x 128 glare, the three targets are 1920 x 1080, 256 x 540
    // and 256 x 128.
    bool made = m_gl->frame.make( manager, m_frameWidth, m_frameHeight ) &&
                m_gl->half.make( manager, m_glareWidth, m_frameHeight / 2 ) &&
                m_gl->glareSource.make( manager, m_glareWidth, m_glareHeight );
    for ( int k = 0; k < kMaxGlareLevels; ++k )
    {
        // Each level halves both sides: 256 x 128, then 128 x 64, then 64 x 32. Once one target
        // fails the rest aren't made, but the loop still runs on to release the levels beyond the
        // count.
        if ( k < m_glareLevelCount )
            made = made && m_gl->blurX[k].make( manager, m_glareWidth >> k, m_glareHeight >> k ) &&
                   m_gl->blurY[k].make( manager, m_glareWidth >> k, m_glareHeight >> k );
        else
            m_gl->blurX[k] = m_gl->blurY[k] = Target{};
    }
    if ( !made )
        m_gl->ready = false;
}

void HDR::beginFrame()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    // endFrame() tests the same conditions, and its popFBO() must match the pushFBO() below. Don't
    // switch HDR on or off between the two calls, or the wrapper's stack of frame buffers loses
    // its balance.
    if ( !m_hdrOn || !m_gl || !m_gl->ready || wrap == nullptr )
        return;
    const DebugMarker marker( *wrap, "HDR::beginFrame" );
    m_gl->defaults->activate();
    wrap->pushFBO();
    RenderInto( *wrap, m_gl->frame );
    // The callback gets references to the members, so the values it sets already apply to this
    // frame's glare and tone map in endFrame().
    if ( m_autoExposure && m_exposureCallback )
        m_exposureCallback( m_luminance, m_exposure, m_whiteLevel );
}

void HDR::endFrame()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !m_hdrOn || !m_gl || !m_gl->ready || wrap == nullptr )
        return;
    const DebugMarker marker( *wrap, "HDR::endFrame" );
    wrap->pushAttrib();
    m_gl->temp->activate();
    wrap->popFBO();
    // Once popped, the frame buffer from before beginFrame() is current. It is held here because
    // the glare passes bind their own targets over it.
    m_gl->saved = common::StrongHandle<zon::FrameBufferObject>( wrap->getCurrentFBO() );
    // The passes draw full-screen quads that must replace what is in their target, so blending and
    // the depth and alpha tests are off. makeGlare() turns blending on just for its sum.
    wrap->disable( zon::BLEND );
    wrap->disable( zon::DEPTH_TEST );
    wrap->disable( zon::ALPHA_TEST );
    wrap->enable( zon::TEXTURE_2D );
    if ( m_glareOn )
    {
        makeGlareSource();
        makeGlare();
    }
    wrap->bindFBO( m_gl->saved );
    RenderIntoCurrent( *wrap );
    m_gl->saved = nullptr;
    toneMap();
    wrap->popAttrib();
    // Depth test and blending are left on for the caller whatever their state was before
    // endFrame(), so these come after popAttrib().
    wrap->enable( zon::DEPTH_TEST );
    wrap->enable( zon::BLEND );
}

void HDR::makeGlareSource()
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const DebugMarker marker( wrap, "HDR::get_glare_source" );
    // Both passes read from one target into the next with the same tone values.
    const auto start = [&]( auto& pass, const Target& from, const Target& to )
    {
        RenderInto( wrap, to );
        pass.begin();
        pass.fragment().TexSamp.set( from.texture );
        pass.constant( "_Threshold", m_glareThreshold );
        pass.constant( "_Exposure", m_exposure );
        // The reciprocal of the squared white level: 2 gives 0.25.
        pass.constant( "_WhiteSqrRcp", 1.0f / ( m_whiteLevel * m_whiteLevel ) );
    };
    start( m_gl->glareSourcePre, m_gl->frame, m_gl->half );
    m_gl->glareSourcePre.draw( wrap );

    auto& source = m_gl->glareSourcePass;
    start( source, m_gl->half, m_gl->glareSource );
    // Half a frame pixel in texture coordinates, for four samples placed diagonally around the
    // centre. At 1920 x 1080, dx is 1 / 3840 and dy is 1 / 2160.
    const float dx = 1.0f / ( 2.0f * float( std::max( m_frameWidth, 1 ) ) );
    const float dy = 1.0f / ( 2.0f * float( std::max( m_frameHeight, 1 ) ) );
    source.constant( "_Offset1", math::v3{ dx, dy, 0.0f } );
    source.constant( "_Offset2", math::v3{ -dx, dy, 0.0f } );
    source.constant( "_Offset3", math::v3{ dx, -dy, 0.0f } );
    source.constant( "_Offset4", math::v3{ -dx, -dy, 0.0f } );
    source.draw( wrap );
}

void HDR::makeGlare()
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const DebugMarker marker( wrap, "HDR::make_glare" );
    // Weights k: the red, green and blue taps k steps from each colour's centre.
    static const char* const s_weightNames[] = { "_Weights0", "_Weights1", "_Weights2", "_Weights3",
                                                 "_Weights4", "_Weights5", "_Weights6", "_Weights7" };
    math::v4 weights[8] = {};
    int filterSize = 0;
    for ( int colour = 0; colour < 3; ++colour )
    {
        const GaussianWeights& kernel = m_gaussian[colour];
        // The kernel is symmetric, so only the centre and one side are sent: 5 taps give half = 3
        // and weights 2, 3 and 4. The array holds 8 entries, so a kernel may have at most 16 taps.
        const int half = ( kernel.taps + 1 ) / 2;
        filterSize = std::max( filterSize, half );
        for ( int k = 0; k < half; ++k )
            ( &weights[k].x )[colour] = kernel.weights[half - 1 + k];
    }

    auto& gaussian = m_gl->gaussian;
    const auto blur = [&]( const Target& from, const Target& to, math::v2 offset )
    {
        RenderInto( wrap, to );
        gaussian.begin();
        gaussian.fragment().TexSamp.set( from.texture );
        for ( int k = 0; k < 8; ++k )
            gaussian.constant( s_weightNames[k], weights[k] );
        gaussian.constant( "_FilterSize0", filterSize );
        gaussian.constant( "_FilterSize", filterSize );
        gaussian.constant( "_Offset", offset );
        gaussian.vertexConstant( "_Offset", offset );
        gaussian.draw( wrap );
    };
    for ( int k = 0; k < m_glareLevelCount; ++k )
    {
        // One texel of level k, in texture coordinates: for a width of 256 and k = 2 the step is 4
        // / 256 = 1 / 64, and that level is 64 wide. Each level starts from glareSource, not from
        // the level before.
        const float step = float( 1 << k );
        blur( m_gl->glareSource, m_gl->blurX[k], { step / float( m_glareWidth ), 0.0f } );
        blur( m_gl->blurX[k], m_gl->blurY[k], { 0.0f, step / float( m_glareHeight ) } );
    }

    wrap.pushAttrib();
    wrap.enable( zon::BLEND );
    wrap.blendFunc( zon::ONE, zon::ONE );
    // blurX[0] is free for reuse once blurY[0] has been made from it, so the sum must follow the
    // whole blur loop. It needs the clear because every level is added to what is there.
    RenderInto( wrap, m_gl->blurX[0] );
    wrap.clearColor( 0.0f, 0.0f, 0.0f, 0.0f );
    wrap.clear( zon::COLOR_BUFFER_BIT );
    auto& acc = m_gl->accGlare;
    for ( int k = m_glareLevelCount - 1; k >= 0; --k )
    {
        acc.begin();
        acc.fragment().TexSamp.set( m_gl->blurY[k].texture );
        // The glare level is applied here, once per level: a weight of 0.5 at level 1.33 adds
        // 0.665 of that blur.
        acc.constant( "_Weight", m_levelWeights[k] * m_glareLevel );
        acc.draw( wrap );
    }
    wrap.popAttrib();
}

void HDR::toneMap()
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const DebugMarker marker( wrap, "HDR::tone_apply_display" );
    // The last glare pass left the viewport at the glare size, so without this the picture would
    // fill only a corner of the target.
    wrap.viewport( 0, 0, m_frameWidth, m_frameHeight );
    wrap.scissor( 0, 0, m_frameWidth, m_frameHeight );
    const TextureHandle& glare = m_gl->blurX[0].texture;
    if ( m_glareOnly )
    {
        m_gl->copy.begin();
        m_gl->copy.fragment().CopyTex.set( glare );
        m_gl->copy.draw( wrap );
        return;
    }
    // With a gamma of zero or below nothing is drawn, and the target keeps its contents. The
    // glare-only view above doesn't depend on gamma.
    if ( m_gamma <= 0.0f )
        return;
    auto& tone = m_gl->toneApplyDisplay;
    tone.begin();
    tone.fragment().Screen.set( m_gl->frame.texture );
    // With glare off, blurX[0] may still hold an earlier frame's sum, so a null handle is passed
    // instead.
    tone.fragment().Glare.set( m_glareOn ? glare : nullptr );
    tone.fragment().Noise.set( m_gl->noise );
    // Shifts the noise differently on each draw; the mapping takes -1 to 0 and 1 to 1.
    tone.constant( "_NoiseJitter",
                   math::v2{ ( math::Rand1() + 1.0f ) / 2.0f, ( math::Rand1() + 1.0f ) / 2.0f } );
    // Stays at 1 because makeGlare() has already multiplied the glare level into the sum.
    tone.constant( "_GlareWeight", 1.0f );
    tone.constant( "_Exposure", m_exposure );
    tone.constant( "_WhiteSqrRcp", 1.0f / ( m_whiteLevel * m_whiteLevel ) );
    tone.constant( "_Threshold", 0.0f );
    tone.constant( "_BlurRangeRcp", m_blur ? float( m_glareLevelCount ) : 0.0f );
    tone.constant( "_Dither", m_dither );
    tone.constant( "_Gamma", m_gamma );
    tone.draw( wrap );
}

} // namespace glutils
