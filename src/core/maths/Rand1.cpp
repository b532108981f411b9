// The process-wide random sequence of math::Rand1.

#include "core/maths/Rand1.h"

#include <atomic>

namespace math
{

namespace
{
std::atomic<kel::u32> s_counter{ 0 }; // values handed out so far
}

float Rand1()
{
    return Rand1Of( s_counter.fetch_add( 1, std::memory_order_relaxed ) + 1 );
}

kel::u32 Rand1Seed()
{
    return Rand1Sequence::Rand1SeedOf( s_counter.fetch_add( 1, std::memory_order_relaxed ) + 1 );
}

} // namespace math
