/*
 * Draws the wall distance field with two textured layers and prepares the stones texture of each.
 * The field is filled between beginOffscreen and endOffscreen, then generate processes it and lets
 * go of it. Independently, renderDistanceField advances each layer by one stage per call: draw it
 * to a target, wait, then read the pixels back and replace them with computed stones. The graphics
 * context is needed throughout, and without one the drawing steps are skipped.
 */
#include "liquid/Stage.h"

#include "graphics/GfxContext.h"
#include "render/zon/DefaultShader.h"
#include "render/zon/GlMatricies.h"
#include "terrain/Stones.h"

#include <vector>

namespace fluidtest
{

namespace
{

constexpr int kTexelBytes = 4;
constexpr int kWrap = 0;
constexpr int kPoint = 1;
// Fixed-function tests switched off while a layer is drawn, besides blending and alpha test.
constexpr int kDisabledTests[] = { 260, 265 };

void SetPointWrap( zon::TextureObject& texture )
{
    texture.texParameter( zon::TextureObject::PARAM_MIN_FILTER, kPoint );
    texture.texParameter( zon::TextureObject::PARAM_MAG_FILTER, kPoint );
    texture.texParameter( zon::TextureObject::PARAM_ADDRESS_U, kWrap );
    texture.texParameter( zon::TextureObject::PARAM_ADDRESS_V, kWrap );
}

// Draws texture over the whole bound target with the default program.
void DrawFullTarget( zon::GlWrap& wrap, zon::Texture2DObject& texture )
{
    wrap.clearColor( 0, 0, 0, 0 );
    wrap.clear( zon::COLOR_BUFFER_BIT );
    wrap.color( { 1, 1, 1, 1 } );
    wrap.colorMask( true, true, true, false );
    // Pairs with popAttrib at the end; the enables and disables between them are undone there.
    wrap.pushAttrib();
    wrap.matrixMode( zon::PROJECTION );
    wrap.pushMatrix();
    wrap.loadIdentity();
    wrap.matrixMode( zon::MODELVIEW );
    wrap.pushMatrix();
    wrap.loadIdentity();
    wrap.enable( zon::TEXTURE_2D );
    wrap.disable( zon::BLEND );
    wrap.disable( zon::ALPHA_TEST );
    for ( int test : kDisabledTests )
        wrap.disable( test );
    texture.bind( wrap );
    // Without a default program the target is only cleared, but the state below is still restored.
    if ( zon::DefaultShader* shader = wrap.getDefaultShader() )
    {
        shader->beginVert();
        shader->beginFrag();
        shader->begin();
        wrap.drawQuad();
        shader->endFrag();
        shader->endVert();
    }
    texture.unbind( wrap );
    // popMatrix acts on the stack selected by matrixMode, so each pop selects its own stack first.
    wrap.matrixMode( zon::MODELVIEW );
    wrap.popMatrix();
    wrap.matrixMode( zon::PROJECTION );
    wrap.popMatrix();
    wrap.matrixMode( zon::MODELVIEW );
    wrap.popAttrib();
}

} // namespace

Stage::Stage( const math::v2& pos, const math::v2& size, const common::StrongHandle<zon::VramManager>& vram )
    : m_shader( new stage_internal::LayeredWallsFragShader( vram ) ), m_pos( pos ), m_size( size ),
      m_vram( vram )
{
    m_shaderLoaded = m_shader->load( "LayeredWalls.fpo" ); // a failure is reported by the load
}

Stage::~Stage() = default;

// The field must not be null. Its handle is kept so that endOffscreen and generate act on the same
// field.
void Stage::beginOffscreen( const common::StrongHandle<MappedOffscreenDistanceField>& field )
{
    m_field = field;
    m_field->beginOffscreenMapped();
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    // A clear obeys the colour mask, so alpha writes must be on for alpha to become 0. They go off
    // again afterwards, so that drawing into the field changes colour only.
    wrap->colorMask( true, true, true, true );
    wrap->clearColor( 0, 0, 0, 0 );
    wrap->clear( zon::COLOR_BUFFER_BIT );
    wrap->colorMask( true, true, true, false );
}

bool Stage::endOffscreen()
{
    // The handle is kept here because generate still needs it.
    if ( !m_field )
        return false;
    m_field->endOffscreen();
    return true;
}

bool Stage::generate()
{
    if ( !m_field )
        return false;
    m_field->generate();
    // Dropping the handle makes further calls to endOffscreen and generate return false until the
    // next beginOffscreen.
    m_field = nullptr;
    return true;
}

void Stage::setWallLayerTexture( int layer, const common::StrongHandle<zon::Texture2DObject>& texture )
{
    if ( layer < 0 || layer >= kLayerCount )
        return;
    m_layerTexture[layer] = texture;
    // Restarts the layer's sequence even if it was done, also when the same texture is set again.
    // With a null texture calculateStones passes the layer over.
    m_layerState[layer] = LAYER_SET;
}

// Moves each layer at most one stage per call, so stones are ready on the third call at the
// earliest: draw, wait, upload. A stage that fails leaves the state as it was and is tried again
// on the next call.
void Stage::calculateStones()
{
    for ( int layer = 0; layer < kLayerCount; ++layer )
    {
        if ( !m_layerTexture[layer] )
            continue;
        switch ( m_layerState[layer] )
        {
        case LAYER_SET:
            if ( renderLayer( layer ) )
                m_layerState[layer] = LAYER_READ_REQUESTED;
            break;
        case LAYER_READ_REQUESTED:
            // Does no work: it puts a whole call between requesting the read and first mapping the
            // buffer.
            m_layerState[layer] = LAYER_WAITING;
            break;
        case LAYER_WAITING:
            if ( uploadStones( layer ) )
                m_layerState[layer] = LAYER_DONE;
            break;
        default:
            break;
        }
    }
}

bool Stage::renderLayer( int layer )
{
    zon::Texture2DObject& texture = *m_layerTexture[layer];
    const int width = int( texture.getWidth() );
    const int height = int( texture.getHeight() );
    zon::GlWrap* wrap = zon::GlWrap::_context;
    glutils::OffscreenBits& target = m_stonesTarget[layer];
    // The order matters: the colour texture is asked for only after init has succeeded with a
    // valid size.
    if ( wrap == nullptr || width < 1 || height < 1 ||
         !target.init( zon::DefaultVramManager::Get(), "stones", width, height, false, true, false, 0 ) ||
         !target.getColourTexture() )
        return false;
    SetPointWrap( *target.getColourTexture() );
    // Kept per layer, because uploadStones maps this buffer in a later call.
    m_stonesReadback[layer] = target.createPixelPackBufferRef();
    target.begin( nullptr, nullptr );
    DrawFullTarget( *wrap, texture );
    target.read( m_stonesReadback[layer] );
    target.end();
    return true;
}

bool Stage::uploadStones( int layer )
{
    glutils::OffscreenBits& target = m_stonesTarget[layer];
    const int width = target.getWidth();
    const int height = target.getHeight();
    const common::StrongHandle<glutils::OffscreenBits::PixelBuffer>& readback = m_stonesReadback[layer];
    if ( !readback || !readback->getBuffer() )
        return false;
    kel::GfxDeviceContext_c& context = kel::GfxContext_c::Get()->GetDeviceContext();
    // Four bytes per texel, rows tightly packed: a 256 x 128 layer maps 131072 bytes.
    const auto* pixels = static_cast<const uint8_t*>(
        context.Map( readback->getBuffer(), kel::kMapRead, 0, width * height * kTexelBytes ) );
    if ( pixels == nullptr )
        return false;
    // The buffer is mapped for reading only, so the result goes to separate memory.
    std::vector<uint8_t> stones( std::size_t( width ) * std::size_t( height ) * kTexelBytes );
    ComputeStones( pixels, width, height, stones.data() );
    // Unmapped only after ComputeStones, as pixels is valid no longer than the mapping.
    context.Unmap( readback->getBuffer() );
    zon::Texture2DObject& colour = *target.getColourTexture();
    // Overwrites the texture that renderLayer drew into. Until this happens, renderDistanceField
    // binds the plain copy of the layer.
    colour.texImage2D( 0, unsigned( width ), unsigned( height ), colour.getFormatCode(), colour.getTypeCode(),
                       stones.data() );
    return true;
}

void Stage::renderDistanceField( MappedOffscreenDistanceField& field )
{
    // Runs before the early return, so layers progress even when the shader failed to load.
    calculateStones();
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !m_shaderLoaded || wrap == nullptr )
        return;
    const auto row = []( int k )
    {
        const float* c = g_LayeredWallsColor[k];
        return math::v4{ c[0], c[1], c[2], c[3] };
    };
    // Column k of the transposed matrix is colour k.
    m_shader->Param0.set( math::matrix( row( 0 ), row( 1 ), row( 2 ), row( 3 ) ) );
    m_shader->WallTex.set( field.offscreenTarget().getColourTexture() );
    m_shader->LayerTex0.set( m_stonesTarget[0].getColourTexture() );
    m_shader->LayerTex1.set( m_stonesTarget[1].getColourTexture() );
    m_shader->WallTex.enableTex();
    m_shader->LayerTex0.enableTex();
    m_shader->LayerTex1.enableTex();
    // The shader stays active around the field's own draw call, which supplies the geometry.
    m_shader->begin( *wrap );
    field.drawOffscreenMapped();
    m_shader->end();
}

} // namespace fluidtest
