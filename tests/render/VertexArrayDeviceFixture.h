#pragma once
// The recording null device with the render-state wrapper flushed, so that a test's log holds
// only its own calls; shared layouts are released after each test with the device they were
// made on.

#include "render/zon/GlWrap.h"
#include "render/zon/NullDeviceFixture.h"
#include "render/zon/VertexLayout.h"

#include <string>
#include <string_view>

class VertexArrayDeviceFixture : public NullDeviceFixture
{
protected:
    void SetUp() override
    {
        NullDeviceFixture::SetUp();
        zon::GlWrap::_context->flushState();
        TakeLog();
    }
    void TearDown() override { zon::VertexArraySpec::Shutdown(); }

    // Lines of the log since the last TakeLog that start with prefix; the log is taken.
    Log_t Calls( std::string_view prefix )
    {
        Log_t kept;
        for ( const std::string& line : TakeLog() )
            if ( std::string_view( line ).starts_with( prefix ) )
                kept.push_back( line );
        return kept;
    }
};
