#pragma once
// GlTestContext with the driver's optional features in force (as the device sets them), each
// test free to turn some off to run a fallback path; they are all off again afterwards.

#include "GlTestContext.h"
#include "graphics/gl/GlCaps.h"

#include <dlfcn.h>
#include <link.h>

// Keeps every library loaded so far (the GL drivers and what SDL and the GL loader opened)
// mapped until the process ends. Drawing makes the driver keep some allocations for life; once
// a library is unloaded the leak checker cannot name it, so its suppression would not match,
// and the thread-local blocks it leaves behind crash the leak checker's scan at exit.
inline void PinGlDrivers()
{
    dl_iterate_phdr(
        []( dl_phdr_info* info, size_t, void* )
        {
            if ( info->dlpi_name && info->dlpi_name[0] != '\0' )
                dlopen( info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE );
            return 0;
        },
        nullptr );
}

class GlObjectTestContext : public GlTestContext
{
protected:
    void SetUp() override
    {
        GlTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        PinGlDrivers();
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
