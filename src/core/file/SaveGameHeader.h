#pragma once
// The 20-byte header in front of every save file and cloud copy: format version, CRC-32 of
// the payload bytes as stored, payload length and the save's date packed into two words.
// Fields are 32-bit in the host's (little-endian) byte order, in the order below.

#include "core/common/Platform.h"

namespace kel
{

// Time word, from the top bit: day (5 bits), hour (5), minute (6), second (6),
// milliseconds (10). Date word: year * 16 + month.
struct PackedDate_s
{
    u32 time;
    u32 date;

    // Packs the date; microseconds keep only their milliseconds.
    void SetDate( const Date_s& date );
    // The packed date, microseconds a whole number of milliseconds.
    Date_s GetDate() const;
};

struct SaveGameHeader_s
{
    static constexpr u32 kVersion = 2;

    u32 version;        // kVersion
    u32 crc;            // zlib CRC-32 (initial value 0) of the payload as stored
    u32 length;         // payload bytes after the header
    PackedDate_s stamp; // when the save was made
};
static_assert( sizeof( SaveGameHeader_s ) == 20 );

// Compares year, month, day, hour, minute, second and microseconds in that order; the
// first field that differs decides, and equal dates are not later.
bool operator>( const Date_s& left, const Date_s& right );

} // namespace kel
