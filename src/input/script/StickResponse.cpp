/*
 * Shapes a stick value by its magnitude and then restores the sign. An input of 0.3 is halfway
 * along the lower segment and gives 0.2875; 0.8 is halfway along the upper one and gives 0.45.
 */
#include "input/script/StickResponse.h"

#include <cmath>

namespace nimbus_input
{
namespace
{

struct Segment_s
{
    // Tangents are per unit of t, which runs 0 to 1 over a segment, not per unit of stick travel.
    float start, end, startTangent, endTangent;
};

constexpr float kKnee = 0.6f;
constexpr float kKneeScale = 1.6666666f;  // 1 / 0.6
constexpr float kUpperScale = 2.5000002f; // 1 / 0.4
constexpr Segment_s kLower = { 0.0f, 0.3f, 1.3f, 0.2f };
constexpr Segment_s kUpper = { 0.3f, 1.0f, 0.2f, 1.8f };

float Hermite( const Segment_s& segment, float t )
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    return segment.start * h00 + segment.startTangent * h10 + segment.end * h01 + segment.endTangent * h11;
}

} // namespace

float StickResponse( float x )
{
    const float m = std::fabs( x );
    float value;
    if ( m >= 1.0f )
        value = 1.0f;
    else if ( m >= kKnee )
        value = Hermite( kUpper, ( m - kKnee ) * kUpperScale );
    else
        value = Hermite( kLower, m * kKneeScale );
    return x >= 0.0f ? value : -value;
}

} // namespace nimbus_input
