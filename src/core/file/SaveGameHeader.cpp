/*
 * Packs a date into the header's two words, unpacks it again and orders dates by age.
 */
#include "core/file/SaveGameHeader.h"

#include <tuple>

namespace kel
{

void PackedDate_s::SetDate( const Date_s& stamp )
{
    // Each field is cut to its width so a bad field cannot spill into its neighbour.
    time = u32( stamp.day & 0x1F ) << 27 | u32( stamp.hour & 0x1F ) << 22 | u32( stamp.minute & 0x3F ) << 16 |
           u32( stamp.second & 0x3F ) << 10 | ( ( stamp.microseconds / 1000 ) & 0x3FF );
    // May 2024 gives 2024 * 16 + 5 = 32389, which GetDate splits again into 32389 / 16 = 2024 and
    // 32389 % 16 = 5.
    date = u32( stamp.year ) * 16 + ( stamp.month & 0xF );
}

Date_s PackedDate_s::GetDate() const
{
    Date_s stamp = {};
    stamp.day = u16( time >> 27 );
    stamp.hour = u16( ( time >> 22 ) & 0x1F );
    stamp.minute = u16( ( time >> 16 ) & 0x3F );
    stamp.second = u16( ( time >> 10 ) & 0x3F );
    // 123456 microseconds were stored as 123 and come back as 123000, so an original date can
    // compare later than its own unpacked copy.
    stamp.microseconds = ( time & 0x3FF ) * 1000;
    stamp.year = u16( date / 16 );
    stamp.month = u16( date % 16 );
    return stamp;
}

bool operator>( const Date_s& left, const Date_s& right )
{
    return std::tie( left.year, left.month, left.day, left.hour, left.minute, left.second,
                     left.microseconds ) > std::tie( right.year, right.month, right.day, right.hour,
                                                     right.minute, right.second, right.microseconds );
}

} // namespace kel
