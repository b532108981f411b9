#pragma once
// The device's judgements of what the driver reports, apart from the driver so that they can
// be checked without one.

namespace kel
{

// The lowest shading language the device runs on: 1.20.
constexpr int kMinShadingLanguageVersion = 120;
// Shader programs bind their uniform blocks at binding points 0 to 31.
constexpr int kUniformBufferBindings = 32;

// A shading-language version string as major x 100 + minor x 10: major is the leading number
// (0 without one), minor the digit after the first dot (0 without a dot or a digit there); 0
// for null. "4.50 Mesa" gives 450, "4" gives 400.
int ParseShadingLanguageVersion( const char* text );

// What the driver says of uniform buffers.
struct UniformBufferLimits_s
{
    bool extension;     // the driver has uniform buffer objects
    int maxBindings;    // binding points; 0 when the driver cannot tell
    bool bindsLastSlot; // binding buffer 0 to point kUniformBufferBindings - 1 raised no error
};

// Whether the device uses uniform buffers: they need shading language 1.30 and every binding
// point the shader programs use.
bool UseUniformBuffers( int shadingLanguageVersion, const UniformBufferLimits_s& limits );

} // namespace kel
