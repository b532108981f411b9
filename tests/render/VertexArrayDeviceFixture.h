#pragma once
// The recording null device with a render-state wrapper of the test's own in the shared one's
// place (made before the test's members, which may take it as the shared one), flushed, so that
// a test's log holds only its own calls and no state a test leaves in the wrapper reaches another;
// the shared layouts are made on the test's device and released after it.

#include "render/zon/GlWrap.h"
#include "render/zon/NullDeviceFixture.h"
#include "render/zon/VertexLayout.h"

#include <string>
#include <string_view>
#include <utility>

class VertexArrayDeviceFixture : public NullDeviceFixture
{
protected:
    VertexArrayDeviceFixture() : m_savedWrap( std::exchange( zon::GlWrap::_context, m_ownWrap.get() ) ) {}
    ~VertexArrayDeviceFixture() override { zon::GlWrap::_context = m_savedWrap; }

    void SetUp() override
    {
        NullDeviceFixture::SetUp();
        zon::VertexArraySpec::Shutdown(); // any made before, without this device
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

private:
    common::StrongHandle<zon::GlWrap> m_ownWrap{ new zon::GlWrap };
    zon::GlWrap* m_savedWrap;
};
