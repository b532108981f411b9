#pragma once
// The recording null device with a wrapper of the test's own in place of the shared one.

#include "render/zon/GlWrap.h"
#include "render/zon/NullDeviceFixture.h"

#include <utility>

class OwnWrapFixture : public NullDeviceFixture
{
protected:
    void SetUp() override
    {
        NullDeviceFixture::SetUp();
        m_savedWrap = std::exchange( zon::GlWrap::_context, &m_wrap );
    }

    void TearDown() override
    {
        m_wrap.setDefaultTexture( nullptr );
        kel::GfxContext_c::Get()->SetSceneOpen( false );
        zon::GlWrap::_context = m_savedWrap;
    }

    zon::GlWrap m_wrap;
    zon::GlWrap* m_savedWrap = nullptr;
};
