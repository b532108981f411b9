#pragma once
// GlTestContext with the driver's optional features in force (as the device sets them), each
// test free to turn some off to run a fallback path; they are all off again afterwards.

#include "GlTestContext.h"
#include "GraphicsDevice/Gl/GlCaps.h"

class GlObjectTestContext : public GlTestContext
{
protected:
    void SetUp() override
    {
        GlTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_driverCaps = kel::GlCaps_s::FromDriver();
        kel::SetGlCaps( m_driverCaps );
    }

    void TearDown() override
    {
        kel::SetGlCaps( kel::GlCaps_s() );
        GlTestContext::TearDown();
    }

    kel::GlCaps_s m_driverCaps;
};
