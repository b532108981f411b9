#pragma once
// A script machine with the display library's script surface registered, over the recording
// null device and the shared render-state wrapper, whose state each test gets back as it found
// it.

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
        m_saved.blend = m_wrap.m_blendDesc;
        m_saved.depthStencil = m_wrap.m_depthStencilDesc;
        m_saved.raster = m_wrap.m_rasterDesc;
        m_saved.enableWord = m_wrap.currentEnableWord();
        m_saved.viewport = m_wrap.m_viewport;
        m_saved.scissor = m_wrap.m_scissor;
        m_saved.mode = m_wrap.getMatrixMode();
        m_saved.projectionDepth = m_wrap.getStack( zon::PROJECTION ).getDepth();
        m_saved.modelViewDepth = m_wrap.getStack( zon::MODELVIEW ).getDepth();
        m_saved.projectionTop = m_wrap.getStack( zon::PROJECTION ).top();
        m_saved.modelViewTop = m_wrap.getStack( zon::MODELVIEW ).top();
        m_saved.fontBlend = lumo2d::g_fontBlendMode;
    }
    void TearDown() override
    {
        m_wrap.m_blendDesc = m_saved.blend;
        m_wrap.m_depthStencilDesc = m_saved.depthStencil;
        m_wrap.m_rasterDesc = m_saved.raster;
        m_wrap.dropBlendState();
        m_wrap.dropDepthStencilState();
        m_wrap.dropRasterState();
        m_wrap.currentEnableWord() = m_saved.enableWord;
        m_wrap.m_viewport = m_saved.viewport;
        m_wrap.m_scissor = m_saved.scissor;
        for ( zon::MatrixMode mode : { zon::PROJECTION, zon::MODELVIEW } )
        {
            m_wrap.matrixMode( mode );
            const int depth = mode == zon::PROJECTION ? m_saved.projectionDepth : m_saved.modelViewDepth;
            while ( m_wrap.getStack( mode ).getDepth() > depth )
                m_wrap.popMatrix();
            m_wrap.getStack( mode ).top() =
                mode == zon::PROJECTION ? m_saved.projectionTop : m_saved.modelViewTop;
        }
        m_wrap.matrixMode( m_saved.mode );
        m_wrap.color( { 1, 1, 1, 1 } );
        lumo2d::g_fontBlendMode = m_saved.fontBlend;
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
    struct Saved_s
    {
        kel::BlendStateDesc_c blend;
        kel::DepthStencilStateDesc_c depthStencil;
        kel::RasterStateDesc_c raster;
        uint32_t enableWord = 0;
        zon::Viewport viewport;
        zon::GlWrap::Scissor scissor;
        int mode = 0;
        int projectionDepth = 1;
        int modelViewDepth = 1;
        zon::TransformStack::Elem projectionTop;
        zon::TransformStack::Elem modelViewTop;
        lumo2d::FontBlendMode_s fontBlend;
    };
    Saved_s m_saved;
};
