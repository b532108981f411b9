#pragma once
// The recording null device behind a 1920 × 1080 headless window laid out by the render window,
// with the resource interface the blur's quads are declared through.

#include "graphics/GfxContext.h"
#include "graphics/null/NullWindow.h"
#include "graphics/util/ResourceInterface.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/zon/Window.h"

#include <algorithm>
#include <memory>

class BlurDeviceFixture : public VertexArrayDeviceFixture
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        m_desktop->SetPosition( 0, 0, 1920, 1080 );
        zon::Window::_instance.initViewport();
        TakeLog();
    }
    void TearDown() override
    {
        kel::GfxContext_c::Get()->SetSceneOpen( false );
        kel::GfxContext_c::Get()->BindFrameBuffer( nullptr );
        VertexArrayDeviceFixture::TearDown();
    }

    static bool Has( const Log_t& log, const std::string& line )
    {
        return std::find( log.begin(), log.end(), line ) != log.end();
    }

    std::unique_ptr<kel::NullWindow_c> m_desktop{ kel::NullWindow_c::Create( "" ) };
    std::unique_ptr<kel::ResourceInterface_c> m_resources{ kel::ResourceInterface_c::Create() };
};
