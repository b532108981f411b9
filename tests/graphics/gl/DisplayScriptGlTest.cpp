// The display library's screen space and debug shapes drawn by a script on the real device:
// what lands where in the back buffer, whose rows count from the bottom.

#include "GlWrapScriptTestContext.h"
#include "SolidTgaFile.h"
#include "display/DisplayFunctions.h"

#include <string>
#include <vector>

namespace
{
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kGreen = { 0, 255, 0, 255 };
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };

class DisplayScriptGlTest : public GlWrapScriptTestContext
{
protected:
    void SetUp() override
    {
        GlWrapScriptTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        lumo2d::RegisterDisplayFunc( m_machine );
    }

    // True when pixel (x, y) or one of its eight neighbours is lit green: smoothed lines may
    // fall on either side of their centre, with partial coverage in alpha.
    bool GreenNear( int x, int y ) const
    {
        for ( int dy = -1; dy <= 1; ++dy )
            for ( int dx = -1; dx <= 1; ++dx )
                if ( ReadPixel( x + dx, y + dy )[1] >= 128 )
                    return true;
        return false;
    }
};

TEST_F( DisplayScriptGlTest, ScreenSpaceCountsPixelsUpFromTheBottomLeftOnOpenGl )
{
    ASSERT_LT( m_device->GetRenderTargetFlip(), 0.0f );
    ASSERT_GE( m_width, 200 );
    ASSERT_GE( m_height, 200 );
    EXPECT_EQ( RunScript( "Z.PushScreenSpace( 1 ); Z.Color( 0, 1, 0, 1 );"
                          "Z.DrawQuad( vector3( 10, 20, 0 ), vector3( 50, 20, 0 ), vector3( 50, 40, 0 ),"
                          "  vector3( 10, 40, 0 ) );"
                          "Z.PopScreenSpace();" ),
               "" );
    EXPECT_EQ( ReadPixel( 11, 21 ), kGreen );
    EXPECT_EQ( ReadPixel( 48, 38 ), kGreen );
    EXPECT_EQ( ReadPixel( 30, 18 ), kBlack );
    EXPECT_EQ( ReadPixel( 30, 41 ), kBlack );
    EXPECT_EQ( ReadPixel( 8, 30 ), kBlack );
    EXPECT_EQ( ReadPixel( 51, 30 ), kBlack );
    EXPECT_EQ( ReadPixel( 30, m_height - 30 ), kBlack ) << "not mirrored to the top";
}

TEST_F( DisplayScriptGlTest, DebugLinesDisksAndCirclesAreVisible )
{
    EXPECT_EQ( RunScript( "Z.PushScreenSpace( 1 ); Z.Color( 0, 1, 0, 1 );"
                          "Z.DrawLineSegment( vector3( 10, 10.5, 0 ), vector3( 90, 10.5, 0 ) );"
                          "Z.DrawCross( vector3( 150.5, 50.5, 0 ), 20 );"
                          "Z.DrawDisk( vector3( 50, 100, 0 ), 20 );"
                          "Z.DrawDisk( vector3( 150, 150, 0 ), 20, 2 );"
                          "Z.PopScreenSpace();" ),
               "" );
    // The line.
    EXPECT_TRUE( GreenNear( 50, 10 ) );
    EXPECT_EQ( ReadPixel( 50, 20 ), kBlack );
    EXPECT_EQ( ReadPixel( 95, 10 ), kBlack );
    // The cross's arms, and nothing between them.
    EXPECT_TRUE( GreenNear( 135, 50 ) );
    EXPECT_TRUE( GreenNear( 150, 65 ) );
    EXPECT_EQ( ReadPixel( 140, 60 ), kBlack );
    // The filled disk.
    EXPECT_EQ( ReadPixel( 50, 100 ), kGreen );
    EXPECT_EQ( ReadPixel( 60, 110 ), kGreen );
    EXPECT_EQ( ReadPixel( 50, 125 ), kBlack );
    // The outline: its rim, not its middle.
    EXPECT_TRUE( GreenNear( 170, 150 ) );
    EXPECT_TRUE( GreenNear( 150, 130 ) );
    EXPECT_EQ( ReadPixel( 150, 150 ), kBlack );
    EXPECT_EQ( ReadPixel( 160, 160 ), kBlack );
}

TEST_F( DisplayScriptGlTest, ShowTextureTakesThePositionThenTheScale )
{
    SetGlobal( "path", gmVariable( m_machine.AllocStringObject(
                           WriteSolidTga( m_folder.Path(), "red", 4, { 255, 0, 0, 255 } ).c_str() ) ) );
    // A 4 x 4 texture four times its size, 100 pixels right of and 50 above the window's middle.
    EXPECT_EQ( RunScript( "global vram = Z.NewVramManager(); global tex = Z.NewTexture( vram, path );"
                          "Z.ShowTexture( tex, vector3( 100, 50, 0 ), vector3( 4, 4, 1 ) );" ),
               "" );
    const int x = m_width / 2 + 100;
    const int y = m_height / 2 + 50;
    EXPECT_EQ( ReadPixel( x, y ), kRed );
    EXPECT_EQ( ReadPixel( x - 7, y + 7 ), kRed );
    EXPECT_EQ( ReadPixel( x - 9, y ), kBlack );
    EXPECT_EQ( ReadPixel( x, y + 9 ), kBlack );
    EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), kBlack );
}

} // namespace
