#pragma once
// Argument reads shared by the curve functions and the spline types. Each read that fails logs
// "expecting param %d (%s) as ..." through LogCallError and returns false; the bound function
// then answers GM_EXCEPTION.

#include "core/maths/Vector.h"

class gmThread;
struct gmVariable;

namespace nimbus_misc
{

// An int (converted) or a float; NaN reads as 0.
bool ReadCurveNumber( gmThread* thread, int index, const char* name, float& value );
// An int, or a float truncated toward zero and held within the int range; NaN reads as 0.
bool ReadCurveInteger( gmThread* thread, int index, const char* name, int& value );
// An int or float flag, true when not 0; fallback when the argument is missing or null.
bool ReadCurveFlag( gmThread* thread, int index, const char* name, bool fallback, bool& value );
// A vector3, or the x, y, z of a vector4.
bool ReadCurveVector( gmThread* thread, int index, const char* name, math::v3& value );

// A control point from a script value: an int or float v gives (v, v, v), a vector3 its x, y, z,
// any other value (0, 0, 0).
math::v3 CurvePoint( const gmVariable& value );

} // namespace nimbus_misc
