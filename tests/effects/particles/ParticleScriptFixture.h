#pragma once
// A script machine with the particle script types over the recording null device: a camera in
// the global camera, a sprite manager in mng and, made by the script constructor, a system of
// 512 slots with query trees in ps. The shared particle programs and buffers are released after
// each test. The script function List( a, b, c ) makes an array of its arguments up to the
// first null.

#include "display/SpriteMngBinding.h"
#include "effects/particles/ParticleSystemBinding.h"
#include "render/OrthoViewBinding.h"
#include "render/ScriptRenderFixture.h"

#include <string>

class ParticleScriptFixture : public ScriptRenderFixture
{
protected:
    using ParticleSystem = windmere::particles::ParticleSystem;
    using Particle = windmere::particles::Particle;

    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        gm_ortho_view_init( m_machine );
        lumo2d::RegisterSpriteMng( m_machine );
        windmere::particles::gm_init( &m_machine );
        ASSERT_EQ( RunScript( "global camera = Z.NewOrthoView(); global mng = Z.NewSpriteMng();"
                              "global ps = Z.NewParticleSystem( vram, \"fx\", 1, 0.0, 1, null, 1, 1 );"
                              "global List = function( a, b, c ) {"
                              "  local n = 0; if( a != null ) { n = 1; if( b != null ) { n = 2; if( c != "
                              "null ) { n = 3; } } }"
                              "  local r = array( n ); r[0] = a; r[1] = b; r[2] = c; return r; };" ),
                   "" );
        ASSERT_NE( System(), nullptr );
    }
    void TearDown() override
    {
        ParticleSystem::Shutdown();
        ScriptRenderFixture::TearDown();
    }

    ParticleSystem* System( const char* global = "ps" )
    {
        return windmere::particles::ScriptParticleSystem( Global( global ) );
    }
    Particle& Record( int index ) { return System()->particle( index ); }

    // The int the expression gives.
    int Int( const std::string& expression )
    {
        const gmVariable value = Evaluate( expression );
        EXPECT_TRUE( value.IsInt() ) << expression;
        return value.IsInt() ? value.GetInt() : -99;
    }
};
