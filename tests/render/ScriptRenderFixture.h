#pragma once
// A script machine with the render resources bound (video-memory managers, shaders and
// textures) and a manager in the global vram, over the recording null device; m_wrap is the
// wrapper the bindings draw through.

#include "render/ScriptShaderBinding.h"
#include "render/TextureBinding.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/VramManagerBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

class ScriptRenderFixture : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        lumo2d::gm_shader_init( m_machine );
        lumo2d::gm_texture_init( m_machine );
        RunScript( "global vram = Z.NewVramManager();" );
    }

    zon::GlWrap& m_wrap = *zon::GlWrap::_context;
};
