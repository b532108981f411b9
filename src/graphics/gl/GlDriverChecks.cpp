/*
 * Pure arithmetic on values already fetched from the driver, so it needs no OpenGL context.
 */
#include "graphics/gl/GlDriverChecks.h"

namespace kel
{

namespace
{
bool IsDigit( char c )
{
    return c >= '0' && c <= '9';
}
} // namespace

int ParseShadingLanguageVersion( const char* text )
{
    if ( !text )
        return 0;
    // Ten thousand is past any real version and keeps the result far from overflow.
    constexpr int kMaxMajor = 10000;
    int major = 0;
    const char* c = text;
    for ( ; IsDigit( *c ); ++c )
    {
        // Digits past the cap are skipped but not stored, so major stays below 100000 and major *
        // 100 fits an int.
        if ( major < kMaxMajor )
            major = major * 10 + ( *c - '0' );
    }
    int minor = 0;
    for ( ; *c != '\0'; ++c )
    {
        if ( *c == '.' )
        {
            // c[1] is at worst the terminator. One digit counts: "1.30" gives 130, "1.05" gives
            // 100.
            minor = IsDigit( c[1] ) ? c[1] - '0' : 0;
            break;
        }
    }
    return major * 100 + minor * 10;
}

bool UseUniformBuffers( int shadingLanguageVersion, const UniformBufferLimits_s& limits )
{
    return shadingLanguageVersion >= 130 && limits.extension &&
           limits.maxBindings >= kUniformBufferBindings && limits.bindsLastSlot;
}

} // namespace kel
