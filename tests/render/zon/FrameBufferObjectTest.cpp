/*
 * Checks how a frame buffer object collects attachments by slot and builds a device frame buffer
 * from them when asked, and how a small stack tracks which object is bound. Attachments are weak:
 * a slot counts only while someone else keeps its texture or render buffer alive, so the tests
 * hold strong handles for as long as a slot should be filled. Attaching marks the object dirty;
 * the next GetKELFrameBuffer builds again, and later calls return the same result. The bind stack,
 * by contrast, keeps its objects alive.
 */
#include "render/zon/FrameBufferObject.h"
#include "NullDeviceFixture.h"
#include "render/zon/FrameBufferBindState.h"

#include <string>

using namespace zon;

namespace
{
class FrameBufferObjectTest : public NullDeviceFixture
{
protected:
    // The flags and the format code together decide which surface the texture offers: 4 with code
    // 1 gives a colour target, 0x800 with code 4 a depth-stencil one.
    static common::StrongHandle<Texture2DObject> MakeTarget( uint32_t flags, int formatCode )
    {
        common::StrongHandle<Texture2DObject> texture( new Texture2DObject( DefaultVramManager::Get() ) );
        EXPECT_TRUE( texture->allocBuffer2D( 16, 16, 17, formatCode, 3, 1,
                                             TextureObject::AllocFlags::FromBits( flags ) ) );
        return texture;
    }
    static common::StrongHandle<Texture2DObject> MakeColour() { return MakeTarget( 4, 1 ); }
    static common::StrongHandle<RenderBufferObject> MakeRenderBuffer()
    {
        return common::StrongHandle<RenderBufferObject>(
            new RenderBufferObject( DefaultVramManager::Get(), 0, 16, 16, {} ) );
    }
    // The result does not keep the texture alive; the caller's strong handle has to outlast its
    // use.
    static common::WeakHandle<Texture2DObject> Weak( const common::StrongHandle<Texture2DObject>& texture )
    {
        return common::WeakHandle<Texture2DObject>( texture.get() );
    }

    FrameBufferObject m_fbo;
};

using Handle = common::StrongHandle<FrameBufferObject>;
Handle MakeFbo()
{
    return Handle( new FrameBufferObject );
}
} // namespace

TEST_F( FrameBufferObjectTest, BuildsOnceFromTheLiveAttachments )
{
    common::StrongHandle<Texture2DObject> colour = MakeColour();
    common::StrongHandle<Texture2DObject> depth = MakeTarget( 0x800, 4 );
    // Slot 1 is filled and slot 0 left empty, which shows that surfaces keep their slot numbers
    // and are not packed together.
    m_fbo.attachTexture( 1, Weak( colour ) );
    m_fbo.attachTexture( FrameBufferObject::DEPTH_STENCIL_ATTACHMENT, Weak( depth ) );
    TakeLog();
    const kel::IntrusivePtr_c<kel::FrameBuffer_c> built = m_fbo.GetKELFrameBuffer();
    ASSERT_TRUE( built );
    EXPECT_EQ( built->GetDesc().colourSurfaces[1], colour->getColourSurface() );
    EXPECT_FALSE( built->GetDesc().colourSurfaces[0] );
    EXPECT_EQ( built->GetDesc().depthStencilSurface, depth->getDepthStencilSurface() );
    EXPECT_TRUE( m_fbo.getDetails().hasColour );
    // Nothing was attached since the first build, so the same object comes back and the log holds
    // a single creation.
    EXPECT_EQ( m_fbo.GetKELFrameBuffer(), built );
    EXPECT_EQ( TakeLog(), Log_t{ "CreateFrameBuffer" } );

    colour = nullptr; // drops out at the next build
    // Attaching an empty handle fills nothing but calls for a new build, and that build leaves out
    // the destroyed colour texture.
    m_fbo.attachTexture( 2, {} );
    const kel::IntrusivePtr_c<kel::FrameBuffer_c> rebuilt = m_fbo.GetKELFrameBuffer();
    EXPECT_FALSE( rebuilt->GetDesc().colourSurfaces[1] );
    EXPECT_FALSE( m_fbo.getDetails().hasColour );
    EXPECT_EQ( rebuilt->GetDesc().depthStencilSurface, depth->getDepthStencilSurface() );
}

TEST_F( FrameBufferObjectTest, AttachingReplacesTheSlotsOfThatAttachment )
{
    common::StrongHandle<Texture2DObject> colour = MakeColour();
    m_fbo.attachTexture( 0, Weak( colour ) );
    EXPECT_EQ( m_fbo.getDetails().surfaces[0].get(), colour->get_surface() );
    m_fbo.attachTexture( 0, {} );
    EXPECT_FALSE( m_fbo.getDetails().surfaces[0] );
    EXPECT_FALSE( m_fbo.GetKELFrameBuffer()->GetDesc().colourSurfaces[0] );

    common::StrongHandle<RenderBufferObject> renderBuffer = MakeRenderBuffer();
    m_fbo.attachTexture( 4, Weak( colour ) );
    // A slot holds a texture or a render buffer, not both: attaching the second kind drops the
    // first. Slot 4 is the depth-stencil attachment, so the buffer's surface turns up there in the
    // build.
    m_fbo.attachRenderBuffer( 4, common::WeakHandle<RenderBufferObject>( renderBuffer.get() ) );
    EXPECT_FALSE( m_fbo.getDetails().textures[4] );
    EXPECT_EQ( m_fbo.getDetails().surfaces[4].get(), renderBuffer->get_surface() );
    EXPECT_TRUE( m_fbo.getDetails().dirty );
    EXPECT_EQ( m_fbo.GetKELFrameBuffer()->GetDesc().depthStencilSurface,
               renderBuffer->getDepthStencilSurface() );

    // A render buffer on a colour attachment counts as colour but gives no surface.
    m_fbo.attachRenderBuffer( 3, common::WeakHandle<RenderBufferObject>( renderBuffer.get() ) );
    EXPECT_FALSE( m_fbo.GetKELFrameBuffer()->GetDesc().colourSurfaces[3] );
    EXPECT_TRUE( m_fbo.getDetails().hasColour );

    // Slots run from 0 to 4. The build just above cleared the dirty flag, so finding it still
    // clear shows that both calls were ignored.
    m_fbo.attachTexture( 5, Weak( colour ) );
    m_fbo.attachTexture( -1, Weak( colour ) );
    EXPECT_FALSE( m_fbo.getDetails().dirty );
}

TEST_F( FrameBufferObjectTest, RenderBufferMakesADepthStencilSurfaceUnlessAsked )
{
    TakeLog();
    RenderBufferObject made( DefaultVramManager::Get(), 0, 32, 8, RenderBufferObject::ALLOC_MARKED );
    EXPECT_EQ( CountCalls( "CreateDepthStencilSurface 28 32 8" ), 1 );
    EXPECT_TRUE( made.getDepthStencilSurface() );
    EXPECT_EQ( made.getFlags(), 1u );
    // With this flag no surface is created, and getFlags reports 0 instead of 1.
    RenderBufferObject none( DefaultVramManager::Get(), 0, 32, 8, RenderBufferObject::ALLOC_NO_SURFACE );
    EXPECT_FALSE( none.getDepthStencilSurface() );
    EXPECT_EQ( none.getFlags(), 0u );
}

TEST_F( FrameBufferObjectTest, BindStackRestoresAndRefusesOverflow )
{
    glwrap_internal::FrameBufferBindState state;
    const Handle a = MakeFbo();
    const Handle b = MakeFbo();
    state.bindFBO( a );
    // Push copies the current entry to the top, so binding b replaces only the copy and pop brings
    // a back.
    state.pushFBO();
    state.bindFBO( b );
    EXPECT_EQ( state.getCurrentFBO(), b.get() );
    state.popFBO();
    EXPECT_EQ( state.getCurrentFBO(), a.get() );
    EXPECT_EQ( state.getFBOStackIndex(), 1 );

    testing::internal::CaptureStderr();
    // The stack keeps at least one entry, so this pop only prints a message and a stays bound.
    state.pop();
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "frame buffer stack holds one entry: pop ignored\n" );
    EXPECT_EQ( state.getCurrentFBO(), a.get() );

    // Seven pushes take the index from 1 to 8, the full depth, with a in every entry.
    for ( int push = 1; push < glwrap_internal::FrameBufferBindState::kStackDepth; ++push )
        state.push();
    state.bind( b );
    testing::internal::CaptureStderr();
    state.push();
    EXPECT_EQ( testing::internal::GetCapturedStderr(),
               "frame buffer stack is full (8 entries): push ignored\n" );
    EXPECT_EQ( state.getFBOStackIndex(), 8 );
    // The refused push changed nothing: b was still the top entry, and one pop uncovers the a
    // beneath it.
    state.pop();
    EXPECT_EQ( state.getCurrentFBO(), a.get() );

    // Clearing goes back to the starting state, a single entry with nothing bound.
    state.clear();
    EXPECT_EQ( state.getCurrentFBO(), nullptr );
    EXPECT_EQ( state.getFBOStackIndex(), 1 );
}

TEST_F( FrameBufferObjectTest, BindStackKeepsItsObjectAndReadsItsSlots )
{
    glwrap_internal::FrameBufferBindState state;
    common::StrongHandle<Texture2DObject> colour = MakeColour();
    common::StrongHandle<RenderBufferObject> renderBuffer = MakeRenderBuffer();
    EXPECT_EQ( state.get_bound_attachment( 0 ), nullptr );
    {
        const Handle fbo = MakeFbo();
        fbo->attachTexture( 0, Weak( colour ) );
        fbo->attachRenderBuffer( 4, common::WeakHandle<RenderBufferObject>( renderBuffer.get() ) );
        // The local handle ends with this block, so from here on only the stack keeps the object
        // alive.
        state.bind( fbo );
    }
    EXPECT_EQ( state.getBoundTexture( 0 ).get(), colour.get() );
    // Slot 4 holds a render buffer, so asking it for a texture gives an empty handle.
    EXPECT_FALSE( state.getBoundTexture( 4 ) );
    EXPECT_EQ( state.getBoundRenderBuffer( 4 ).get(), renderBuffer.get() );
    EXPECT_EQ( state.get_bound_attachment( 0 ), colour->get_surface() );
    EXPECT_EQ( state.get_bound_attachment( 1 ), nullptr );
    // A slot number out of range gives null, just like an empty slot.
    EXPECT_EQ( state.get_bound_attachment( 9 ), nullptr );
    // The stack keeps the frame buffer object alive but not its attachments, so the slot empties
    // along with the texture.
    colour = nullptr;
    EXPECT_FALSE( state.getBoundTexture( 0 ) );
    state.unbindFBO();
    EXPECT_EQ( state.getCurrentFBO(), nullptr );
}
