// Every program pair the liquid's GPU side and its drawers load compiles and links from the
// build's pack of data/, and declares the constants its passes write.

#include "GlDataPackTestContext.h"

#include <string>
#include <vector>

using namespace kel;

namespace
{

// One vertex and fragment pair to link, with the constants to look for afterwards. The test builds
// the pack paths around the two names, so a row keeps only the part that differs, including a
// subfolder such as lib/zon.
struct KitProgram_s
{
    const char* vertex;   // under data-win32/, without ".vp.gl"
    const char* fragment; // under data-win32/, without ".fp.gl"
    // Looked up in the vertex templates alone, so a constant that both stages need must stand in
    // both lists.
    std::vector<const char*> vertexConstants;
    // Looked up in the pixel templates. An empty list leaves the pixel side with no check beyond
    // the link, as in the StreamDrawerRender row.
    std::vector<const char*> pixelConstants;
};

// Rows are added by the code that loads the pair.
const KitProgram_s kKit[] = {
    // Wall-field rebuild: the mode-1 jump flooding.
    { "jump_flooding2", "jump_flooding_init_seed_data_signed", { "_ModelviewProjection" }, {} },
    { "jump_flooding2", "jump_flooding_init_flip_data_non_colored", { "_ModelviewProjection" }, {} },
    { "jump_flooding2", "jump_flooding_1pass", { "_ModelviewProjection" }, { "_Step" } },
    { "jump_flooding2", "jump_flooding_decode_distance_signed", { "_ModelviewProjection" }, { "_Params" } },
    { "lib/zon/default", "UpdateStaticWallTex", { "_ModelviewProjection" }, {} },
    { "lib/zon/default", "CombineDistanceFields", { "_ModelviewProjection" }, { "_Vec0" } },
    // Vapour drawer: the splat into "Vapor" and its composite.
    { "VaporDrawerRender", "VaporDrawerRender", { "_MVP" }, {} },
    { "lib/zon/default", "VaporDrawerOffscreen", { "_ModelviewProjection" }, { "_Param0", "_Param1" } },
    // Rock drawer.
    { "RockDrawerRender", "RockDrawerRender", { "_MVP" }, {} },
    { "RockDrawerRenderExt", "RockDrawerRender", { "_MVP" }, {} },
    { "RockDrawerRender", "RockDrawerBinarize", { "_MVP" }, {} },
    { "RockDrawerRender", "RockDrawerOffscreen", { "_MVP" }, { "_Param0", "_Param1" } },
    { "IceHiliteRender", "IceHiliteRender", { "_VParam0", "_MV", "_MVP" }, { "_Param0" } },
    // Fluid drawer.
    { "FluidDrawerDefault", "FluidDrawerGenerateMrt", { "_ModelviewProjection" }, {} },
    { "FluidDrawerDefault", "FluidDrawerGenerate", { "_ModelviewProjection" }, {} },
    { "FluidDrawerDefault", "FluidDrawerVelocity", { "_ModelviewProjection" }, {} },
    { "FluidDrawerDefault", "FluidDrawerBlur", { "_ModelviewProjection" }, {} },
    { "lib/zon/default", "FluidDrawerResample", { "_ModelviewProjection" }, {} },
    { "FluidDrawerOffscreen", "FluidDrawerStream", { "_Proj" }, { "_StreamShapeParam", "_Proj2" } },
    { "FluidDrawerOffscreen", "FluidDrawerFinal", { "_Proj" }, { "_Param0", "_Param1" } },
    { "FluidDrawerOffscreen", "FluidDrawerFinal_with_mercury", { "_Proj" }, { "_Param0", "_Param1" } },
    { "lib/zon/default", "FluidDrawerOffscreenBack", { "_ModelviewProjection" }, {} },
    { "FluidDrawerOffscreen", "FluidDrawerGlow", { "_Proj" }, { "_StreamShapeParam" } },
    { "FluidDrawerOffscreen", "ScreenHaze", { "_Proj" }, { "_Param0" } },
    { "FluidDrawerDefault", "ScreenHazeFeedback", { "_ModelviewProjection" }, { "_Param0" } },
    { "FluidDrawerDefault", "ScreenHazeDistortionEffect", { "_ModelviewProjection" }, { "_Param0" } },
    // Rock decorations.
    { "RockDrawerDecoRender", "RockDrawerDecoRender", { "_MVP", "_ToSceneMtx" }, {} },
    // Stream drawer: ribbons and sprites.
    { "StreamDrawerRender", "StreamDrawerRender", { "_MVP" }, {} },
    { "RenderStreamSprite", "RenderStreamSprite", { "_MVP" }, {} },
    // Missile trails.
    { "missiletrail", "missiletrail", { "_ModelviewProjection", "_VParam0" }, {} },
};

// True when some block of templates declares name.
bool Declares( const Vector_c<ConstantBuffer_c>& templates, const char* name )
{
    // A constant may sit in any block, so each is asked in turn. Index 0 is a hit and a negative
    // index means the block lacks the name, hence the test for >= 0.
    for ( const ConstantBuffer_c& block : templates )
        if ( block.GetIndex( MakeStrId( name ) ) >= 0 )
            return true;
    // Also the answer when there are no blocks at all, so a constant expected there counts as
    // missing.
    return false;
}

class LiquidShaderKitGlTest : public GlDataPackTestContext
{
};

// A pair that does not link ends the test at its row, leaving later rows untried. A missing
// constant is only noted, and the loop goes on.
TEST_F( LiquidShaderKitGlTest, EveryProgramLinksAndDeclaresItsConstants )
{
    for ( const KitProgram_s& program : kKit )
    {
        // Names the pair in each failure below, since the assertions read the same for every row.
        SCOPED_TRACE( std::string( program.vertex ) + " + " + program.fragment );
        // For example, jump_flooding2 with jump_flooding_1pass gives
        // data-win32/jump_flooding2.vp.gl and data-win32/jump_flooding_1pass.fp.gl.
        const std::string vertex = std::string( "data-win32/" ) + program.vertex + ".vp.gl";
        const std::string fragment = std::string( "data-win32/" ) + program.fragment + ".fp.gl";
        const IntrusivePtr_c<ShaderProgram_c> linked = m_device->GetShaderProgram(
            m_device->GetVertexShader( vertex.c_str() ), m_device->GetPixelShader( fragment.c_str() ) );
        // Fatal, because the loops below read the templates through this pointer.
        ASSERT_TRUE( linked != nullptr );
        // Not fatal, so one run lists all the constants a pair lacks. The name is streamed because
        // the expression alone does not tell which one failed.
        for ( const char* name : program.vertexConstants )
            EXPECT_TRUE( Declares( linked->GetVertexTemplates(), name ) ) << name;
        for ( const char* name : program.pixelConstants )
            EXPECT_TRUE( Declares( linked->GetPixelTemplates(), name ) ) << name;
    }
}

} // namespace
