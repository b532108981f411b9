/*
 * Checks how ints and floats are laid out in a caller's buffer. The byte order is a setting of the
 * array that governs later calls, so the same bytes can be read both ways.
 */
#include "core/support/ByteArray.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

TEST( ByteArray, BigEndianWritesMostSignificantByteFirst )
{
    unsigned char bytes[8] = {};
    common::ByteArray array( bytes, sizeof( bytes ) );
    EXPECT_EQ( &array.BigEndianData(), &array );
    EXPECT_EQ( array.write( 0, 1 ), 4u );
    EXPECT_EQ( array.write( 4, 1.0f ), 8u ); // 0x3f800000
    const unsigned char expected[8] = { 0, 0, 0, 1, 0x3f, 0x80, 0, 0 };
    EXPECT_EQ( 0, std::memcmp( bytes, expected, sizeof( bytes ) ) );

    int i = 0;
    float f = 0;
    EXPECT_EQ( array.read( 0, i ), 4u );
    EXPECT_EQ( array.read( 4, f ), 8u );
    EXPECT_EQ( i, 1 );
    EXPECT_EQ( f, 1.0f );

    array.LittleEndianData();
    array.read( 0, i );
    EXPECT_EQ( i, 0x01000000 );
    array.write( 4, -2 );
    const unsigned char little[4] = { 0xfe, 0xff, 0xff, 0xff };
    EXPECT_EQ( 0, std::memcmp( bytes + 4, little, 4 ) );
    // Read as a float these bytes are a NaN, which never compares equal to itself, so the bits are
    // written back and read as an int to show that none changed.
    array.read( 4, f );
    array.write( 0, f );
    array.read( 0, i );
    EXPECT_EQ( i, -2 );
}

TEST( ByteArray, AccessOutsideTheBufferTouchesNothing )
{
    unsigned char bytes[10] = {};
    // The array covers 6 of the 10 bytes, so the other 4 would reveal a write past its end.
    common::ByteArray array( bytes, 6 );
    array.BigEndianData();
    int value = 7;
    EXPECT_EQ( array.write( 3, 0x11223344 ), 7u );
    // The offset wraps: -2 + 4 gives 2, which would pass a check that only compared the end with
    // the size.
    EXPECT_EQ( array.write( static_cast<std::size_t>( -2 ), 5 ), static_cast<std::size_t>( 2 ) );
    EXPECT_EQ( array.read( 4, value ), 8u );
    // A refused read sets the value to 0 instead of leaving the 7.
    EXPECT_EQ( value, 0 );
    for ( unsigned char byte : bytes )
        EXPECT_EQ( byte, 0 );
    EXPECT_EQ( array.write( 2, 0x11223344 ), 6u );
    EXPECT_EQ( bytes[5], 0x44 );
}

} // namespace
