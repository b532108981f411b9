/*
 * Keeps one shared array of 624 words and a cursor into it; seeding fills the array and leaves the
 * cursor at its end. The next draw therefore rebuilds the whole array before handing out words one
 * at a time, each scrambled by shifts and masks. The bounded draws all reduce a GetRand() result,
 * so each one advances the same sequence.
 */
#include "script/libs/gmRandom.h"

#include <cmath>

namespace
{
const int STATE_WORDS = 624;
const int SHIFT_WORDS = 397;
const gmuint UPPER_MASK = 0x80000000u;
const gmuint LOWER_MASK = 0x7fffffffu;
const gmuint UNSEEDED_SEED = 54894172u;

gmuint mt[STATE_WORDS];    // generator state
int mti = STATE_WORDS + 1; // next word to use; STATE_WORDS + 1: never seeded

void Regenerate()
{
    static const gmuint mag01[2] = { 0x0u, 0x9908b0dfu };
    int kk = 0;
    for ( ; kk < STATE_WORDS - SHIFT_WORDS; ++kk )
    {
        gmuint y = ( mt[kk] & UPPER_MASK ) | ( mt[kk + 1] & LOWER_MASK );
        mt[kk] = mt[kk + SHIFT_WORDS] ^ ( y >> 1 ) ^ mag01[y & 1u];
    }
    // From word 227 on, kk + 397 would pass the end, so the index wraps to kk - 227, a word
    // already rebuilt in this pass; ascending order matters.
    for ( ; kk < STATE_WORDS - 1; ++kk )
    {
        gmuint y = ( mt[kk] & UPPER_MASK ) | ( mt[kk + 1] & LOWER_MASK );
        mt[kk] = mt[kk + ( SHIFT_WORDS - STATE_WORDS )] ^ ( y >> 1 ) ^ mag01[y & 1u];
    }
    gmuint y = ( mt[STATE_WORDS - 1] & UPPER_MASK ) | ( mt[0] & LOWER_MASK );
    mt[STATE_WORDS - 1] = mt[SHIFT_WORDS - 1] ^ ( y >> 1 ) ^ mag01[y & 1u];
    mti = 0;
}
} // namespace

void gm_init_genrand( unsigned long seed )
{
    mt[0] = gmuint( seed );
    // The cursor doubles as loop counter and ends at 624, which marks the state as seeded but used
    // up.
    for ( mti = 1; mti < STATE_WORDS; ++mti )
    {
        mt[mti] = 1812433253u * ( mt[mti - 1] ^ ( mt[mti - 1] >> 30 ) ) + gmuint( mti );
    }
}

void gm_init_by_array( unsigned long* key, int keyLength )
{
    gm_init_genrand( 19650218ul );
    if ( keyLength < 1 )
    {
        return;
    }
    int i = 1;
    int j = 0;
    // Runs at least 624 steps, and more for a longer key, so every key word is mixed in.
    for ( int k = STATE_WORDS > keyLength ? STATE_WORDS : keyLength; k > 0; --k )
    {
        mt[i] =
            ( mt[i] ^ ( ( mt[i - 1] ^ ( mt[i - 1] >> 30 ) ) * 1664525u ) ) + gmuint( key[j] ) + gmuint( j );
        ++i;
        ++j;
        if ( i >= STATE_WORDS )
        {
            mt[0] = mt[STATE_WORDS - 1];
            i = 1;
        }
        if ( j >= keyLength )
        {
            j = 0;
        }
    }
    for ( int k = STATE_WORDS - 1; k > 0; --k )
    {
        mt[i] = ( mt[i] ^ ( ( mt[i - 1] ^ ( mt[i - 1] >> 30 ) ) * 1566083941u ) ) - gmuint( i );
        ++i;
        if ( i >= STATE_WORDS )
        {
            mt[0] = mt[STATE_WORDS - 1];
            i = 1;
        }
    }
    // A nonzero word 0 guarantees that the state is not all zeros, which would yield only zeros.
    mt[0] = 0x80000000u;
}

int GetRand()
{
    if ( mti >= STATE_WORDS )
    {
        if ( mti == STATE_WORDS + 1 )
        {
            gm_init_genrand( UNSEEDED_SEED );
        }
        Regenerate();
    }
    gmuint y = mt[mti++];
    y ^= y >> 11;
    y ^= ( y << 7 ) & 0x9d2c5680u;
    y ^= ( y << 15 ) & 0xefc60000u;
    y ^= y >> 18;
    return int( y >> 1 );
}

int gmGetRandomInt()
{
    return GetRand();
}

int gmGetRandomIntRange( int n )
{
    return n == 0 ? 0 : GetRand() % n;
}

int gmGetRandomIntBounds( int a, int b )
{
    if ( a == b )
    {
        return a;
    }
    // The remainder takes the sign of the non-negative draw: bounds 5 and 2 give offsets 0..2, so
    // results 5..7.
    gmint64 offset = gmint64( GetRand() ) % ( gmint64( b ) - gmint64( a ) );
    return gmint( gmuint( gmint64( a ) + offset ) );
}

int gmRandomInt( int a, int b )
{
    return gmGetRandomIntBounds( a, b );
}

float gmRandomFloat( float a, float b )
{
    if ( a == b || std::isnan( a ) || std::isnan( b ) )
    {
        return a;
    }
    float lo = a < b ? a : b;
    float hi = a < b ? b : a;
    // The modulo turns the top draw into 0, keeping unit below 1.
    double unit = double( GetRand() % 2147483647 ) * ( 1.0 / 2147483648.0 );
    float value = float( double( lo ) + ( double( hi ) - double( lo ) ) * unit );
    // Rounding to float must not reach the excluded bound.
    return value < hi ? value : std::nextafter( hi, lo );
}
