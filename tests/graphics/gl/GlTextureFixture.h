#pragma once
// The OpenGL object test context run once with direct state access and once with the
// bind-and-restore fallback (the test parameter), with the support word the device sets from
// the driver's compressed formats.

#include "GlObjectTestContext.h"
#include "graphics/gl/GlTypes.h"

#include <string>
#include <vector>

class GlTextureFixture : public GlObjectTestContext, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        GlObjectTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        kel::GlCaps_s caps = m_driverCaps;
        caps.directStateAccess = caps.directStateAccess && GetParam();
        kel::SetGlCaps( caps );
        GLint count = 0;
        glGetIntegerv( GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count );
        std::vector<GLint> listed( size_t( count > 0 ? count : 0 ) );
        if ( count > 0 )
            glGetIntegerv( GL_COMPRESSED_TEXTURE_FORMATS, listed.data() );
        const std::vector<kel::GlSurfaceFormat_e> formats( listed.begin(), listed.end() );
        kel::GlTypes_c::SetCompressedTextureSupport(
            kel::GlTypes_c::MakeCompressedTextureSupport( formats.data(), int( formats.size() ) ) );
    }

    void TearDown() override
    {
        kel::GlTypes_c::SetCompressedTextureSupport( 0 );
        GlObjectTestContext::TearDown();
    }
};

// Names the runs of a suite over the fixture's parameter.
inline std::string DirectStateAccessName( const ::testing::TestParamInfo<bool>& info )
{
    return info.param ? "DirectStateAccess" : "BindAndRestore";
}
