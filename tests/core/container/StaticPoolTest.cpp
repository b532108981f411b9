/*
 * Checks a fixed-capacity pool, first through a class whose operator new and delete draw on it,
 * then directly with four slots of a double. Both pools are static and keep their counts between
 * uses, so each test gives back the slots it took.
 */
#include "core/container/StaticPool.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kel;

namespace
{
// A pooled class shaped like the graphics state objects: a vtable and mixed fields.
class PooledState_c
{
public:
    explicit PooledState_c( int value ) : m_value( value ) {}
    virtual ~PooledState_c() = default;
    int Value() const { return m_value; }

    // The noexcept matters: it makes a new expression test the result and skip the constructor on
    // null. Without it the constructor could run on a null pointer when the pool is exhausted.
    static void* operator new( size_t size ) noexcept { return s_Pool.Allocate( size ); }
    static void operator delete( void* slot ) { s_Pool.Free( slot ); }

    static StaticPool_c<PooledState_c> s_Pool;

private:
    int m_value;
    [[maybe_unused]] double m_weights[3] = {};
};

StaticPool_c<PooledState_c> PooledState_c::s_Pool;
} // namespace

TEST( StaticPool, ExhaustedPoolYieldsNullAndSlotsComeBack )
{
    StaticPool_c<PooledState_c>& pool = PooledState_c::s_Pool;
    // The pool type names no capacity, so this is the default.
    EXPECT_EQ( pool.Capacity(), 256 );
    EXPECT_EQ( pool.FreeCount(), 256 );

    std::vector<PooledState_c*> states;
    for ( int i = 0; i < 256; ++i )
    {
        states.push_back( new PooledState_c( i ) );
        ASSERT_NE( states.back(), nullptr ) << "allocation " << i;
    }
    EXPECT_EQ( pool.FreeCount(), 0 );
    EXPECT_EQ( pool.HighWater(), 256 );
    // The 257th: null, and no constructor runs on it.
    EXPECT_EQ( new PooledState_c( 256 ), nullptr );

    // Slots do not overlap, and the newest free slot is reused first.
    for ( int i = 0; i < 256; ++i )
        EXPECT_EQ( states[size_t( i )]->Value(), i );
    PooledState_c* freed = states[10];
    delete freed;
    EXPECT_EQ( pool.FreeCount(), 1 );
    PooledState_c* again = new PooledState_c( 1000 );
    EXPECT_EQ( again, freed );
    states[10] = again;

    for ( PooledState_c* state : states )
        delete state;
    EXPECT_EQ( pool.FreeCount(), 256 );
    // The high-water mark records the peak use, so it stays at 256 although the slots are free
    // again.
    EXPECT_EQ( pool.HighWater(), 256 );
}

TEST( StaticPool, SlotsLinkDownwardsFromTheLast )
{
    static StaticPool_c<double, 4> pool;
    char* last = static_cast<char*>( pool.Allocate( sizeof( double ) ) );
    char* below = static_cast<char*>( pool.Allocate( sizeof( double ) ) );
    // The first slot handed out is the last in memory and the next lies exactly one double below
    // it, so there is no header between slots.
    EXPECT_EQ( last - below, ptrdiff_t( sizeof( double ) ) );
    EXPECT_EQ( pool.Allocate( sizeof( double ) + 1 ), nullptr ); // does not fit a slot
    // The refused request took no slot and does not count towards the peak.
    EXPECT_EQ( pool.HighWater(), 2 );
    pool.Free( below );
    pool.Free( last );
    EXPECT_EQ( pool.FreeCount(), 4 );
}
