/*
 * Filters redundant binds before they reach the device context and keeps state that can be sent
 * again. Object binds run through Update, which compares ids and stores a reference, so a bound
 * object outlives its caller's handle. Constants go another way: a Reserve call fills a slot from
 * the program's template, the caller writes into it, and Commit or BindConstants passes it on.
 * SetDeviceContext and ResetState end in RebindState, which brings the device context back in line
 * with the cache.
 */
#include "graphics/GfxContext.h"

#include "graphics/GfxDevice.h"
#include "graphics/GfxWindow.h"

#include <algorithm>
#include <cstring>

// Index   [SECTION] Context and state
//         [SECTION] Cached binds
//         [SECTION] Constant blocks
//         [SECTION] Draws and frames

namespace kel
{

// [SECTION] Context and state

GfxContext_c* GfxContext_c::Get()
{
    // Built on a thread's first call and destroyed when that thread ends, so no lock is needed.
    thread_local GfxContext_c context;
    return &context;
}

// Starting with a base device context lets the methods dereference m_deviceContext without a null
// check.
GfxContext_c::GfxContext_c() : m_deviceContext( new GfxDeviceContext_c )
{
}

void GfxContext_c::SetDeviceContext( const IntrusivePtr_c<GfxDeviceContext_c>& deviceContext )
{
    m_deviceContext =
        deviceContext ? deviceContext : IntrusivePtr_c<GfxDeviceContext_c>( new GfxDeviceContext_c );
    // The new device context has seen none of the earlier binds. With the old ids still cached,
    // Update would hold back binds it needs.
    ResetState();
}

void GfxContext_c::ResetState()
{
    const GfxWindow_c* window = GfxWindow_c::Get();
    // Width goes second and height fourth: a 1280 by 720 window gives { 0, 1280, 0, 720, 0, 1 }.
    // Without a window both are 0.
    m_viewport =
        Viewport_s{ 0, window ? window->GetWidth() : 0, 0, window ? window->GetHeight() : 0, 0.0f, 1.0f };
    // Assigning {} clears object and id together; an id left behind would make the next bind of
    // that object look redundant.
    m_frameBuffer = {};
    m_blendState = {};
    m_program = {};
    m_vertexArray = {};
    m_indexBuffer = {};
    m_pixelBuffer = {};
    m_vertexState = {};
    m_pixelState = {};
    m_rasterState = {};
    m_depthStencilState = {};
    for ( int unit = 0; unit < kSamplerUnitCount; ++unit )
    {
        m_vertexSamplers[unit] = {};
        m_pixelSamplers[unit] = {};
    }
    for ( int slot = 0; slot < kConstantSlotCount; ++slot )
    {
        m_vertexConstants[slot] = ConstantBuffer_c();
        m_pixelConstants[slot] = ConstantBuffer_c();
    }
    // Clearing the cache alone would leave the old objects bound on the device context, so the
    // nulls are sent too.
    RebindState();
}

void GfxContext_c::RebindState()
{
    GfxDeviceContext_c& device = *m_deviceContext;
    // These calls bypass the cached binds, whose ids already match and would stop everything from
    // being sent.
    device.BindFrameBuffer( m_frameBuffer.object );
    device.SetViewport( m_viewport );
    device.BindBlendState( m_blendState.object );
    device.BindShaderProgram( m_program.object );
    device.BindIndexBuffer( m_indexBuffer.object );
    device.BindPixelBuffer( m_pixelBuffer.object );
    device.BindDepthStencilState( m_depthStencilState.object );
    device.BindRasterState( m_rasterState.object );
    device.BindVertexState( m_vertexState.object );
    device.BindPixelState( m_pixelState.object );
    const GfxDevice_c* gfxDevice = GfxDevice_c::Get();
    // A vertex state brings its own vertex array, samplers and constants, so the separately bound
    // ones are sent only when there is none.
    if ( !m_vertexState.object )
    {
        device.BindVertexArray( m_vertexArray.object );
        // The smaller of the device's count and the cache's: 32 device units give 16, 8 give 8,
        // and no device gives 0, which skips the loop.
        const int units = gfxDevice ? std::min( gfxDevice->GetVertexSamplerCount(), kSamplerUnitCount ) : 0;
        for ( int unit = 0; unit < units; ++unit )
            device.BindVertexSampler( unit, m_vertexSamplers[unit].object );
        const int blocks =
            gfxDevice ? std::min( gfxDevice->GetVertexConstantBlockCount(), kConstantSlotCount ) : 0;
        for ( int slot = 0; slot < blocks; ++slot )
        {
            // A slot without a layout holds no block to send. The slot itself is passed, so
            // BindConstants makes no copy.
            if ( m_vertexConstants[slot].GetLayout() )
                BindConstants( m_vertexConstants[slot] );
        }
    }
    // Decided apart from the vertex stage: a vertex state can be bound while the pixel samplers
    // and constants are still separate.
    if ( !m_pixelState.object )
    {
        const int units = gfxDevice ? std::min( gfxDevice->GetPixelSamplerCount(), kSamplerUnitCount ) : 0;
        for ( int unit = 0; unit < units; ++unit )
            device.BindPixelSampler( unit, m_pixelSamplers[unit].object );
        const int blocks =
            gfxDevice ? std::min( gfxDevice->GetPixelConstantBlockCount(), kConstantSlotCount ) : 0;
        for ( int slot = 0; slot < blocks; ++slot )
        {
            if ( m_pixelConstants[slot].GetLayout() )
                BindConstants( m_pixelConstants[slot] );
        }
    }
}

void GfxContext_c::SetViewport( const Viewport_s& viewport )
{
    // Kept so that RebindState can send it again.
    m_viewport = viewport;
    m_deviceContext->SetViewport( viewport );
}

void GfxContext_c::SetScissor( const Scissor_s& scissor )
{
    m_scissor = scissor;
    m_deviceContext->SetScissor( scissor );
}

// [SECTION] Cached binds

template <typename T> bool GfxContext_c::Update( Binding_s<T>& binding, const IntrusivePtr_c<T>& object )
{
    // Null gives id 0, so binding null where nothing is bound counts as no change.
    const u32 id = GetResourceId( object.Get() );
    if ( id == binding.id )
        return false;
    // Id and object must change together: the id decides the next comparison, the object is what
    // RebindState sends.
    binding.id = id;
    binding.object = object;
    return true;
}

void GfxContext_c::BindShaderProgram( const IntrusivePtr_c<ShaderProgram_c>& program )
{
    // The constant slots are left alone here; the new program's templates come in with the next
    // Reserve call.
    if ( Update( m_program, program ) )
        m_deviceContext->BindShaderProgram( program );
}

void GfxContext_c::BindVertexArray( const IntrusivePtr_c<VertexArray_c>& vertexArray )
{
    if ( Update( m_vertexArray, vertexArray ) )
        m_deviceContext->BindVertexArray( vertexArray );
}

void GfxContext_c::BindIndexBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer )
{
    if ( Update( m_indexBuffer, buffer ) )
        m_deviceContext->BindIndexBuffer( buffer );
}

void GfxContext_c::BindPixelBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer )
{
    if ( Update( m_pixelBuffer, buffer ) )
        m_deviceContext->BindPixelBuffer( buffer );
}

void GfxContext_c::BindVertexState( const IntrusivePtr_c<VertexState_c>& state )
{
    if ( Update( m_vertexState, state ) )
        m_deviceContext->BindVertexState( state );
}

void GfxContext_c::BindPixelState( const IntrusivePtr_c<PixelState_c>& state )
{
    if ( Update( m_pixelState, state ) )
        m_deviceContext->BindPixelState( state );
}

void GfxContext_c::BindBlendState( const IntrusivePtr_c<BlendState_c>& state )
{
    if ( Update( m_blendState, state ) )
        m_deviceContext->BindBlendState( state );
}

void GfxContext_c::BindDepthStencilState( const IntrusivePtr_c<DepthStencilState_c>& state )
{
    if ( Update( m_depthStencilState, state ) )
        m_deviceContext->BindDepthStencilState( state );
}

void GfxContext_c::BindRasterState( const IntrusivePtr_c<RasterState_c>& state )
{
    if ( Update( m_rasterState, state ) )
        m_deviceContext->BindRasterState( state );
}

void GfxContext_c::BindVertexSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler )
{
    // The range tests come first, so Update is not reached with a unit outside the array.
    if ( unit >= 0 && unit < kSamplerUnitCount && Update( m_vertexSamplers[unit], sampler ) )
        m_deviceContext->BindVertexSampler( unit, sampler );
}

void GfxContext_c::BindPixelSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler )
{
    if ( unit >= 0 && unit < kSamplerUnitCount && Update( m_pixelSamplers[unit], sampler ) )
        m_deviceContext->BindPixelSampler( unit, sampler );
}

void GfxContext_c::BindVertexSamplers( int first, int count, const IntrusivePtr_c<SamplerState_c>* samplers )
{
    // Added in 64 bits so that a large count cannot overflow the sum. With first = 14 and count =
    // 4 the sum 18 is cut to 16, and units 14 and 15 are bound.
    const int end = int( std::min( s64( first ) + count, s64( kSamplerUnitCount ) ) );
    for ( int unit = std::max( first, 0 ); unit < end; ++unit )
        BindVertexSampler( unit, samplers[unit] );
}

void GfxContext_c::BindPixelSamplers( int first, int count, const IntrusivePtr_c<SamplerState_c>* samplers )
{
    // Clipping at the low end keeps the numbering: first = -2 and count = 5 give end = 3, so units
    // 0 to 2 take samplers[0] to samplers[2].
    const int end = int( std::min( s64( first ) + count, s64( kSamplerUnitCount ) ) );
    for ( int unit = std::max( first, 0 ); unit < end; ++unit )
        BindPixelSampler( unit, samplers[unit] );
}

bool GfxContext_c::BindFrameBuffer( const IntrusivePtr_c<FrameBuffer_c>& frameBuffer )
{
    // The display's back buffer is the default target, which has no object here.
    if ( !Update( m_frameBuffer, frameBuffer ) )
        return true;
    // Only a change of target gets here, and the device context's answer becomes the result.
    return m_deviceContext->BindFrameBuffer( frameBuffer );
}

// [SECTION] Constant blocks

ConstantBuffer_c& GfxContext_c::Reserve( ConstantBuffer_c* slots, const Vector_c<ConstantBuffer_c>* templates,
                                         int index, int size )
{
    // The default block has index -1 and lands in slot 0. Index 14 lands in slot 15, the last one,
    // and index 15 has no slot.
    const int slot = index + 1;
    if ( slot < 0 || slot >= kConstantSlotCount )
    {
        // No such slot: hand back an empty block that nothing else uses.
        thread_local ConstantBuffer_c s_empty;
        // Emptied on each such call, so nothing an earlier caller stored carries over. References
        // returned before on this thread name the same object.
        s_empty = ConstantBuffer_c();
        return s_empty;
    }
    // A template without a layout counts as missing, just like an index past the end of the list.
    if ( templates && slot < templates->Size() && ( *templates )[slot].GetLayout() )
    {
        slots[slot] = ( *templates )[slot];
        // Reserve must follow the assignment, which would otherwise overwrite the block just
        // reserved.
        slots[slot].Reserve( size, true );
    }
    else
    {
        // Drops a block left by an earlier program, which RebindState could otherwise send again.
        slots[slot] = ConstantBuffer_c();
    }
    return slots[slot];
}

ConstantBuffer_c& GfxContext_c::ReserveVertexConstants( int index, int size )
{
    // Templates come from the program set with BindShaderProgram, so bind that first; a program
    // inside a bound vertex state is not consulted.
    const ShaderProgram_c* program = m_program.object.Get();
    return Reserve( m_vertexConstants, program ? &program->GetVertexTemplates() : nullptr, index, size );
}

ConstantBuffer_c& GfxContext_c::ReservePixelConstants( int index, int size )
{
    const ShaderProgram_c* program = m_program.object.Get();
    return Reserve( m_pixelConstants, program ? &program->GetPixelTemplates() : nullptr, index, size );
}

ConstantBuffer_c* GfxContext_c::GetVertexConstants( int index )
{
    // The pointer refers to the slot itself, so a later reserve or bind for the same index changes
    // the block behind it.
    const int slot = index + 1;
    return slot >= 0 && slot < kConstantSlotCount ? &m_vertexConstants[slot] : nullptr;
}

ConstantBuffer_c* GfxContext_c::GetPixelConstants( int index )
{
    const int slot = index + 1;
    return slot >= 0 && slot < kConstantSlotCount ? &m_pixelConstants[slot] : nullptr;
}

ConstantBuffer_c& GfxContext_c::ReserveConstants( const ConstantLayout_c& layout, int size )
{
    return layout.IsVertex() ? ReserveVertexConstants( layout.GetBlockIndex(), size )
                             : ReservePixelConstants( layout.GetBlockIndex(), size );
}

void GfxContext_c::BindConstants( const ConstantLayout_c& layout, const void* data, int size )
{
    // Settled once because the same number sizes the block and the copy: with an 80-byte layout,
    // size 0 gives 80 and size 16 gives 16.
    const int bytes = size > 0 ? size : layout.GetSize();
    ConstantBuffer_c& block = ReserveConstants( layout, bytes );
    void* memory = block.GetMemory();
    // The copy is skipped when the block has no memory or the caller gave no data, but the commit
    // still follows.
    if ( memory && data )
        std::memcpy( memory, data, size_t( bytes ) );
    block.Commit();
}

void GfxContext_c::BindConstants( const ConstantBuffer_c& block )
{
    const ConstantLayout_c* layout = block.GetLayout();
    // Without a layout neither the stage nor the slot is known, so the block is ignored.
    if ( !layout )
        return;
    const int index = layout->GetBlockIndex();
    const int slot = index + 1;
    if ( slot < 0 || slot >= kConstantSlotCount )
        return;
    ConstantBuffer_c* slots = layout->IsVertex() ? m_vertexConstants : m_pixelConstants;
    // Compared by address: RebindState passes the slot itself. A caller's own block is stored so
    // that later rebinds find it.
    if ( &slots[slot] != &block )
        slots[slot] = block;
    // Unlike the cached object binds, this is forwarded even when the block was already in its
    // slot.
    if ( layout->IsVertex() )
        m_deviceContext->BindVertexConstants( index, block.GetBuffer(), layout );
    else
        m_deviceContext->BindPixelConstants( index, block.GetBuffer(), layout );
}

// [SECTION] Draws and frames

void GfxContext_c::PrepareDraw()
{
    // Only the default blocks in slot 0 are committed here; blocks in other slots need their own
    // commit once filled.
    m_pixelConstants[0].Commit();
    m_vertexConstants[0].Commit();
}

void GfxContext_c::Draw( const IntrusivePtr_c<DrawCall_c>& drawCall )
{
    PrepareDraw();
    m_deviceContext->Draw( drawCall );
}

bool GfxContext_c::BeginFrame()
{
    if ( !m_deviceContext->BeginFrame() )
        return false;
    m_frameOpen = true;
    // Goes through the cache, so nothing is sent when the back buffer is already the target, as it
    // is after EndFrame.
    BindFrameBuffer( nullptr );
    return true;
}

void GfxContext_c::EndFrame()
{
    // BindFrameBuffer would send nothing if the cached id were already 0. Clearing the cache by
    // hand and calling the device context makes sure the unbind arrives before the frame closes.
    m_frameBuffer = {};
    m_deviceContext->BindFrameBuffer( nullptr );
    m_deviceContext->EndFrame();
    m_frameOpen = false;
}

} // namespace kel
