#pragma once
// The maths behind the script table Z's per-frame helpers: angle differences and approaches,
// wrapping on circular ranges, smooth steps and guarded normalisation. Angles are float
// radians. Every wrap returns a value inside its half-open range: when float rounding puts the
// result on the far edge (or the range is empty), the range's start is returned instead.

#include "core/maths/Vector.h"

#include <optional>

namespace host_maths
{

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kInvTwoPi = 0.15915494f;
constexpr float kMinLength = 1e-6f; // shorter vectors have no direction

// value wrapped into [start, start + period).
float Wrap( float value, float start, float period );
// value wrapped into [-pi, pi).
float WrapAngle( float value );
// value wrapped into [0, 2 pi).
float WrapTwicePi( float value );

// second - first wrapped into [-pi, pi).
float AngleDiff( float first, float second );
// current moved toward target by step, the shorter way round unless direction is positive
// (increasing angles) or negative (decreasing); target itself once it is within step. The
// result is not wrapped.
float AngleTendsTo( float current, float target, float step, float direction );
// As AngleTendsTo, turning the way that never crosses the angle limit.
float AngleTendsToWithLimits( float current, float target, float step, float limit );

// Whether moving from position by velocity on a circular track of length trackLength passes target.
bool WrapTestCrossThruTarget( float position, float trackLength, float target, float velocity );
// The signed travel from first to second on a circular track, in the direction of velocitySign.
float WrapCalcVelocityFromPositions( float first, float second, float trackLength, float velocitySign );

// 0 up to edge0, 1 from edge1, the cubic t^2 (3 - 2t) between.
float SmoothStep( float edge0, float edge1, float x );
// 0 up to low, 1 from high, linear between.
float RangeFactor( float x, float low, float high );

// current moved toward target by stepUp when below it, by stepDown when above, never past it.
float TendsTo( float current, float target, float stepUp, float stepDown );
// The same in 32-bit int arithmetic (sums wrap as the script's ints do).
int TendsTo( int current, int target, int stepUp, int stepDown );
// current moved toward target by step along the straight line, target once within step.
math::v3 TendsTo( math::v3 current, math::v3 target, float step );

// The length of (x, y), or 0 when it is not above kMinLength.
float SafeV2Length( math::v3 v );
// (x, y, 0) scaled to length 1; none when its length is not above kMinLength.
std::optional<math::v3> SafeV2Unit( math::v3 v );
// v scaled to length 1; none when its length is not above kMinLength.
std::optional<math::v3> SafeV3Unit( math::v3 v );

// The exponent of n's float form: floor(log2 |n|) for |n| below 2^24, -127 for 0.
int Log2( int n );
// True for the positive powers of two, and for the int minimum, whose bit pattern is one too.
bool IsPowerOf2( int n );

} // namespace host_maths
