/*
 * Draws quads through scene managers on the recording null device to check how they share one
 * vertex stream. QuadDrawable reserves four vertices per draw in the static drawer, so the logged
 * first vertex and count show which quads were joined and where each manager's vertices landed.
 * The fixture must install the drawer and select pass 1 before any manager draws.
 */
#include "SceneTestObjects.h"
#include "core/framework/FrameCount.h"
#include "display/Sprite2DDrawer.h"
#include "display/SpriteMng.h"
#include "render/VertexArrayDeviceFixture.h"

#include <string>

using lumo2d::BindableObject;
using lumo2d::SpriteMng;

namespace
{

using DrawableHandle = common::StrongHandle<TestDrawable>;
using BindableHandle = common::StrongHandle<BindableObject>;

// A drawable that writes one quad into the shared stream per draw.
class QuadDrawable : public TestDrawable
{
public:
    using TestDrawable::TestDrawable;
    void draw( BindableObject* bound ) override
    {
        TestDrawable::draw( bound );
        SpriteMng::_drawer->GetBufferPtr( 4 );
    }
};

class SpriteMngStreamTest : public VertexArrayDeviceFixture
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        framework::ResetFrameCount();
        m_drawer.init( 16, zon::DefaultVramManager::Get() );
        // The pointer is static but the drawer belongs to the fixture, so TearDown must clear it
        // before the drawer is released.
        SpriteMng::_drawer = &m_drawer;
        SpriteMng::s_rendering_pass = 1;
        TakeLog();
    }
    void TearDown() override
    {
        SpriteMng::_drawer = nullptr;
        SpriteMng::s_rendering_pass = 0;
        m_drawer.release();
        VertexArrayDeviceFixture::TearDown();
    }
    DrawableHandle Quad( const char* name, const BindableHandle& info, const MngHandle& manager )
    {
        DrawableHandle drawable( new QuadDrawable( name, manager, m_events ) );
        drawable->m_info = info;
        return drawable;
    }

    Events_t m_events;
    lumo2d::Sprite2DDrawer m_drawer;
};

TEST_F( SpriteMngStreamTest, OneDrawPerBindableRunAndManagersOfAFrameShareTheStream )
{
    MngHandle first( new SpriteMng( nullptr ) );
    MngHandle second( new SpriteMng( nullptr ) );
    BindableHandle sheetA( new TestBindable( "A", 0, m_events ) );
    BindableHandle sheetB( new TestBindable( "B", 0, m_events ) );
    DrawableHandle a1 = Quad( "a1", sheetA, first );
    DrawableHandle a2 = Quad( "a2", sheetA, first );
    DrawableHandle b1 = Quad( "b1", sheetB, first );
    DrawableHandle c1 = Quad( "c1", sheetA, second );

    // a1 and a2 share sheet A and give one draw of 2 * 4 = 8 vertices from 0; b1 changes the
    // bindable, so its 4 vertices start a second draw at 8.
    first->draw( nullptr );
    // Quads as the device logs them: primitive, first vertex, vertex count.
    EXPECT_EQ( Calls( "Draw 6" ), ( Log_t{ "Draw 6 0 8", "Draw 6 8 4" } ) );
    EXPECT_EQ( m_drawer.written(), 12 );
    second->draw( nullptr );
    EXPECT_EQ( Calls( "Draw 6" ), Log_t{ "Draw 6 12 4" } );
    EXPECT_EQ( m_drawer.written(), 16 );

    // An empty pass starts no frame; the next frame starts at vertex 0.
    framework::IncrFrameCount();
    // The sheets have depth mode 0 and belong to pass 1, so pass 0 has nothing to draw and the
    // count stays at 16 although the frame number has moved on.
    SpriteMng::s_rendering_pass = 0;
    first->draw( nullptr );
    EXPECT_EQ( m_drawer.written(), 16 );
    SpriteMng::s_rendering_pass = 1;
    second->draw( nullptr );
    EXPECT_EQ( Calls( "Draw 6" ), Log_t{ "Draw 6 0 4" } );
    EXPECT_EQ( m_drawer.written(), 4 );
    EXPECT_EQ( m_drawer.drawn(), 1 );
}

} // namespace
