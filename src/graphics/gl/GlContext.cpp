/*
 * Carries out the device context's calls in OpenGL and skips fixed-function changes the driver
 * already has. The constructor sends a known state and records it in shadows for blend, raster and
 * depth; later binds compare with the shadow, send the difference and update it. Constants are
 * only noted when bound, unless they go to a uniform buffer, and reach the program in
 * UploadConstants just before a draw. Read-backs need a pack buffer from BindPixelBuffer first.
 * The shadows hold only while no other code changes the same state in this OpenGL context.
 */
#include "graphics/gl/GlContext.h"

#include "graphics/GfxUtils.h"
#include "graphics/gl/GlBuffer.h"
#include "graphics/gl/GlCaps.h"
#include "graphics/gl/GlDepthStencilState.h"
#include "graphics/gl/GlFrameBuffer.h"
#include "graphics/gl/GlRasterState.h"
#include "graphics/gl/GlSamplerState.h"
#include "graphics/gl/GlTypes.h"
#include "graphics/gl/GlVertexArray.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>

// Index   [SECTION] Construction and frames
//         [SECTION] Targets and clearing
//         [SECTION] Shaders, constants, vertex input and samplers
//         [SECTION] Fixed-function state
//         [SECTION] Draws
//         [SECTION] Read-back and markers

namespace kel
{

namespace
{
constexpr int kBlockIndexLimit = GlShaderProgram_c::kConstantPlaceCount - 1; // places hold index + 1
constexpr u8 kAllChannels = 15;

void SetCapability( GLenum capability, bool on )
{
    if ( on )
        glEnable( capability );
    else
        glDisable( capability );
}

const void* IndexOffset( int firstIndex )
{
    // With an index buffer bound OpenGL takes the pointer as a byte offset: first index 6 becomes
    // 12, as indices are 16-bit.
    return reinterpret_cast<const void*>( uintptr_t( firstIndex ) * sizeof( u16 ) );
}

// Bytes a read of width x height pixels of bitsPerPixel writes with the driver's row
// alignment; 0 for an empty or unsized read.
s64 ReadByteCount( int width, int height, int bitsPerPixel )
{
    if ( width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel % 8 != 0 )
        return 0;
    GLint alignment = 4;
    glGetIntegerv( GL_PACK_ALIGNMENT, &alignment );
    const s64 rowBytes = s64( width ) * ( bitsPerPixel / 8 );
    // Each row except the last counts with its padding: 3 x 2 pixels of 24 bits at alignment 4
    // have 9-byte rows, padded to 12, and need 12 + 9 = 21 bytes.
    const s64 paddedRow = ( rowBytes + alignment - 1 ) / alignment * alignment;
    return paddedRow * ( height - 1 ) + rowBytes;
}
} // namespace

// [SECTION] Construction and frames

GlContext_c::GlContext_c()
{
    const GlRasterState_c raster( ( RasterStateDesc_c() ) );
    m_rasterShadow = { raster.GetFrontFace(), raster.GetPolygonMode(), raster.GetScissorTest(),
                       raster.GetLineSmooth() };
    const GlDepthStencilState_c depth( ( DepthStencilStateDesc_c() ) );
    m_depthShadow = { depth.GetDepthWrite(), depth.GetDepthFunction() };

    // No bind changes the culled face; a state chooses the side to cull through the winding that
    // counts as front, and a front face of 0 turns culling off.
    glCullFace( GL_FRONT );
    glPolygonMode( GL_FRONT_AND_BACK, m_rasterShadow.polygonMode );
    SetCapability( GL_CULL_FACE, m_rasterShadow.frontFace != 0 );
    if ( m_rasterShadow.frontFace != 0 )
        glFrontFace( m_rasterShadow.frontFace );
    SetCapability( GL_SCISSOR_TEST, m_rasterShadow.scissorTest );
    SetCapability( GL_LINE_SMOOTH, m_rasterShadow.lineSmooth );
    glDepthMask( m_depthShadow.depthWrite ? GL_TRUE : GL_FALSE );
    SetCapability( GL_DEPTH_TEST, m_depthShadow.depthFunction != GL_ALWAYS );
    glDepthFunc( m_depthShadow.depthFunction );
    // The calls without an index set every draw buffer, so one record is enough to start from.
    const GlBlendDesc_c& blend = m_blendShadow[0];
    SetCapability( GL_BLEND, blend.blendingNeeded );
    glBlendEquationSeparate( blend.colourEquation, blend.alphaEquation );
    glBlendFuncSeparate( blend.srcColour, blend.destColour, blend.srcAlpha, blend.destAlpha );
    glColorMask( GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE );
    glBlendColor( m_blendColour[0], m_blendColour[1], m_blendColour[2], m_blendColour[3] );
}

GlContext_c::~GlContext_c()
{
    if ( m_frameFence )
        glDeleteSync( static_cast<GLsync>( m_frameFence ) );
}

bool GlContext_c::BeginFrame()
{
    // Sends each target's blend switch again from the shadow, bypassing the comparison and the
    // change count, so driver and shadow agree at the start of a frame even if a global switch was
    // used in between.
    if ( GetGlCaps().drawBuffersBlend )
    {
        for ( int target = 0; target < GlBlendState_c::kMaxTargets; ++target )
        {
            if ( m_blendShadow[target].blendingNeeded )
                glEnablei( GL_BLEND, GLuint( target ) );
            else
                glDisablei( GL_BLEND, GLuint( target ) );
        }
    }
    return GfxDeviceContext_c::BeginFrame();
}

void GlContext_c::EndFrame()
{
    GfxDeviceContext_c::EndFrame();
    if ( !GetGlCaps().sync )
        return;
    // The new fence is made before the old one goes, so the two never share an address.
    GLsync previous = static_cast<GLsync>( m_frameFence );
    m_frameFence = glFenceSync( GL_SYNC_GPU_COMMANDS_COMPLETE, 0 );
    if ( previous )
    {
        // Waiting for the previous frame's fence, not the new one, lets the CPU run one frame
        // ahead of the GPU but no further. The first frame has no predecessor and does not wait.
        glClientWaitSync( previous, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED );
        glDeleteSync( previous );
    }
}

// [SECTION] Targets and clearing

void GlContext_c::Clear( const Colour_c& colour, float depth, int stencil, int modes )
{
    // glClear obeys the depth mask, so with depth writes off the depth clear would do nothing. The
    // mask is opened for this call and closed again below, which keeps the shadow correct.
    const bool lockedDepth = !m_depthShadow.depthWrite && ( modes & kClearDepth );
    if ( lockedDepth )
        glDepthMask( GL_TRUE );
    glClearColor( colour.r, colour.g, colour.b, colour.a );
    glClearDepth( depth );
    glClearStencil( stencil );
    GLbitfield bits = 0;
    if ( modes & kClearColour )
        bits |= GL_COLOR_BUFFER_BIT;
    if ( modes & kClearDepth )
        bits |= GL_DEPTH_BUFFER_BIT;
    if ( modes & kClearStencil )
        bits |= GL_STENCIL_BUFFER_BIT;
    if ( bits )
        glClear( bits );
    if ( lockedDepth )
        glDepthMask( GL_FALSE );
}

void GlContext_c::SetViewport( const Viewport_s& viewport )
{
    glViewport( viewport.left, viewport.top, viewport.right - viewport.left, viewport.bottom - viewport.top );
    glDepthRange( viewport.minDepth, viewport.maxDepth );
}

void GlContext_c::SetScissor( const Scissor_s& scissor )
{
    glScissor( scissor.left, scissor.top, scissor.right - scissor.left, scissor.bottom - scissor.top );
}

bool GlContext_c::BindFrameBuffer( const IntrusivePtr_c<FrameBuffer_c>& frameBuffer )
{
    if ( const auto* glFrameBuffer = dynamic_cast<const GlFrameBuffer_c*>( frameBuffer.Get() ) )
    {
        glBindFramebuffer( GL_FRAMEBUFFER, glFrameBuffer->GetGlObject() );
        // Draw buffers belong to the bound frame buffer object, so they must be set after the
        // bind; the window keeps its own.
        glDrawBuffers( kMaxColourTargets, glFrameBuffer->GetDrawBuffers() );
    }
    else
        glBindFramebuffer( GL_FRAMEBUFFER, 0 );
    return glCheckFramebufferStatus( GL_FRAMEBUFFER ) == GL_FRAMEBUFFER_COMPLETE;
}

// [SECTION] Shaders, constants, vertex input and samplers

void GlContext_c::BindShaderProgram( const IntrusivePtr_c<ShaderProgram_c>& program )
{
    // Kept for UploadConstants, which hands it the constant places at each draw. A null or foreign
    // program is stored as null, so later draws upload nothing.
    m_program = dynamic_cast<GlShaderProgram_c*>( program.Get() );
    glUseProgram( m_program ? m_program->GetGlObject() : 0 );
}

void GlContext_c::BindVertexConstants( int blockIndex, const IntrusivePtr_c<GfxBuffer_c>& buffer,
                                       [[maybe_unused]] const ConstantLayout_c* layout )
{
    // Pixel blocks arrive through this method too, with their index already shifted; the upper
    // limit leaves room for the index + 1 used below.
    if ( blockIndex < ConstantLayout_c::kDefaultBlock || blockIndex >= kBlockIndexLimit )
        return;
    const int defaultPixelIndex = GlShaderProgram_c::kPixelPlaceBase - 1;
    // Both default blocks skip the binding points and go to the places: vertex at index -1 in
    // place 0, pixel at 16 in place 17. They reach the program at the next draw.
    if ( GetGlCaps().uniformBuffers && blockIndex != ConstantLayout_c::kDefaultBlock &&
         blockIndex != defaultPixelIndex )
    {
        // Pixel block i arrives as i + 17 and binds where the program put it, at i + 16.
        const int bindingPoint = blockIndex < defaultPixelIndex ? blockIndex : blockIndex - 1;
        const auto* glBuffer = dynamic_cast<const GlBuffer_c*>( buffer.Get() );
        // Vertex block 3 binds at 3; pixel block 3 arrives as 20 and binds at 19. A null buffer
        // clears the point.
        glBindBufferBase( GL_UNIFORM_BUFFER, GLuint( bindingPoint ), glBuffer ? glBuffer->GetGlObject() : 0 );
        return;
    }
    m_places[blockIndex + 1] = buffer;
}

void GlContext_c::BindPixelConstants( int blockIndex, const IntrusivePtr_c<GfxBuffer_c>& buffer,
                                      const ConstantLayout_c* layout )
{
    // Tested before the shift: an index of -2 would otherwise become 15, a vertex block.
    if ( blockIndex < ConstantLayout_c::kDefaultBlock )
        return;
    BindVertexConstants( blockIndex + GlShaderProgram_c::kPixelPlaceBase, buffer, layout );
}

void GlContext_c::BindVertexArray( const IntrusivePtr_c<VertexArray_c>& vertexArray )
{
    if ( GetGlCaps().vertexArrayObjects )
    {
        const auto* array = dynamic_cast<const GlVertexArray_c*>( vertexArray.Get() );
        glBindVertexArray( array ? array->GetGlObject() : 0 );
        return;
    }
    const auto* array = dynamic_cast<const NullVertexArray_c*>( vertexArray.Get() );
    // Without vertex array objects the attributes are set again on each bind, and the returned
    // mask has one bit for each location in use.
    const u32 enabled = array ? SetupVertexAttributes( array->GetDesc(), m_enabledAttributes ) : 0;
    // Locations 0, 1 and 2 enabled before and 0 and 1 now give 7 & ~3 = 4, so location 2 is
    // switched off. Left on, it would still be read from the previous array's buffer in later
    // draws.
    const u32 stale = m_enabledAttributes & ~enabled;
    for ( GLuint location = 0; location < 32; ++location )
    {
        if ( stale & ( 1u << location ) )
            glDisableVertexAttribArray( location );
    }
    m_enabledAttributes = enabled;
}

void GlContext_c::BindIndexBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer )
{
    const auto* glBuffer = dynamic_cast<const GlBuffer_c*>( buffer.Get() );
    // OpenGL keeps this binding inside the bound vertex array object, so BindVertexArray must come
    // first or it brings in its own index buffer.
    glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, glBuffer ? glBuffer->GetGlObject() : 0 );
}

void GlContext_c::BindVertexSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler )
{
    if ( unit < 0 )
        return;
    // Without a sampler the unit's 2D texture is cleared, so a shader cannot go on sampling the
    // last one.
    if ( sampler )
        sampler->Bind( unit );
    else
        BindGlTexture2d( unit, 0 );
}

void GlContext_c::BindPixelSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler )
{
    // Both stages share one set of units, so a vertex and a pixel sampler on the same unit replace
    // each other.
    BindVertexSampler( unit, sampler );
}

// [SECTION] Fixed-function state

void GlContext_c::BindBlendState( const IntrusivePtr_c<BlendState_c>& state )
{
    if ( !state )
    {
        // The global calls reach every target, so the whole shadow follows them.
        bool blending = false;
        bool masked = false;
        for ( const GlBlendDesc_c& target : m_blendShadow )
        {
            blending = blending || target.blendingNeeded;
            masked = masked || target.writeMask != kAllChannels;
        }
        // The switches are tested over all targets together: one target that blends or masks a
        // channel is enough to need the global call.
        if ( blending )
        {
            glDisable( GL_BLEND );
            ++m_stateChangeCount;
        }
        if ( masked )
        {
            glColorMask( GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE );
            ++m_stateChangeCount;
        }
        // Equations and factors are not reset: OpenGL still has them, and the shadow must say so.
        for ( GlBlendDesc_c& target : m_blendShadow )
        {
            target.blendingNeeded = false;
            target.writeMask = kAllChannels;
        }
        return;
    }
    const auto& blend = static_cast<const GlBlendState_c&>( *state );
    const bool perTarget = GetGlCaps().drawBuffersBlend;
    // Without per-target blending the first record governs every target. Targets past the state's
    // count keep their earlier settings.
    const int targetCount = perTarget ? blend.GetTargetCount() : std::min( blend.GetTargetCount(), 1 );
    for ( int target = 0; target < targetCount; ++target )
        ApplyBlendTarget( target, blend.GetTarget( target ), perTarget );
    const float* colour = blend.GetConstantColour();
    // The colour is sent only when a factor uses it; otherwise the shadow keeps what the driver
    // has, and a later state compares with that.
    if ( blend.UsesConstantColour() && ( colour[0] != m_blendColour[0] || colour[1] != m_blendColour[1] ||
                                         colour[2] != m_blendColour[2] || colour[3] != m_blendColour[3] ) )
    {
        glBlendColor( colour[0], colour[1], colour[2], colour[3] );
        for ( int channel = 0; channel < 4; ++channel )
            m_blendColour[channel] = colour[channel];
        ++m_stateChangeCount;
    }
}

void GlContext_c::ApplyBlendTarget( int target, const GlBlendDesc_c& desc, bool perTarget )
{
    GlBlendDesc_c& shadow = m_blendShadow[target];
    const GLuint index = GLuint( target );
    shadow.usesConstantColour = desc.usesConstantColour;
    if ( desc.blendingNeeded != shadow.blendingNeeded )
    {
        if ( perTarget )
            desc.blendingNeeded ? glEnablei( GL_BLEND, index ) : glDisablei( GL_BLEND, index );
        else
            SetCapability( GL_BLEND, desc.blendingNeeded );
        shadow.blendingNeeded = desc.blendingNeeded;
        ++m_stateChangeCount;
    }
    // With blending off the driver ignores equations and factors, so changes wait. The shadow
    // keeps the values last sent, not those of the bound state, so the next blending state sees
    // the true difference.
    if ( desc.blendingNeeded )
    {
        if ( desc.colourEquation != shadow.colourEquation || desc.alphaEquation != shadow.alphaEquation )
        {
            if ( perTarget )
                glBlendEquationSeparateiARB( index, desc.colourEquation, desc.alphaEquation );
            else
                glBlendEquationSeparate( desc.colourEquation, desc.alphaEquation );
            shadow.colourEquation = desc.colourEquation;
            shadow.alphaEquation = desc.alphaEquation;
            ++m_stateChangeCount;
        }
        if ( desc.srcColour != shadow.srcColour || desc.destColour != shadow.destColour ||
             desc.srcAlpha != shadow.srcAlpha || desc.destAlpha != shadow.destAlpha )
        {
            if ( perTarget )
                glBlendFuncSeparateiARB( index, desc.srcColour, desc.destColour, desc.srcAlpha,
                                         desc.destAlpha );
            else
                glBlendFuncSeparate( desc.srcColour, desc.destColour, desc.srcAlpha, desc.destAlpha );
            shadow.srcColour = desc.srcColour;
            shadow.destColour = desc.destColour;
            shadow.srcAlpha = desc.srcAlpha;
            shadow.destAlpha = desc.destAlpha;
            ++m_stateChangeCount;
        }
    }
    // Outside the blending test, because the write mask works without blending too.
    if ( desc.writeMask != shadow.writeMask )
    {
        const u8 mask = desc.writeMask;
        const GLboolean red = ( mask & 1 ) != 0, green = ( mask & 2 ) != 0, blue = ( mask & 4 ) != 0,
                        alpha = ( mask & 8 ) != 0;
        if ( perTarget )
            glColorMaski( index, red, green, blue, alpha );
        else
            glColorMask( red, green, blue, alpha );
        shadow.writeMask = mask;
        ++m_stateChangeCount;
    }
}

void GlContext_c::BindRasterState( const IntrusivePtr_c<RasterState_c>& state )
{
    const auto* raster = static_cast<const GlRasterState_c*>( state.Get() );
    if ( raster )
        ApplyRaster( { raster->GetFrontFace(), raster->GetPolygonMode(), raster->GetScissorTest(),
                       raster->GetLineSmooth() } );
    else
        ApplyRaster( { 0, GL_FILL, false, false } );
}

void GlContext_c::ApplyRaster( const RasterShadow_s& raster )
{
    if ( raster.polygonMode != m_rasterShadow.polygonMode )
    {
        glPolygonMode( GL_FRONT_AND_BACK, raster.polygonMode );
        m_rasterShadow.polygonMode = raster.polygonMode;
        ++m_stateChangeCount;
    }
    UpdateCapability( GL_LINE_SMOOTH, raster.lineSmooth, m_rasterShadow.lineSmooth );
    // A front face of 0 means culling is off. The winding is then not sent, but the shadow takes
    // the 0, so the next non-zero value differs and is sent along with the switch.
    if ( raster.frontFace != m_rasterShadow.frontFace )
    {
        SetCapability( GL_CULL_FACE, raster.frontFace != 0 );
        if ( raster.frontFace != 0 )
            glFrontFace( raster.frontFace );
        m_rasterShadow.frontFace = raster.frontFace;
        ++m_stateChangeCount;
    }
    UpdateCapability( GL_SCISSOR_TEST, raster.scissorTest, m_rasterShadow.scissorTest );
}

void GlContext_c::UpdateCapability( u32 capability, bool on, bool& shadow )
{
    if ( on == shadow )
        return;
    SetCapability( capability, on );
    shadow = on;
    ++m_stateChangeCount;
}

void GlContext_c::BindDepthStencilState( const IntrusivePtr_c<DepthStencilState_c>& state )
{
    const auto* depth = static_cast<const GlDepthStencilState_c*>( state.Get() );
    if ( depth )
        ApplyDepth( { depth->GetDepthWrite(), depth->GetDepthFunction() } );
    else
        ApplyDepth( { true, GL_LESS } );
}

void GlContext_c::ApplyDepth( const DepthShadow_s& depth )
{
    if ( depth.depthWrite != m_depthShadow.depthWrite )
    {
        glDepthMask( depth.depthWrite ? GL_TRUE : GL_FALSE );
        m_depthShadow.depthWrite = depth.depthWrite;
        ++m_stateChangeCount;
    }
    if ( depth.depthFunction != m_depthShadow.depthFunction )
    {
        // From GL_ALWAYS to GL_LESS the shadow differs, so the test is switched on and the
        // function sent; the way back sends only the switch.
        SetCapability( GL_DEPTH_TEST, depth.depthFunction != GL_ALWAYS );
        if ( depth.depthFunction != GL_ALWAYS )
            glDepthFunc( depth.depthFunction );
        m_depthShadow.depthFunction = depth.depthFunction;
        ++m_stateChangeCount;
    }
}

// [SECTION] Draws

void GlContext_c::UploadConstants()
{
    // Draws call this after their arguments pass, so a refused draw uploads nothing, and blocks
    // bound since the last draw are picked up.
    if ( m_program )
        m_program->BindConstants( m_places );
}

void GlContext_c::Draw( int primitive, int firstVertex, int vertexCount )
{
    const u32 glPrimitive = GlTypes_c::ConvertToGlPrimitiveType( primitive );
    // Primitives with no OpenGL counterpart are left to the base class, which gets the arguments
    // before they are checked here.
    if ( glPrimitive == GlTypes_c::kNoGlPrimitive )
    {
        GfxDeviceContext_c::Draw( primitive, firstVertex, vertexCount );
        return;
    }
    if ( firstVertex < 0 || vertexCount <= 0 )
        return;
    UploadConstants();
    glDrawArrays( glPrimitive, firstVertex, vertexCount );
}

void GlContext_c::DrawIndexed( int primitive, [[maybe_unused]] int firstVertex,
                               [[maybe_unused]] int vertexCount, int firstIndex, int indexCount,
                               int baseVertex )
{
    const u32 glPrimitive = GlTypes_c::ConvertToGlPrimitiveType( primitive );
    if ( glPrimitive == GlTypes_c::kNoGlPrimitive || firstIndex < 0 || indexCount <= 0 )
        return;
    // Dropped rather than drawn with an offset of 0, which would use the wrong vertices.
    if ( baseVertex != 0 && !GetGlCaps().baseVertex )
        return;
    UploadConstants();
    if ( baseVertex == 0 )
        glDrawElements( glPrimitive, indexCount, GL_UNSIGNED_SHORT, IndexOffset( firstIndex ) );
    else
        glDrawElementsBaseVertex( glPrimitive, indexCount, GL_UNSIGNED_SHORT, IndexOffset( firstIndex ),
                                  baseVertex );
}

void GlContext_c::DrawInstanced( int primitive, int firstVertex, int vertexCount, int firstInstance,
                                 int instanceCount )
{
    const u32 glPrimitive = GlTypes_c::ConvertToGlPrimitiveType( primitive );
    if ( glPrimitive == GlTypes_c::kNoGlPrimitive )
    {
        GfxDeviceContext_c::DrawInstanced( primitive, firstVertex, vertexCount, firstInstance,
                                           instanceCount );
        return;
    }
    if ( firstVertex < 0 || vertexCount <= 0 || instanceCount <= 0 )
        return;
    UploadConstants();
    glDrawArraysInstanced( glPrimitive, firstVertex, vertexCount, instanceCount );
}

void GlContext_c::DrawIndexedInstanced( int primitive, [[maybe_unused]] int firstVertex,
                                        [[maybe_unused]] int vertexCount, int firstIndex, int indexCount,
                                        [[maybe_unused]] int firstInstance, int instanceCount )
{
    const u32 glPrimitive = GlTypes_c::ConvertToGlPrimitiveType( primitive );
    if ( glPrimitive == GlTypes_c::kNoGlPrimitive || firstIndex < 0 || indexCount <= 0 || instanceCount <= 0 )
        return;
    UploadConstants();
    glDrawElementsInstanced( glPrimitive, indexCount, GL_UNSIGNED_SHORT, IndexOffset( firstIndex ),
                             instanceCount );
}

// [SECTION] Read-back and markers

void GlContext_c::BindPixelBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer )
{
    const auto* previous = dynamic_cast<const GlBuffer_c*>( m_pixelBuffer.Get() );
    const auto* next = dynamic_cast<const GlBuffer_c*>( buffer.Get() );
    // Only a GlBuffer_c is kept, which is what allows the unchecked casts in the read methods.
    m_pixelBuffer = next ? buffer : nullptr;
    // A pixel buffer left bound would turn later client-memory transfers into buffer offsets.
    if ( previous && ( !next || previous->GetTarget() != next->GetTarget() ) )
        glBindBuffer( previous->GetTarget(), 0 );
    if ( next )
        glBindBuffer( next->GetTarget(), next->GetGlObject() );
    else
        glBindBuffer( GL_PIXEL_PACK_BUFFER, 0 );
}

GlBuffer_c* GlContext_c::GetReadBackBuffer( s64 bytes ) const
{
    auto* buffer = static_cast<GlBuffer_c*>( m_pixelBuffer.Get() );
    // A read needs a buffer bound for packing: without one, the null pointer given to glReadPixels
    // would be a client address. A read larger than the buffer is refused whole.
    if ( !buffer || buffer->GetTarget() != GL_PIXEL_PACK_BUFFER || bytes <= 0 || bytes > buffer->GetSize() )
        return nullptr;
    return buffer;
}

void GlContext_c::ReadColour( int x, int y, int width, int height, SurfaceFormat_e format, int target )
{
    GlBuffer_c* buffer =
        GetReadBackBuffer( ReadByteCount( width, height, GfxUtils_c::GetBitsPerPixel( format ) ) );
    const GLenum glFormat = GlTypes_c::ConvertToGlFormat( format );
    const GLenum dataType = GlTypes_c::GetGlDataType( format );
    if ( !buffer || glFormat == 0 || dataType == 0 || target < 0 || target >= kMaxColourTargets )
        return;
    // The window's frame buffer has no colour attachments: it is read from its back buffer.
    GLint frameBuffer = 0;
    glGetIntegerv( GL_READ_FRAMEBUFFER_BINDING, &frameBuffer );
    glReadBuffer( frameBuffer == 0 ? GL_BACK : GLenum( GL_COLOR_ATTACHMENT0 + target ) );
    // With a pack buffer bound the null pointer is offset 0, so the pixels land at the start of
    // the buffer and the call need not wait for the GPU.
    glReadPixels( x, y, width, height, glFormat, dataType, nullptr );
    // Must follow the read, since a fence covers only commands issued before it.
    buffer->ReadPixels();
}

void GlContext_c::ReadDepthStencil( int x, int y, int width, int height, SurfaceFormat_e format )
{
    GLenum glFormat = GL_DEPTH_STENCIL;
    GLenum dataType = GL_UNSIGNED_INT_24_8;
    if ( format == kFormatD16 )
    {
        glFormat = GL_DEPTH_COMPONENT;
        dataType = GL_UNSIGNED_SHORT;
    }
    else if ( format != kFormatD24S8 )
        return;
    const s64 bytes = ReadByteCount( width, height, GfxUtils_c::GetBitsPerPixel( format ) );
    auto* bound = static_cast<GlBuffer_c*>( m_pixelBuffer.Get() );
    // Fits an unpinned buffer to the read: 1000 bytes give an 800-byte buffer new storage, while a
    // 2000-byte one stays as it is, because a partial write without data does nothing. Pinned
    // storage is fixed, so there the size check below decides. The upper limit guards the cast to
    // int.
    if ( bound && bound->GetTarget() == GL_PIXEL_PACK_BUFFER && !bound->IsPinned() && bytes > 0 &&
         bytes <= INT32_MAX )
        bound->DeviceBufferData( nullptr, 0, int( bytes ) );
    GlBuffer_c* buffer = GetReadBackBuffer( bytes );
    if ( !buffer )
        return;
    glReadPixels( x, y, width, height, glFormat, dataType, nullptr );
    buffer->ReadPixels();
}

void GlContext_c::PushMarker( const char* name, u32 colour )
{
    const GlCaps_s& caps = GetGlCaps();
    // One extension is chosen and the two are not mixed, so PopMarker can tell from the same flags
    // which call to use. Length 0 here and -1 in the other call both mean a null-terminated name.
    if ( caps.debugMarker )
        glPushGroupMarkerEXT( 0, name );
    else if ( caps.debugGroups )
        glPushDebugGroup( GL_DEBUG_SOURCE_APPLICATION, 0, -1, name );
    // Counts only markers sent to the driver, so that PopMarker does not pop more than were
    // pushed.
    if ( caps.debugMarker || caps.debugGroups )
        ++m_markerDepth;
    GfxDeviceContext_c::PushMarker( name, colour );
}

void GlContext_c::PopMarker()
{
    const GlCaps_s& caps = GetGlCaps();
    if ( m_markerDepth > 0 )
    {
        if ( caps.debugMarker )
            glPopGroupMarkerEXT();
        else if ( caps.debugGroups )
            glPopDebugGroup();
        --m_markerDepth;
    }
    GfxDeviceContext_c::PopMarker();
}

} // namespace kel
