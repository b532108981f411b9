#pragma once
// A script machine with the liquid manager's type, the types its methods take, a manager in the
// global fm and quiet materials: no type-wise limits, no boiling or melting, no gravity; water (material 1)
// of radius 4, top speed 4 and starting at 20 degrees.

#include "LiquidScene.h"
#include "liquid/FluidTest.h"
#include "liquid/TrivialFluidManagerBinding.h"
#include "liquid/TrivialObject.h"
#include "render/ScriptRenderFixture.h"
#include "script/support/BinaryStreamerBinding.h"
#include "terrain/MappedDistanceField.h"
#include "terrain/PolygonBinding.h"

namespace liquidtest
{

class TrivialFluidManagerBindingFixture : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        gm_binary_stream_init( m_machine );
        gm_polygon_init( m_machine );
        fluidtest::InitFluidTest( m_machine );
        for ( int t = 0; t < TFP_TYPE_COUNT; ++t )
            g_tfp_database[t].word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
        g_tfp_misc_param[TFP_WATER_VAPORIZE_TEMP].f = 100.0f;
        g_tfp_misc_param[TFP_ICE_MELT_TEMP].f = 100.0f;
        SetRadius( TFP_WATER, 4.0f );
        g_tfp_database[TFP_WATER].word[MaterialRecord::MAX_VELOCITY].f = 4.0f;
        g_tfp_database[TFP_WATER].word[MaterialRecord::INITIAL_TEMPERATURE].f = 20.0f;
        ASSERT_EQ(
            RunScript( "global fm = Z.NewTrivialFluidManager();"
                       "global t = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 );" ),
            "" );
    }

    TrivialFluidManager* Manager( const char* name = "fm" )
    {
        return static_cast<TrivialFluidManager*>(
            Global( name ).GetUserSafe( StrongWrapper<TrivialFluidManager>::s_type_id ) );
    }
    // The manager with a grid of 4 x 4 cells from the origin.
    void InitVram()
    {
        ASSERT_EQ( RunScript( "fm.InitVramStuff( vector3( 0, 0, 0 ), vector3( 224, 224, 0 ), vram );" ), "" );
    }

    MaterialTableGuard m_table;
};

} // namespace liquidtest
