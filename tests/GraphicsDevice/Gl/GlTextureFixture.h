#pragma once
// The OpenGL test context with the driver's features in force, run once with direct state
// access and once with the bind-and-restore fallback (the test parameter), and the support word
// a device would set: the driver's S3TC formats, BGR and BGRA uploads, the maximum mip level.

#include "GlTestContext.h"
#include "GraphicsDevice/Gl/GlCaps.h"
#include "GraphicsDevice/Gl/GlTypes.h"

#include <vector>

class GlTextureFixture : public GlTestContext, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        GlTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        kel::GlCaps_s caps = kel::GlCaps_s::FromDriver();
        caps.directStateAccess = caps.directStateAccess && GetParam();
        kel::SetGlCaps( caps );
        kel::GlTypes_c::SetCompressedTextureSupport( DriverSupportWord() );
    }

    void TearDown() override
    {
        kel::SetGlCaps( kel::GlCaps_s{} );
        kel::GlTypes_c::SetCompressedTextureSupport( 0 );
        GlTestContext::TearDown();
    }

    static kel::u32 DriverSupportWord()
    {
        GLint count = 0;
        glGetIntegerv( GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count );
        std::vector<GLint> formats( size_t( count > 0 ? count : 0 ) );
        if ( count > 0 )
            glGetIntegerv( GL_COMPRESSED_TEXTURE_FORMATS, formats.data() );
        kel::u32 word = 1u << 22 | 1u << 23 | 1u << 24;
        for ( GLint format : formats )
            if ( format >= GL_COMPRESSED_RGB_S3TC_DXT1_EXT && format <= GL_COMPRESSED_RGBA_S3TC_DXT5_EXT )
                word |= 1u << ( format - GL_COMPRESSED_RGB_S3TC_DXT1_EXT );
        return word;
    }
};

// Names the runs of a suite over the fixture's parameter.
inline std::string DirectStateAccessName( const ::testing::TestParamInfo<bool>& info )
{
    return info.param ? "DirectStateAccess" : "BindAndRestore";
}
