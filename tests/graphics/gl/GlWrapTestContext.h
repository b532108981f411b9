#pragma once
// A render-state wrapper made and started on the real device, standing in for the shared one:
// its default shader on the shipped programs, the viewport over the whole window, a black frame.

#include "GlDataPackTestContext.h"
#include "render/zon/GlWrap.h"

#include <utility>

class GlWrapTestContext : public GlDataPackTestContext
{
protected:
    void SetUp() override
    {
        GlDataPackTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_wrap = common::StrongHandle<zon::GlWrap>( new zon::GlWrap );
        m_wrap->init();
        m_savedWrap = std::exchange( zon::GlWrap::_context, m_wrap.get() );
        m_wrap->viewport( 0, 0, m_width, m_height );
        StartDrawing();
    }

    void TearDown() override
    {
        if ( m_wrap )
        {
            m_wrap->setDefaultTexture( nullptr );
            zon::GlWrap::_context = m_savedWrap;
            m_wrap = nullptr;
        }
        GlDataPackTestContext::TearDown();
    }

    common::StrongHandle<zon::GlWrap> m_wrap;
    zon::GlWrap* m_savedWrap = nullptr;
};
