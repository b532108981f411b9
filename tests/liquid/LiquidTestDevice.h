#pragma once
// The graphics device a liquid manager's GPU side is built on in a headless test: the null
// device, made when no device exists and not recording, and the default video-memory manager.

#include "graphics/null/NullDevice.h"
#include "render/zon/VramManager.h"

#include <memory>

namespace liquidtest
{

class LiquidTestDevice
{
public:
    LiquidTestDevice()
    {
        if ( kel::GfxDevice_c::Get() == nullptr )
            m_device.reset( kel::NullDevice_c::Create() );
    }

    static common::StrongHandle<zon::VramManager> Vram() { return zon::DefaultVramManager::Get(); }

private:
    std::unique_ptr<kel::NullDevice_c> m_device;
};

} // namespace liquidtest
