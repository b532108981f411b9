#pragma once
// The render-state wrapper on the real device with a script machine that has the standard
// libraries, video-memory managers and textures bound; tests bind the rest.

#include "GlWrapTestContext.h"
#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

class GlWrapScriptTestContext : public GlWrapTestContext, public ScriptRunner
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        lumo2d::gm_texture_init( m_machine );
    }
    void TearDown() override
    {
        m_machine.ResetAndFreeMemory();
        GlWrapTestContext::TearDown();
    }
};
