#pragma once
// A recording null device with the resource interface and a 2D graphics system over a
// viewport of the given size.

#include "graphics/GfxContext.h"
#include "graphics/RecordingDevice.h"
#include "graphics/util/Graphics2DSystem.h"
#include "graphics/util/ResourceInterface.h"

#include <memory>

struct Graphics2DFixture_s
{
    explicit Graphics2DFixture_s( int width, int height )
    {
        kel::GfxContext_c::Get()->SetViewport( kel::Viewport_s{ 0, width, 0, height, 0.0f, 1.0f } );
        resources.reset( kel::ResourceInterface_c::Create() );
        graphics.reset( kel::Graphics2DSystem_c::Create() );
        device.TakeLog();
    }

    RecordingDevice_c device;
    std::unique_ptr<kel::ResourceInterface_c> resources;
    std::unique_ptr<kel::Graphics2DSystem_c> graphics;
};
