#pragma once
// A script machine with the display library's script surface registered, over the recording
// null device and a render-state wrapper of the test's own; the font blend mode, which is
// global, each test gets back as it found it.

#include "display/DisplayFunctions.h"
#include "display/FontBlendMode.h"
#include "render/VertexArrayDeviceFixture.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmVector4.h"

#include <vector>

class DisplayScriptFixture : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        lumo2d::RegisterDisplayFunc( m_machine );
        m_savedFontBlend = lumo2d::g_fontBlendMode;
    }
    void TearDown() override
    {
        lumo2d::g_fontBlendMode = m_savedFontBlend;
        VertexArrayDeviceFixture::TearDown();
    }

    // The shared quad's colour.
    std::vector<float> QuadColour() const
    {
        const float* colour = m_wrap.getQuad().getVertex( 0 ) + 4;
        return { colour[0], colour[1], colour[2], colour[3] };
    }

    // The four floats of a vector4 value; empty for anything else.
    static std::vector<float> Floats( const gmVariable& variable )
    {
        const auto* value = static_cast<const gmVector4*>( variable.GetUserSafe( GM_VECTOR4 ) );
        EXPECT_NE( value, nullptr );
        if ( value == nullptr )
            return {};
        return { value->x, value->y, value->z, value->w };
    }

    zon::GlWrap& m_wrap = *zon::GlWrap::_context;

private:
    lumo2d::FontBlendMode_s m_savedFontBlend;
};
