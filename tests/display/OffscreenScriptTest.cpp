// The script type Offscreen and Z.PreviewTexture on the recording null device: targets made,
// resized and refused, the methods' argument rules, and the render state the preview leaves.

#include "display/GmOffscreenBinding.h"
#include "graphics/GfxContext.h"
#include "render/TextureBinding.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/VramManagerBinding.h"
#include "render/zon/Caps.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <cstring>
#include <string>

using lumo2d::GmOffscreen;

namespace
{

// Each test hands objects from script to C++ through script globals: a script stores its result in
// one, and the test reads it back by name with Global, GlobalInt or Offscreen.
class OffscreenScriptTest : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        // The base setup comes first. The library, manager and type registrations follow, because
        // the script run at the end of this method already looks up Z.NewVramManager.
        VertexArrayDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        lumo2d::gm_texture_init( m_machine );
        lumo2d::RegisterOffscreen( m_machine );
        // The tests' scripts pass this global to Z.NewOffscreen as the last argument, so renaming
        // it means changing those scripts too.
        RunScript( "global vram = Z.NewVramManager();" );
    }

    // The type id given to GetUserSafe and the type of the cast have to name the same class, since
    // static_cast itself checks nothing. Tests that go on to use the result at length assert that
    // it is not null first.
    GmOffscreen* Offscreen( const char* global )
    {
        return static_cast<GmOffscreen*>(
            Global( global ).GetUserSafe( StrongWrapper<GmOffscreen>::s_type_id ) );
    }

    // The context pointer is dereferenced while the fixture is being constructed, after its base
    // classes and before SetUp, so the context has to exist by then.
    zon::GlWrap& m_wrap = *zon::GlWrap::_context;
};

TEST_F( OffscreenScriptTest, NewOffscreenMakesALinearClampedColourTargetOfTheSize )
{
    EXPECT_EQ( RunScript( "global o = Z.NewOffscreen( \"glow\", 64, 32, 0, vram );"
                          "global w = o.GetWidth(); global h = o.GetHeight(); global t = o.GetTexture();" ),
               "" );
    EXPECT_EQ( GlobalInt( "w" ), 64 );
    EXPECT_EQ( GlobalInt( "h" ), 32 );
    const GmOffscreen* offscreen = Offscreen( "o" );
    ASSERT_NE( offscreen, nullptr );
    EXPECT_EQ( offscreen->getName(), "glow" );
    EXPECT_STREQ( offscreen->getBits().getName().c_str(), "glow" );
    const auto* texture = static_cast<zon::Texture2DObject*>(
        Global( "t" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ) );
    // Comparing addresses shows that GetTexture hands the script the very texture the offscreen
    // holds, not a copy. The resize tests rely on that.
    ASSERT_EQ( texture, offscreen->getTexture().get() );
    EXPECT_EQ( texture->getWidth(), 64u );
    EXPECT_EQ( texture->getHeight(), 32u );
    EXPECT_TRUE( texture->isColourTarget() );
    const kel::SamplerStateDesc_c& sampler = texture->getSamplerDesc();
    EXPECT_EQ( sampler.minFilter, kel::kFilterLinear );
    EXPECT_EQ( sampler.magFilter, kel::kFilterLinear );
    EXPECT_EQ( sampler.addressU, kel::kAddressClamp );
    EXPECT_EQ( sampler.addressV, kel::kAddressClamp );
}

TEST_F( OffscreenScriptTest, ZModesOneAndTwoAddADepthRenderBufferAndOthersNone )
{
    // Modes 5 and -1 are accepted without an error and simply give no depth, so an unknown mode is
    // not an argument error; only a value that is not an int is.
    const struct
    {
        int zmode;
        bool depth;
    } cases[] = { { 0, false }, { 1, true }, { 2, true }, { 5, false }, { -1, false } };
    for ( const auto& c : cases )
    {
        ASSERT_EQ(
            RunScript( "global o = Z.NewOffscreen( \"z\", 8, 8, " + std::to_string( c.zmode ) + ", vram );" ),
            "" );
        const GmOffscreen* offscreen = Offscreen( "o" );
        ASSERT_NE( offscreen, nullptr );
        EXPECT_EQ( bool( offscreen->getBits().getRenderBuffer() ), c.depth ) << c.zmode;
        // Depth lives in a render buffer for modes 1 and 2, so no mode in the table yields a depth
        // texture that could be sampled.
        EXPECT_FALSE( offscreen->getBits().getDepthTexture() ) << c.zmode;
    }
}

TEST_F( OffscreenScriptTest, NewOffscreenRefusesBadArgumentsAndMakesNothing )
{
    // A float such as 8.5 is refused, not truncated, and a missing last argument reads the same as
    // one of the wrong type. Where both sides are too large the message names the width, as that
    // is checked first. The last row has both sides at the limit, 268,435,456 pixels in all, so it
    // gets past the argument checks and fails at the device, with a message naming the offscreen
    // and its size.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "Z.NewOffscreen( 7, 8, 8, 0, vram )", "expecting param 0 (_Name) as string" },
        { "Z.NewOffscreen( \"a\", 0, 8, 0, vram )", "expecting param 1 (_Width) as int from 1 to 16384" },
        { "Z.NewOffscreen( \"a\", 8, -4, 0, vram )", "expecting param 2 (_Height) as int from 1 to 16384" },
        { "Z.NewOffscreen( \"a\", 8.5, 8, 0, vram )", "expecting param 1 (_Width) as int from 1 to 16384" },
        { "Z.NewOffscreen( \"a\", 8, 8, \"depth\", vram )", "expecting param 3 (_ZMode) as int" },
        { "Z.NewOffscreen( \"a\", 8, 8, 0, 3 )", "Expecting param 4 (_Vram) as zon::VramManager" },
        { "Z.NewOffscreen( \"a\", 8, 8, 0 )", "Expecting param 4 (_Vram) as zon::VramManager" },
        // Above the largest texture side, also where the byte count would pass an s64 or wrap to 0.
        { "Z.NewOffscreen( \"a\", 16385, 1, 0, vram )", "expecting param 1 (_Width) as int from 1 to 16384" },
        { "Z.NewOffscreen( \"a\", 1, 16385, 0, vram )",
          "expecting param 2 (_Height) as int from 1 to 16384" },
        { "Z.NewOffscreen( \"a\", 2147483647, 2147483647, 0, vram )",
          "expecting param 1 (_Width) as int from 1 to 16384" },
        { "Z.NewOffscreen( \"a\", 1073741824, 536870912, 0, vram )",
          "expecting param 1 (_Width) as int from 1 to 16384" },
        // Within the sides but beyond what the device can allocate.
        { "Z.NewOffscreen( \"huge\", 16384, 16384, 1, vram )",
          "offscreen \"huge\" of 16384 x 16384: the device cannot make its colour texture" },
    };
    for ( const auto& c : cases )
    {
        // Clearing the global first keeps an object made by one row from being taken for the
        // result of the next.
        SetGlobal( "o", gmVariable() );
        ExpectErrorStops( std::string( "global o = " ) + c.call + ";", c.message );
        // The error has to stop the script before the assignment, so the global is still null.
        EXPECT_TRUE( Global( "o" ).IsNull() ) << c.call;
    }
}

TEST_F( OffscreenScriptTest, TheLargestTextureSideIsTakenWhereItFits )
{
    // The limit of 16384 is itself allowed. The other side is kept small, here 2 and later 3, so
    // that only the side check is put to the test and not the device's memory.
    ASSERT_EQ(
        RunScript( "global o = Z.NewOffscreen( \"edge\", 16384, 2, 0, vram ); global t = o.GetTexture();" ),
        "" );
    const auto* texture = static_cast<zon::Texture2DObject*>(
        Global( "t" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ) );
    ASSERT_NE( texture, nullptr );
    EXPECT_EQ( texture->getWidth(), 16384u );
    EXPECT_EQ( RunScript( "o.Resize( 3, 16384 );" ), "" );
    // The texture pointer was fetched before the resize and shows the new size, so Resize
    // reallocates inside the same texture object.
    EXPECT_EQ( texture->getWidth(), 3u );
    EXPECT_EQ( texture->getHeight(), 16384u );
}

TEST_F( OffscreenScriptTest, ResizeReallocatesOnlyForANewSizeWhichEarlierTexturesSee )
{
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"r\", 16, 16, 1, vram ); global t = o.GetTexture();" ),
               "" );
    // Emptying the log drops the entries from making the target, so the search for "Create" sees
    // only what Resize does.
    TakeLog();
    EXPECT_EQ( RunScript( "o.Resize( 16, 16 );" ), "" );
    // Asking for the current size is not an error and creates nothing on the device.
    EXPECT_TRUE( Calls( "Create" ).empty() );

    // Nothing is fetched again after this resize: t still holds the texture taken at 16 x 16, and
    // it has to report 40 x 24 below.
    EXPECT_EQ( RunScript( "o.Resize( 40, 24 ); global w = o.GetWidth(); global h = o.GetHeight();" ), "" );
    EXPECT_EQ( GlobalInt( "w" ), 40 );
    EXPECT_EQ( GlobalInt( "h" ), 24 );
    const auto* texture = static_cast<zon::Texture2DObject*>(
        Global( "t" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ) );
    ASSERT_NE( texture, nullptr );
    EXPECT_EQ( texture->getWidth(), 40u );
    EXPECT_EQ( texture->getHeight(), 24u );
    // The size is kept in the offscreen, in its bits and in the texture, and all three have to
    // move together.
    EXPECT_EQ( Offscreen( "o" )->getBits().getWidth(), 40 );
}

TEST_F( OffscreenScriptTest, ResizeRefusalsKeepTheSize )
{
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"r\", 16, 8, 0, vram );" ), "" );
    // All rows but the last fail on an argument, before anything is touched. The last passes those
    // checks and fails while the device allocates, which is the case where the old texture could
    // be lost.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "o.Resize( 0, 8 );", "expecting param 0 (_Width) as int from 1 to 16384" },
        { "o.Resize( 8, -1 );", "expecting param 1 (_Height) as int from 1 to 16384" },
        { "o.Resize( 8 );", "expecting param 1 (_Height) as int from 1 to 16384" },
        { "o.Resize( 16385, 8 );", "expecting param 0 (_Width) as int from 1 to 16384" },
        { "o.Resize( 2147483647, 2147483647 );", "expecting param 0 (_Width) as int from 1 to 16384" },
        { "o.Resize( 8, 536870912 );", "expecting param 1 (_Height) as int from 1 to 16384" },
        { "o.Resize( 16384, 16384 );",
          "offscreen \"r\" of 16384 x 16384: the device cannot make its colour texture" },
    };
    for ( const auto& c : cases )
    {
        ExpectErrorStops( c.call, c.message );
        // The object is looked up again for each row and must still be 16 x 8, so the refusals
        // also leave no trace that adds up over the table.
        const GmOffscreen* offscreen = Offscreen( "o" );
        EXPECT_EQ( offscreen->getWidth(), 16 ) << c.call;
        EXPECT_EQ( offscreen->getHeight(), 8 ) << c.call;
        EXPECT_EQ( offscreen->getBits().getWidth(), 16 ) << c.call;
        // A failed allocation must leave the offscreen with a colour texture, not merely with the
        // old numbers.
        EXPECT_TRUE( offscreen->hasColourTexture() ) << c.call;
    }
}

TEST_F( OffscreenScriptTest, BeginAndEndBracketTheTargetsViewport )
{
    // A viewport unlike the target's 48 x 24 makes it visible whether End puts back the earlier
    // one or leaves the target's in place.
    m_wrap.viewport( 0, 0, 320, 200 );
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"b\", 48, 24, 0, vram ); o.Begin();" ), "" );
    EXPECT_EQ( m_wrap.m_viewport.width, 48 );
    EXPECT_EQ( m_wrap.m_viewport.height, 24 );
    EXPECT_TRUE( Offscreen( "o" )->getBits().isActive() );
    ASSERT_EQ( RunScript( "o.End();" ), "" );
    EXPECT_EQ( m_wrap.m_viewport.width, 320 );
    EXPECT_EQ( m_wrap.m_viewport.height, 200 );
    EXPECT_FALSE( Offscreen( "o" )->getBits().isActive() );

    // A target let go of between Begin and End ends first.
    ASSERT_EQ( RunScript( "o.Begin(); o.Zero();" ), "" );
    // Zero was called without End, yet the earlier viewport is back and no scene is left open, so
    // releasing an active target does the work of End.
    EXPECT_EQ( m_wrap.m_viewport.width, 320 );
    EXPECT_FALSE( kel::GfxContext_c::Get()->IsSceneOpen() );
}

TEST_F( OffscreenScriptTest, MethodsCheckThisAndTheirArguments )
{
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"m\", 8, 8, 0, vram );" ), "" );
    EXPECT_EQ( RunScript( "o.SetZCull( \"LESS\", \"GEQUAL\", \"ALWAYS\" );" ), "" );
    ExpectErrorStops( "o.SetZCull( \"LESS\", \"GEQUAL\" );", "expecting param 2 (_Test) as string" );
    // Each method is taken from the offscreen and called with the manager as its this. The strings
    // would be wrong arguments for Resize, yet the message is about the pointer, so this is
    // checked before the arguments.
    for ( const char* method :
          { "GetWidth", "GetHeight", "GetTexture", "Begin", "End", "SetZCull", "Resize" } )
        ExpectErrorStops( std::string( "local f = o." ) + method + "; vram:f( \"A\", \"B\", \"C\" );",
                          "Expecting param (pointer) as lumo2d::GmOffscreen" );
    // After Zero the script variable still has the offscreen's type, so the method is found, but
    // it no longer holds an object and the call is refused as if this were of another type.
    ExpectErrorStops( "o.Zero(); o.GetWidth();", "Expecting param (pointer) as lumo2d::GmOffscreen" );
}

TEST_F( OffscreenScriptTest, PreviewTextureChecksItsArguments )
{
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"p\", 8, 8, 0, vram ); global t = o.GetTexture();" ),
               "" );
    // Position and size are read as pairs: three arguments bring in the position, five the size.
    // An explicit null counts as an argument, so the last row fails on param 4. An offscreen is
    // not accepted in place of its texture.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "Z.PreviewTexture();", "Expecting param 0 (_Tex) as zon::Texture2DObject" },
        { "Z.PreviewTexture( o );", "Expecting param 0 (_Tex) as zon::Texture2DObject" },
        { "Z.PreviewTexture( t, \"x\", 2 );", "expecting param 1 (_PosX) as float or int" },
        { "Z.PreviewTexture( t, 1, 2, 3, null );", "expecting param 4 (_SizeY) as float or int" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // A second or fourth argument alone is not read.
    EXPECT_EQ( RunScript( "Z.PreviewTexture( t, \"x\" ); Z.PreviewTexture( t, 1, 2.5, \"w\" );" ), "" );
}

TEST_F( OffscreenScriptTest, PreviewTextureRestoresTheBlendDescriptionEnableWordAndStacks )
{
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"p\", 8, 8, 0, vram ); global t = o.GetTexture();" ),
               "" );
    // Blending, colour mask, enables and matrix mode are all set before the copies below are
    // taken, so any difference afterwards comes from the preview alone.
    m_wrap.blendFunc( zon::ONE, zon::ONE_MINUS_SRC_COLOR );
    m_wrap.colorMask( true, true, true, true );
    m_wrap.enable( zon::BLEND );
    m_wrap.enable( zon::DEPTH_TEST );
    m_wrap.matrixMode( zon::PROJECTION );
    const kel::BlendStateDesc_c blend = m_wrap.m_blendDesc;
    const uint32_t enableWord = m_wrap.currentEnableWord();
    // Depths are compared with what they were, not with fixed numbers, so the test does not depend
    // on how deep the stacks start.
    const int depths[2] = { m_wrap.getStack( zon::PROJECTION ).getDepth(),
                            m_wrap.getStack( zon::MODELVIEW ).getDepth() };

    EXPECT_EQ( RunScript( "Z.PreviewTexture( t, 100, 50, 64, 64 );" ), "" );
    EXPECT_TRUE( m_wrap.m_blendDesc == blend );
    // The mask 15 is the four channel bits 1 + 2 + 4 + 8, as colorMask set them.
    EXPECT_EQ( m_wrap.m_blendDesc.writeMask, 15u );
    EXPECT_TRUE( m_wrap.m_blendDesc.blendEnabled );
    EXPECT_EQ( m_wrap.currentEnableWord(), enableWord );
    EXPECT_EQ( m_wrap.getEnableIndex(), 1 );
    EXPECT_EQ( m_wrap.getStack( zon::PROJECTION ).getDepth(), depths[0] );
    EXPECT_EQ( m_wrap.getStack( zon::MODELVIEW ).getDepth(), depths[1] );
    // The matrix mode is the exception to the restoring: it was projection before the call and is
    // modelview after it.
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::MODELVIEW );
}

TEST_F( OffscreenScriptTest, PreviewTextureOnAFullStackIsRefusedAndChangesNothing )
{
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"p\", 8, 8, 0, vram ); global t = o.GetTexture();" ),
               "" );
    zon::TransformStack& projection = m_wrap.getStack( zon::PROJECTION );
    m_wrap.matrixMode( zon::PROJECTION );
    // The stack is filled by its own isFull, so the test holds for any capacity.
    while ( !projection.isFull() )
        m_wrap.pushMatrix();
    const math::matrix marker = math::matrix::Ortho( 1, 2, 3, 4, 5, 6 );
    // The marker goes onto the top entry after filling, so a preview that overwrote the top
    // without changing the depth would still be caught.
    m_wrap.loadMatrix( marker );
    const kel::BlendStateDesc_c blend = m_wrap.m_blendDesc;

    ExpectErrorStops( "Z.PreviewTexture( t );",
                      "Z.PreviewTexture: a matrix or enable stack is full, nothing drawn" );
    EXPECT_EQ( projection.getDepth(), projection.getCapacity() );
    EXPECT_EQ( std::memcmp( projection.top().matrix.m, marker.m, sizeof( marker.m ) ), 0 );
    EXPECT_TRUE( m_wrap.m_blendDesc == blend );
    // popMatrix works on the current matrix mode, so this loop ends only if the refused preview
    // left the mode at projection.
    while ( projection.getDepth() > 1 )
        m_wrap.popMatrix();
    m_wrap.matrixMode( zon::MODELVIEW );
}

} // namespace
