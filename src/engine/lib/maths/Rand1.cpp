// The process-wide random sequence of math::Rand1.

#include "engine/lib/maths/Rand1.h"

#include "Core/Common/Types.h"

#include <atomic>

namespace math
{

namespace
{
std::atomic<kel::u32> s_counter{ 0 }; // values handed out so far
}

float Rand1()
{
    // Unsigned arithmetic wraps at 32 bits, as the hash requires.
    const kel::u32 counter = s_counter.fetch_add( 1, std::memory_order_relaxed ) + 1;
    const kel::u32 a = counter ^ ( counter << 13 );
    const kel::u32 n = ( a * ( a * a * 15731u + 789221u ) + 1376312589u ) & 0x7fffffffu;
    return 1.0f - float( n ) / 1073741824.0f;
}

} // namespace math
