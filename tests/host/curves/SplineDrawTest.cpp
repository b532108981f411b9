// VisdebugDraw of the spline script types on the recording null device.

#include "host/curves/gm_spline_binding.h"
#include "render/VertexArrayDeviceFixture.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class SplineDrawTest : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        nimbus_misc::RegisterSpline( m_machine );
        ASSERT_EQ(
            RunScript( "global s = Z.NewCatmullSplineV3( array( vector3( 0, 0, 0 ), vector3( 3, 0, 0 ),"
                       "vector3( 3, 4, 0 ) ) ); global length = s.GetLength();" ),
            "" );
        TakeLog();
    }
    // Lines drawn by the script.
    int LinesDrawn( const std::string& script )
    {
        EXPECT_EQ( RunScript( script ), "" ) << script;
        int lines = 0;
        for ( const std::string& call : Calls( "Draw " ) )
            lines += call.ends_with( " 2" ) ? 1 : 0;
        return lines;
    }
    bool Blending() const
    {
        return ( zon::GlWrap::_context->currentEnableWord() & ( 1u << zon::GlWrap::BIT_BLEND ) ) != 0;
    }
};

TEST_F( SplineDrawTest, DrawsOneLinePerStepAlongThePath )
{
    // A step that does not divide the length ends with a shorter last segment.
    EXPECT_EQ( LinesDrawn( "s.VisdebugDraw( length / 4.0, vector4( 1, 0, 0, 0.5 ) );" ), 4 );
    EXPECT_TRUE( Blending() );
    EXPECT_EQ( LinesDrawn( "s.VisdebugDraw( length / 2.5, vector4( 1, 1, 1, 1 ) );" ), 3 );
    EXPECT_FALSE( Blending() );
    EXPECT_EQ(
        LinesDrawn(
            "s.VisdebugDraw( 0, vector4( 1, 1, 1, 1 ) ); s.VisdebugDraw( -2.0, vector4( 1, 1, 1, 1 ) );"
            "Z.NewLinearSplineV3().VisdebugDraw( 1, vector4( 1, 1, 1, 1 ) );" ),
        0 );
}

TEST_F( SplineDrawTest, StepsTooSmallToAdvanceAreWidened )
{
    // Adding this step to the length changes nothing in single precision.
    EXPECT_EQ( LinesDrawn( "s.VisdebugDraw( 0.0000001, vector4( 1, 1, 1, 1 ) );" ),
               nimbus_misc::CatmullSplineV3::kMaxDrawSegments );
}

} // namespace
