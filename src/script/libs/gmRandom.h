// The process-wide random generator of the scripts: the MT19937 Mersenne Twister with its
// reference seeding, handing out its 31-bit outputs, and the bounded int and float draws built on
// them. One state serves every machine; a generator that was never seeded seeds itself with
// 54894172 on its first draw. Like the machines, it is used from one thread.
#pragma once

#include "script/gmConfig.h"

// Reseeds from one word (the low 32 bits of seed are used).
void gm_init_genrand( unsigned long seed );
// Reseeds from a key of keyLength words (the low 32 bits of each are used).
void gm_init_by_array( unsigned long* key, int keyLength );
// The next 32-bit output shifted right by one: 0 .. 2^31 - 1.
int GetRand();

int gmGetRandomInt();
// GetRand() mod n (the sign of n does not matter); 0 for n = 0.
int gmGetRandomIntRange( int n );
// a when a = b, else a + GetRand() mod (b - a) with the range taken in 64 bits: [a, b) for a < b,
// [a, 2a - b) for a > b (wrapping in 32 bits).
int gmGetRandomIntBounds( int a, int b );
int gmRandomInt( int a, int b );
// A float between the smaller bound (included) and the larger one (excluded); a when the bounds
// are equal or either is not a number.
float gmRandomFloat( float a, float b );
