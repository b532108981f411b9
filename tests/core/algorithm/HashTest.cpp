/*
 * Holds the text hash and the integer hash to fixed 32-bit results, so a change to either
 * algorithm fails here.
 */
#include "core/algorithm/Hash.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kel;

TEST( Hash, Fnv1OfTextAndBytes )
{
    struct Case_s
    {
        const char* text;
        u32 hash;
    };
    static const Case_s kCases[] = {
        { "", 0x811c9dc5u }, // the offset basis itself
        { "a", 0x050c5d7eu },
        { "Vector_c", 0x9fc93d7au },
        { "UnnamedResource", 0xa4a730c7u },
    };
    for ( const Case_s& c : kCases )
    {
        EXPECT_EQ( Hash( c.text ), c.hash ) << c.text;
        // The length leaves out the terminator, so both overloads must agree.
        EXPECT_EQ( Hash( c.text, std::strlen( c.text ) ), c.hash ) << c.text;
    }
    // Continuing from an earlier hash equals hashing the joined text.
    EXPECT_EQ( Hash( "_c", Hash( "Vector" ) ), 0x9fc93d7au );
    // Bytes above 0x7F count as unsigned.
    const unsigned char high[] = { 0xFF, 0x80 };
    // Each step multiplies first and then mixes in the byte. A sign-extended 0xFF would flip the
    // upper 24 bits as well.
    EXPECT_EQ( Hash( high, sizeof( high ) ), ( ( 0x811c9dc5u * kFnvPrime ) ^ 0xFFu ) * kFnvPrime ^ 0x80u );
    EXPECT_EQ( Hash( "\xFF\x80" ), Hash( high, 2 ) );
}

TEST( Hash, JenkinsIntegerHash )
{
    EXPECT_EQ( IntegerHash( 0 ), 0x6b4ed927u );
    EXPECT_EQ( IntegerHash( 1 ), 0xb48681b6u );
    EXPECT_EQ( IntegerHash( 2 ), 0xe267b84cu );
    EXPECT_EQ( IntegerHash( 0xFFFFFFFFu ), 0xfe64c182u );
    // Also proves that the function can run at compile time.
    static_assert( IntegerHash( 0x811c9dc5u ) == 0x86baf0b1u );
}
