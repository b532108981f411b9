// The math library: 28 global functions (absolute value, rounding, trigonometry, logarithms,
// min/max/clamp, smoothstep, random numbers) and the conversion methods String, Float, Int and
// Equal of ints and floats. The conversions are shared with the string type's methods.
#pragma once

class gmMachine;
class gmThread;

void gmBindMathLib( gmMachine* machine );

// `this` as a string: "%d" for an int, "%f" for a float, a string itself.
int gmfToString( gmThread* thread );
// `this` as a float: an int converted, a float, a string's leading number.
int gmfToFloat( gmThread* thread );
// `this` as an int: an int, a float truncated, a string's leading number.
int gmfToInt( gmThread* thread );
// `this` as a vector3: a number repeated, or a string parsed as "<x, y, z>".
int gmfToVector( gmThread* thread );
