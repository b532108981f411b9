// The matrix functions of the script table Z on the recording null device: the screen-space
// projection for both vertical orientations, the current stack's operations, and refused pushes
// and pops at the stacks' limits.

#include "DisplayScriptFixture.h"
#include "core/maths/Matrix.h"

#include <string>
#include <vector>

namespace
{

// The helpers name a stack by its mode, so reading a stack never changes which one is current. The
// tests rely on this: they read both stacks after a script call and then check the mode the call
// left.
class DisplayMatrixFunctionsTest : public DisplayScriptFixture
{
protected:
    void TearDown() override
    {
        // The conventions are device state that one test changes per case; they go back to upright
        // without an offset while m_device is still set up, before the base classes tear down.
        m_device->SetScreenConventions( 1.0f, 0.0f );
        DisplayScriptFixture::TearDown();
    }

    // Copies the elements out, so a snapshot taken before a script call stays as it was while the
    // stack itself changes.
    std::vector<float> Top( zon::MatrixMode mode )
    {
        const math::matrix& top = m_wrap.getStack( mode ).top().matrix;
        return { std::begin( top.m ), std::end( top.m ) };
    }
    static std::vector<float> Elements( const math::matrix& m )
    {
        return { std::begin( m.m ), std::end( m.m ) };
    }
    // Counts the base entry, so a stack that nothing was pushed onto has depth 1.
    int Depth( zon::MatrixMode mode ) { return m_wrap.getStack( mode ).getDepth(); }
    // Fills the stack of mode up to one entry below its capacity.
    void FillAllButOne( zon::MatrixMode mode )
    {
        // pushMatrix acts on the current stack, so mode has to be current or Depth( mode ) would
        // never grow and the loop would not end. With a capacity of 32 the loop stops at depth 31,
        // and mode stays current for the caller's last push.
        m_wrap.matrixMode( mode );
        while ( Depth( mode ) < m_wrap.getStack( mode ).getCapacity() - 1 )
            m_wrap.pushMatrix();
    }
};

TEST_F( DisplayMatrixFunctionsTest, PushScreenSpaceSetsAPixelProjectionForEitherOrientation )
{
    const struct
    {
        // 1 for upright targets and -1 for upside-down ones; it decides which of 0 and 1080 the
        // expected projection takes as its bottom.
        float flip;
        float offset;
        const char* call;
        math::matrix expected;
    } cases[] = {
        // Targets drawn upright: y runs down from the top edge.
        { 1.0f, 0.0f, "Z.PushScreenSpace();", math::matrix::Ortho( 0, 1920, 1080, 0, -1, 1 ) },
        // Upside-down targets (the OpenGL device): y runs up from the bottom edge.
        { -1.0f, 0.0f, "Z.PushScreenSpace();", math::matrix::Ortho( 0, 1920, 0, 1080, -1, 1 ) },
        // The viewport's size, near and far as given; a float flag counts as 0.
        { -1.0f, 0.0f, "Z.PushScreenSpace( 1, -5, 5.5 );", math::matrix::Ortho( 0, 640, 0, 480, -5, 5.5f ) },
        { 1.0f, 0.0f, "Z.PushScreenSpace( 1.0, 2 );", math::matrix::Ortho( 0, 1920, 1080, 0, 2, 1 ) },
        // Arguments of other types take their defaults.
        { 1.0f, 0.0f, "Z.PushScreenSpace( \"yes\", \"near\", null );",
          math::matrix::Ortho( 0, 1920, 1080, 0, -1, 1 ) },
        // The device's pixel offset in projection units: half a pixel of 640 x 480 scaled to 1920 x 1080.
        { 1.0f, 0.5f, "Z.PushScreenSpace();",
          math::matrix::Ortho( -1.5f, 1918.5f, 1078.875f, -1.125f, -1, 1 ) },
    };
    // The size differs from 1920 x 1080 so that the two can be told apart. It also fixes the
    // offset row: 0.5 * 1920 / 640 = 1.5 and 0.5 * 1080 / 480 = 1.125, which moves left from 0 to
    // -1.5 and bottom from 1080 to 1078.875.
    m_wrap.viewport( 0, 0, 640, 480 );
    for ( const auto& c : cases )
    {
        m_device->SetScreenConventions( c.flip, c.offset );
        m_wrap.matrixMode( zon::PROJECTION );
        m_wrap.loadIdentity();
        m_wrap.matrixMode( zon::MODELVIEW );
        m_wrap.loadIdentity();
        // A model-view matrix other than identity shows both that the push puts identity on top
        // and that the pop brings the old matrix back.
        m_wrap.translate( 5, 6, 7 );
        const int projectionDepth = Depth( zon::PROJECTION );
        const int modelViewDepth = Depth( zon::MODELVIEW );
        const std::vector<float> modelView = Top( zon::MODELVIEW );
        // The projection stack is current before the call, so finding MODELVIEW afterwards proves
        // that the call itself selected it.
        m_wrap.matrixMode( zon::PROJECTION );

        EXPECT_EQ( RunScript( c.call ), "" ) << c.call;
        // Compared exactly, without a tolerance: the script call has to arrive at the same floats
        // as Ortho with the listed arguments.
        EXPECT_EQ( Top( zon::PROJECTION ), Elements( c.expected ) ) << c.call;
        EXPECT_EQ( Top( zon::MODELVIEW ), Elements( math::matrix::IDENTITY ) ) << c.call;
        EXPECT_EQ( m_wrap.getMatrixMode(), zon::MODELVIEW ) << c.call;
        EXPECT_EQ( Depth( zon::PROJECTION ), projectionDepth + 1 ) << c.call;
        EXPECT_EQ( Depth( zon::MODELVIEW ), modelViewDepth + 1 ) << c.call;

        // Selected again for the same reason as before the push: PopScreenSpace must end on
        // MODELVIEW whichever stack was current.
        m_wrap.matrixMode( zon::PROJECTION );
        EXPECT_EQ( RunScript( "Z.PopScreenSpace();" ), "" ) << c.call;
        EXPECT_EQ( Top( zon::PROJECTION ), Elements( math::matrix::IDENTITY ) ) << c.call;
        EXPECT_EQ( Top( zon::MODELVIEW ), modelView ) << c.call;
        EXPECT_EQ( m_wrap.getMatrixMode(), zon::MODELVIEW ) << c.call;
        EXPECT_EQ( Depth( zon::PROJECTION ), projectionDepth ) << c.call;
    }
}

TEST_F( DisplayMatrixFunctionsTest, TransformsMultiplyTheCurrentStacksTop )
{
    EXPECT_EQ( RunScript( "Z.UseProjection();" ), "" );
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::PROJECTION );
    // Kept to show at the end that the transforms, run after Z.UseModelView, left the other stack
    // alone.
    const std::vector<float> projection = Top( zon::PROJECTION );
    m_wrap.matrixMode( zon::MODELVIEW );
    m_wrap.loadIdentity();
    // Makes the projection stack current, so the script's transforms reach the model-view stack
    // only if Z.UseModelView switches to it.
    m_wrap.matrixMode( zon::PROJECTION );
    EXPECT_EQ(
        RunScript( "Z.UseModelView(); Z.PushMatrix(); Z.Translate( vector3( 1, 2, 3 ) );"
                   "Z.Rotate( vector3( 0, 0, 1 ), 3.14159265 / 2.0 ); Z.Scale( vector3( 2, 2, 2 ) );" ),
        "" );
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::MODELVIEW );
    // The scale acts first, the translation last: (1, 0, 0) goes to (2, 0, 0), (0, 2, 0), (1, 4, 3).
    const std::vector<float> m = Top( zon::MODELVIEW );
    // The sums are the image of (1, 0, 0): the first column, m[0] to m[2], plus the translation in
    // m[12] to m[14]. For y that is 2 + 2 = 4. A tolerance is needed because the angle is a
    // rounded quarter turn, whose cosine is not exactly 0.
    EXPECT_NEAR( m[0] + m[12], 1.0f, 1e-5f );
    EXPECT_NEAR( m[1] + m[13], 4.0f, 1e-5f );
    EXPECT_NEAR( m[2] + m[14], 3.0f, 1e-5f );
    EXPECT_EQ( Top( zon::PROJECTION ), projection );

    const int depth = Depth( zon::MODELVIEW );
    EXPECT_EQ( RunScript( "Z.PopMatrix();" ), "" );
    EXPECT_EQ( Depth( zon::MODELVIEW ), depth - 1 );
    // No vector type is converted: a vector4 is refused although it has the three components
    // needed, and a single number does not stand for a uniform scale.
    ExpectErrorStops( "Z.Translate( vector4( 1, 2, 3, 4 ) );", "expecting param 0 (translation) as vector3" );
    ExpectErrorStops( "Z.Rotate( vector3( 0, 0, 1 ), \"half\" );",
                      "expecting param 1 (angle) as float or int" );
    ExpectErrorStops( "Z.Scale( 2 );", "expecting param 0 (scale) as vector3" );
}

TEST_F( DisplayMatrixFunctionsTest, PushesOntoAFullStackAndPopsOfTheLastEntryAreRefused )
{
    const struct
    {
        zon::MatrixMode full; // filled to its capacity, or left at one entry for pops
        const char* call;
        const char* message;
    } cases[] = {
        { zon::MODELVIEW, "Z.UseModelView(); Z.PushMatrix();",
          "the model-view matrix stack is full (32 entries): push refused" },
        { zon::PROJECTION, "Z.UseProjection(); Z.PushMatrix();",
          "the projection matrix stack is full (8 entries): push refused" },
        { zon::PROJECTION, "Z.UseModelView(); Z.PushScreenSpace();",
          "the projection matrix stack is full (8 entries): push refused" },
        { zon::MODELVIEW, "Z.UseProjection(); Z.PushScreenSpace();",
          "the model-view matrix stack is full (32 entries): push refused" },
    };
    for ( const auto& c : cases )
    {
        // The last push is made here and not in the helper, so that the matrix loaded next lands
        // in the entry that fills the stack.
        FillAllButOne( c.full );
        m_wrap.pushMatrix();
        // A pushed entry starts as a copy of the one below. Loading a different matrix makes the
        // top distinct, so a call that popped or overwrote it would show in the comparison.
        m_wrap.loadMatrix( math::matrix::Ortho( 0, 1, 0, 1, 0, 1 ) );
        const std::vector<float> projection = Top( zon::PROJECTION );
        const std::vector<float> modelView = Top( zon::MODELVIEW );
        // Both stacks are recorded because Z.PushScreenSpace needs room on both. In the last two
        // cases only one is full, and the one with room must not be left with an extra entry.
        const int projectionDepth = Depth( zon::PROJECTION );
        const int modelViewDepth = Depth( zon::MODELVIEW );
        ExpectErrorStops( c.call, c.message );
        EXPECT_EQ( Depth( zon::PROJECTION ), projectionDepth ) << c.call;
        EXPECT_EQ( Depth( zon::MODELVIEW ), modelViewDepth ) << c.call;
        EXPECT_EQ( Top( zon::PROJECTION ), projection ) << c.call;
        EXPECT_EQ( Top( zon::MODELVIEW ), modelView ) << c.call;
        // Takes both stacks down to their base entry, so the next case fills only its own stack.
        // The pop checks after the loop also start from this state.
        for ( zon::MatrixMode mode : { zon::PROJECTION, zon::MODELVIEW } )
        {
            m_wrap.matrixMode( mode );
            while ( Depth( mode ) > 1 )
                m_wrap.popMatrix();
        }
    }

    // Pops: a stack at its base entry refuses, and PopScreenSpace tests both before popping.
    ExpectErrorStops( "Z.UseModelView(); Z.PopMatrix();",
                      "the model-view matrix stack holds one entry: pop refused" );
    ExpectErrorStops( "Z.UseProjection(); Z.PopMatrix();",
                      "the projection matrix stack holds one entry: pop refused" );
    // With two projection entries and one model-view entry, only the second stack can refuse. The
    // depth of 2 afterwards shows that the projection entry was not popped first, and the mode
    // shows that the refused call did not select MODELVIEW as a successful one does.
    m_wrap.matrixMode( zon::PROJECTION );
    m_wrap.pushMatrix();
    ExpectErrorStops( "Z.PopScreenSpace();", "the model-view matrix stack holds one entry: pop refused" );
    EXPECT_EQ( Depth( zon::PROJECTION ), 2 );
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::PROJECTION );
    // Removes the extra entry; the projection stack is still current, as the line above checks.
    m_wrap.popMatrix();
}

} // namespace
