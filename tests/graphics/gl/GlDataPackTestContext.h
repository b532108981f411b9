#pragma once
// The real OpenGL device with the build's pack of data/ mounted over the files, so that the
// shipped shader programs load as the game loads them.

#include "GlDeviceTestContext.h"
#include "core/file/PackFile.h"

#include <memory>

class GlDataPackTestContext : public GlDeviceTestContext
{
protected:
    void SetUp() override
    {
        GlDeviceTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_pack = std::make_unique<kel::PackFile_c>( LANTERN_DATA_PACK, false );
        kel::FileSystem_c::Get()->Mount( "/", m_pack.get(), true );
    }

    void TearDown() override
    {
        if ( m_pack )
            kel::FileSystem_c::Get()->Unmount( "/" ); // the pack, mounted last
        m_pack.reset();
        GlDeviceTestContext::TearDown();
    }

    std::unique_ptr<kel::PackFile_c> m_pack;
};
