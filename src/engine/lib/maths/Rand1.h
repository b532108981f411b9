#pragma once
// The process-wide random sequence: a hash of a counter that starts at 0, so the sequence
// is fixed for a run. Any thread may draw; each call takes its own counter value, so no
// value is handed out twice or skipped.

namespace math
{

// The next value of the sequence, a float in [-1, 1]; the first is about -0.22637.
float Rand1();

} // namespace math
