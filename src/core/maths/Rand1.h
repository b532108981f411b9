#pragma once
// The process-wide random sequence: a hash of a counter that starts at 0, so the sequence
// is fixed for a run. Any thread may draw; each call takes its own counter value, so no
// value is handed out twice or skipped.
// A Rand1Sequence is a private sequence of the same hash for one thread at a time: work
// split over threads draws from sequences started on one thread, so its results do not
// depend on which thread runs which part, or when.

#include "core/common/Types.h"

namespace math
{

// The value of the sequence for counter value n, a float in [-1, 1].
inline float Rand1Of( kel::u32 n )
{
    // Unsigned arithmetic wraps at 32 bits, as the hash requires.
    const kel::u32 a = n ^ ( n << 13 );
    const kel::u32 h = ( a * ( a * a * 15731u + 789221u ) + 1376312589u ) & 0x7fffffffu;
    return 1.0f - float( h ) / 1073741824.0f;
}

// The next value of the sequence, a float in [-1, 1]; the first is about -0.22637.
float Rand1();

// Draws from the process-wide sequence a start for a Rand1Sequence.
kel::u32 Rand1Seed();

class Rand1Sequence
{
public:
    explicit Rand1Sequence( kel::u32 start ) : m_counter( start ) {}

    // The next value, a float in [-1, 1].
    float next() { return Rand1Of( ++m_counter ); }
    // A start for another sequence, drawn from this one.
    kel::u32 seed() { return Rand1SeedOf( ++m_counter ); }

    // Start counters are spread over the whole counter range, so sequences started from
    // neighbouring draws do not overlap for long.
    static kel::u32 Rand1SeedOf( kel::u32 n ) { return ( n * 0x9e3779b9u ) ^ ( n >> 16 ); }

private:
    kel::u32 m_counter; // counter value of the last draw
};

} // namespace math
