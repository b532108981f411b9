// String_c.
// [SECTION] Construction and assignment
// [SECTION] Growth
// [SECTION] Appending and formatting
// [SECTION] Editing
// [SECTION] Search
// [SECTION] Comparison and access
// [SECTION] Paths

#include "core/common/String.h"

#include "core/container/Growth.h"
#include "core/container/HashMap.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

namespace kel
{

namespace
{
// Used as a C string set by LTrim and RTrim. strchr also matches a set's terminator, which is why
// RTrim tests for a zero character separately.
const char kTrimSet[] = "\n\t \r";

// The length of a text that a string can hold; throws std::bad_alloc for a longer one.
s32 TextLength( const char* text )
{
    return AddedCount( 0, s64( std::strlen( text ) ), String_c::kLargestLength );
}

// Index of the later of the last slash and the last backslash, or kNotFound.
s32 LastSeparator( const String_c& path )
{
    // Relies on kNotFound being lower than any index, so a separator that is present wins over one
    // that is absent.
    return std::max( path.rfind( '/' ), path.rfind( '\\' ) );
}

// The first count characters of path; unlike the counted constructor, 0 gives "".
String_c Prefix( const String_c& path, s32 count )
{
    // Goes through assign because Copy takes a count of 0 as a request to measure the text.
    String_c prefix;
    prefix.assign( path.c_str(), count );
    return prefix;
}
} // namespace

// [SECTION] Construction and assignment

String_c::String_c() : m_data( m_inline ), m_capacity( kInlineCapacity ), m_length( 0 )
{
    // m_data points at the object's own inline buffer until a text outgrows it. Any other value of
    // m_data is a heap block that this string owns and must delete.
    m_inline[0] = 0;
}

String_c::String_c( const char* text ) : String_c()
{
    if ( text )
        Copy( text, 0 );
}

// A count of 0 takes the whole zero-terminated text. Any other count is copied without looking for
// a terminator, so that many bytes must be readable.
String_c::String_c( const char* text, s32 count ) : String_c()
{
    if ( text )
        Copy( text, count );
}

String_c::String_c( const String_c& other ) : String_c()
{
    Copy( other.m_data, other.m_length );
}

String_c::String_c( const String_c& other, s32 count ) : String_c()
{
    // A count outside 1 to the length minus 1 copies the whole string, so 0 means everything here
    // too.
    Copy( other.m_data, count > 0 && count < other.m_length ? count : other.m_length );
}

String_c::String_c( const Pair_s<const char*, const char*>& range ) : String_c()
{
    // An empty range must not reach Copy, which would take the count of 0 as a request to measure
    // and read past the range.
    if ( range.first != range.second )
        Copy( range.first, s32( range.second - range.first ) );
}

String_c::String_c( char c ) : String_c()
{
    Copy( &c, 1 );
}

// Makes an empty string with room for that many characters; a char argument picks the constructor
// above and becomes text instead.
String_c::String_c( int reserveCount ) : String_c()
{
    reserve( reserveCount );
}

String_c::~String_c()
{
    if ( m_data != m_inline )
        delete[] m_data;
}

String_c& String_c::operator=( const String_c& other )
{
    // Equal data pointers mean self-assignment, since two strings do not share a buffer.
    if ( other.m_data != m_data )
        Copy( other.m_data, other.m_length );
    return *this;
}

String_c& String_c::operator=( const char* text )
{
    // Null empties the string and frees its heap buffer. A pointer further inside the string's own
    // text is allowed, because Copy handles overlap.
    if ( !text )
        clear();
    else if ( text != m_data )
        Copy( text, 0 );
    return *this;
}

String_c& String_c::operator=( char c )
{
    Copy( &c, 1 );
    return *this;
}

String_c& String_c::assign( const char* text, s32 count )
{
    // Zero or less gives the empty string; Copy then measures "" and finds length 0.
    if ( count <= 0 )
        Copy( "", 0 );
    else
        Copy( text, count );
    return *this;
}

String_c& String_c::assign( const String_c& other, s32 position, s32 count )
{
    // A position at or past the end of other leaves nothing to take, and the result is empty
    // without padding.
    s32 taken = std::min( count, std::max( 0, other.m_length - position ) );
    if ( taken <= 0 )
    {
        Copy( "", 0 );
        return *this;
    }
    Copy( other.m_data + position, taken );
    // A source that runs short is padded with spaces up to count: "abc" from position 1 with count
    // 4 gives "bc" and two spaces.
    if ( taken < count )
        resize( count );
    return *this;
}

String_c& String_c::assign( s32 count, char c )
{
    // Empties the text but keeps the buffer, so append can reuse its capacity. A count of 0 or
    // less leaves the string empty.
    m_length = 0;
    m_data[0] = 0;
    return append( count, c );
}

// Gives the heap buffer back and returns to the inline one, unlike assigning "", which keeps the
// capacity.
void String_c::clear()
{
    if ( m_data != m_inline )
        delete[] m_data;
    m_data = m_inline;
    m_capacity = kInlineCapacity;
    m_length = 0;
    m_inline[0] = 0;
}

// [SECTION] Growth

bool String_c::Owns( const char* text ) const
{
    // Compares addresses as integers because ordering pointers into unrelated arrays is
    // unspecified. The whole capacity counts, not just the part in use.
    uintptr_t address = uintptr_t( text );
    return address >= uintptr_t( m_data ) && address < uintptr_t( m_data + m_capacity );
}

// Takes ownership of buffer, which must come from new char[], and frees the old heap block.
// Anything still needed from the old block must be copied before this call.
void String_c::AdoptBuffer( char* buffer, s32 capacity )
{
    if ( m_data != m_inline )
        delete[] m_data;
    m_data = buffer;
    m_capacity = capacity;
}

void String_c::Regrow( s32 capacity )
{
    // Allocation comes before any change, so a bad_alloc leaves the string as it was. The copy
    // includes the terminator, so capacity must be greater than m_length.
    char* buffer = new char[size_t( capacity )];
    std::memcpy( buffer, m_data, size_t( m_length ) + 1 );
    AdoptBuffer( buffer, capacity );
}

// Replaces the contents with count bytes of source, or with the whole zero-terminated text when
// count is 0. Source may lie inside this string: memmove handles overlap in the current buffer,
// and the growing path copies before the old buffer is freed.
void String_c::Copy( const char* source, s32 count )
{
    assert( count >= 0 );
    if ( count == 0 )
        count = TextLength( source );
    // Strictly less, because the terminator needs one place after the text.
    if ( count < m_capacity )
    {
        std::memmove( m_data, source, size_t( count ) );
    }
    else
    {
        s32 capacity = CalcBufferSize( count );
        char* buffer = new char[size_t( capacity )];
        std::memcpy( buffer, source, size_t( count ) );
        AdoptBuffer( buffer, capacity );
    }
    m_length = count;
    m_data[count] = 0;
}

// Afterwards m_capacity is greater than count, so count characters and the terminator fit. The
// capacity does not shrink.
void String_c::reserve( s32 count )
{
    if ( count < m_capacity )
        return;
    // CalcBufferSize returns more than its argument plus 1, so count - 1 is enough to get a
    // capacity above count.
    Regrow( CalcBufferSize( count - 1 ) );
}

// Doubles the current capacity until it exceeds count + 1. From a capacity of 32, a count of 100
// goes through 64 to 128, the first value above 101.
s32 String_c::CalcBufferSize( s32 count ) const
{
    if ( count > kLargestLength )
        throw std::bad_alloc();
    // Doubling in 64 bits cannot overflow here; the result is capped to fit s32.
    s64 capacity = m_capacity;
    while ( capacity <= s64( count ) + 1 )
        capacity *= 2;
    return s32( std::min<s64>( capacity, INT_MAX ) );
}

// [SECTION] Appending and formatting

void String_c::AppendBytes( const char* text, s32 count )
{
    if ( count <= 0 )
        return;
    s32 newLength = AddedCount( m_length, count, kLargestLength );
    if ( newLength >= m_capacity )
    {
        // The old buffer goes with Regrow; text that lay in it is found again in the new one.
        s32 ownOffset = Owns( text ) ? s32( text - m_data ) : -1;
        Regrow( CalcBufferSize( newLength ) );
        if ( ownOffset >= 0 )
            text = m_data + ownOffset;
    }
    // Just count bytes are moved and the terminator is written afterwards, so appending a string
    // to itself does not depend on the old terminator.
    std::memmove( m_data + m_length, text, size_t( count ) );
    m_length = newLength;
    m_data[newLength] = 0;
}

String_c& String_c::append( const String_c& other )
{
    AppendBytes( other.m_data, other.m_length );
    return *this;
}

String_c& String_c::append( const char* text )
{
    if ( text )
        AppendBytes( text, TextLength( text ) );
    return *this;
}

String_c& String_c::append( const char* text, s32 count )
{
    // Stops at a terminator within the first count characters, so count is an upper limit here and
    // a shorter text is fine.
    if ( count > 0 )
        AppendBytes( text, s32( strnlen( text, size_t( count ) ) ) );
    return *this;
}

String_c& String_c::append( const String_c& other, s32 position, s32 count )
{
    // A position past the end appends nothing, and a negative count takes everything from position
    // on.
    s32 available = std::max( 0, other.m_length - position );
    AppendBytes( other.m_data + position, count < 0 ? available : std::min( count, available ) );
    return *this;
}

String_c& String_c::append( s32 count, char c )
{
    if ( count <= 0 )
        return *this;
    s32 newLength = AddedCount( m_length, count, kLargestLength );
    if ( newLength >= m_capacity )
        Regrow( CalcBufferSize( newLength ) );
    std::memset( m_data + m_length, c, size_t( count ) );
    m_length = newLength;
    m_data[newLength] = 0;
    return *this;
}

String_c String_c::operator+( const String_c& other ) const
{
    String_c result( *this );
    result.append( other );
    return result;
}

String_c String_c::operator+( const char* text ) const
{
    String_c result( *this );
    result.append( text );
    return result;
}

String_c String_c::operator+( char c ) const
{
    String_c result( *this );
    result.append( 1, c );
    return result;
}

String_c operator+( const char* text, const String_c& string )
{
    String_c result( text );
    result.append( string );
    return result;
}

String_c operator+( char c, const String_c& string )
{
    String_c result( c );
    result.append( string );
    return result;
}

// Formats into a separate buffer and then appends, so arguments may point into this string. A
// negative room makes space for the whole text. Otherwise space is reserved for room characters
// and the text is cut to the free capacity. Returns the number of characters added.
int String_c::FormatAppend( s32 room, const char* format, va_list arguments )
{
    va_list measure;
    // vsnprintf uses up the argument list, so the measuring pass works on a copy and the list
    // itself is left for the second pass.
    va_copy( measure, arguments );
    int count = std::vsnprintf( nullptr, 0, format, measure );
    va_end( measure );
    if ( count <= 0 )
        return 0;

    char small[256];
    std::unique_ptr<char[]> large;
    char* text = small;
    // The terminator needs a place too: 255 characters still fit in small, 256 go to the heap.
    if ( size_t( count ) >= sizeof( small ) )
    {
        large.reset( new char[size_t( count ) + 1] );
        text = large.get();
    }
    std::vsnprintf( text, size_t( count ) + 1, format, arguments );

    reserve( AddedCount( m_length, room < 0 ? count : room, kLargestLength ) );
    // The limit is the free capacity, which can exceed room: with length 10, room 5 and capacity
    // 32, up to 21 characters are added.
    s32 added = std::min( count, m_capacity - m_length - 1 );
    std::memcpy( m_data + m_length, text, size_t( added ) );
    m_length += added;
    m_data[m_length] = 0;
    return added;
}

int String_c::format( const char* format, ... )
{
    va_list arguments;
    va_start( arguments, format );
    int added = FormatAppend( -1, format, arguments );
    va_end( arguments );
    return added;
}

int String_c::format( const char* format, va_list arguments )
{
    return FormatAppend( -1, format, arguments );
}

int String_c::format( s32 room, const char* format, ... )
{
    va_list arguments;
    va_start( arguments, format );
    // A negative room becomes 0, since FormatAppend would read it as unlimited.
    FormatAppend( std::max( 0, room ), format, arguments );
    va_end( arguments );
    // This overload returns the total length, whereas the other two return the number of
    // characters added.
    return m_length;
}

// [SECTION] Editing

void String_c::InsertGap( s32 position, s32 count )
{
    position = std::clamp( position, 0, m_length );
    reserve( AddedCount( m_length, count, kLargestLength ) );
    std::memmove( m_data + position + count, m_data + position, size_t( m_length - position ) + 1 );
    m_length += count;
}

String_c& String_c::InsertBytes( s32 position, const char* text, s32 count )
{
    if ( count <= 0 )
        return *this;
    // Opening the gap may free or shift the buffer that text points into, so own text is copied
    // first. The copy has its own buffer, so the call goes no deeper than one level.
    if ( Owns( text ) )
    {
        String_c aside( text, count );
        return InsertBytes( position, aside.m_data, count );
    }
    // InsertGap clamps its own copy of position, so the same clamp is needed here for the write to
    // land in the gap.
    position = std::clamp( position, 0, m_length );
    InsertGap( position, count );
    std::memcpy( m_data + position, text, size_t( count ) );
    return *this;
}

String_c& String_c::insert( s32 position, const char* text )
{
    return InsertBytes( position, text, TextLength( text ) );
}

String_c& String_c::insert( s32 position, const String_c& other )
{
    return InsertBytes( position, other.m_data, other.m_length );
}

String_c& String_c::insert( s32 position, const char* text, s32 count )
{
    return count > 0 ? InsertBytes( position, text, s32( strnlen( text, size_t( count ) ) ) ) : *this;
}

String_c& String_c::insert( s32 position, const String_c& other, s32 offset, s32 count )
{
    // An offset at or past the end of other makes the count 0 or negative, and InsertBytes then
    // does nothing.
    return InsertBytes( position, other.m_data + offset, std::min( count, other.m_length - offset ) );
}

String_c& String_c::insert( s32 position, s32 count, char c )
{
    if ( count <= 0 )
        return *this;
    position = std::clamp( position, 0, m_length );
    InsertGap( position, count );
    std::memset( m_data + position, c, size_t( count ) );
    return *this;
}

// Removes count characters from position, or everything from there on when count is negative or
// reaches the end. A position outside the text changes nothing.
void String_c::EraseInPlace( s32 position, s32 count )
{
    if ( position < 0 || position >= m_length )
        return;
    // The sum is taken in 64 bits so that a very large count cannot overflow.
    if ( count >= 0 && s64( position ) + count < m_length )
    {
        std::memmove( m_data + position, m_data + position + count,
                      size_t( m_length - position - count ) + 1 );
        m_length -= count;
    }
    else
    {
        m_length = position;
        m_data[position] = 0;
    }
}

// Edits this string and returns a copy of it, so chained calls act on the copy.
String_c String_c::erase( s32 position, s32 count )
{
    EraseInPlace( position, count );
    return *this;
}

// Resizes the replaced part to textCount and then overwrites it. In "abcdef", replacing 3
// characters at 1 with "X" erases 2, giving "adef", then writes over the d for "aXef". A longer
// text opens a gap of the difference instead.
String_c& String_c::ReplaceBytes( s32 position, s32 count, const char* text, s32 textCount )
{
    // Shifting the tail could alter own text before it is copied, so it is set aside first.
    if ( textCount > 0 && Owns( text ) )
    {
        String_c aside( text, textCount );
        return ReplaceBytes( position, count, aside.m_data, textCount );
    }
    position = std::clamp( position, 0, m_length );
    // A count past the end would make the written text overrun the string.
    if ( count < 0 || count > m_length - position )
        count = m_length - position;
    if ( textCount < count )
        EraseInPlace( position, count - textCount );
    else if ( textCount > count )
        InsertGap( position, textCount - count );
    std::memcpy( m_data + position, text, size_t( textCount ) );
    return *this;
}

String_c& String_c::replace( s32 position, s32 count, const char* text, s32 textCount )
{
    s32 textLength = TextLength( text );
    // A negative textCount takes the whole text, and a larger one is limited to the text's length.
    return ReplaceBytes( position, count, text,
                         textCount < 0 ? textLength : std::min( textCount, textLength ) );
}

String_c& String_c::replace( s32 position, s32 count, const char* text )
{
    return ReplaceBytes( position, count, text, TextLength( text ) );
}

String_c& String_c::replace( s32 position, s32 count, const String_c& other )
{
    return ReplaceBytes( position, count, other.m_data, other.m_length );
}

String_c& String_c::replace( s32 position, s32 count, const String_c& other, s32 offset, s32 otherCount )
{
    s32 available = std::max( 0, other.m_length - offset );
    return ReplaceBytes( position, count, other.m_data + offset,
                         otherCount < 0 ? available : std::min( otherCount, available ) );
}

String_c& String_c::replace( s32 position, s32 count, s32 charCount, char c )
{
    // Count 0 turns this into a plain insert; a negative count removes everything from position on
    // before inserting.
    if ( count != 0 )
        EraseInPlace( position, count );
    return insert( position, charCount, c );
}

String_c& String_c::replaceAll( const char* from, const char* to )
{
    // The patterns are read again on each round while the buffer changes, so patterns inside this
    // string are copied first.
    if ( Owns( from ) || Owns( to ) )
    {
        String_c fromAside( from ), toAside( to );
        return replaceAll( fromAside.m_data, toAside.m_data );
    }
    s32 fromLength = TextLength( from );
    s32 toLength = TextLength( to );
    // An empty pattern matches everywhere, so it is refused.
    if ( fromLength == 0 )
        return *this;
    // The search resumes behind the inserted text. Replacing "a" with "aa" therefore ends, since
    // new text is not searched again.
    for ( s32 position = find( from ); position != kNotFound; position = find( from, position + toLength ) )
        ReplaceBytes( position, fromLength, to, toLength );
    return *this;
}

// Cuts the text or pads it with spaces to count characters; a negative count acts as 0. Cutting
// keeps the buffer.
void String_c::resize( s32 count )
{
    count = std::max( 0, count );
    if ( count >= m_capacity )
        reserve( count );
    if ( count > m_length )
        std::memset( m_data + m_length, ' ', size_t( count - m_length ) );
    m_data[count] = 0;
    m_length = count;
}

void String_c::swap( String_c& other )
{
    if ( &other == this )
        return;
    // Heap buffers change owners; inline texts are exchanged with the inline buffers.
    std::swap( m_inline, other.m_inline );
    std::swap( m_data, other.m_data );
    std::swap( m_capacity, other.m_capacity );
    std::swap( m_length, other.m_length );
    // A pointer swapped over from a string with inline text still points into the other object.
    // Each such pointer is turned back to its owner's inline buffer, which already holds the
    // exchanged text.
    if ( m_data == other.m_inline )
        m_data = m_inline;
    if ( other.m_data == m_inline )
        other.m_data = other.m_inline;
}

String_c& String_c::LTrim()
{
    // For a text made up wholly of trimmed characters the span reaches the end, and EraseInPlace
    // empties the string.
    EraseInPlace( 0, s32( std::strspn( m_data, kTrimSet ) ) );
    return *this;
}

String_c& String_c::RTrim()
{
    while ( m_length > 0 && m_data[m_length - 1] != 0 && std::strchr( kTrimSet, m_data[m_length - 1] ) )
        --m_length;
    m_data[m_length] = 0;
    return *this;
}

String_c& String_c::Trim()
{
    // Trimming the right end first leaves fewer characters for LTrim to move.
    return RTrim().LTrim();
}

String_c& String_c::ToLower()
{
    // The cast to u8 matters: tolower is undefined for negative values other than EOF, which a
    // signed char can hold.
    for ( s32 i = 0; i < m_length; ++i )
        m_data[i] = char( std::tolower( u8( m_data[i] ) ) );
    return *this;
}

String_c& String_c::ToUpper()
{
    for ( s32 i = 0; i < m_length; ++i )
        m_data[i] = char( std::toupper( u8( m_data[i] ) ) );
    return *this;
}

// [SECTION] Search

s32 String_c::find( const char* text, s32 from ) const
{
    // A from equal to the length is valid and searches the empty rest, where an empty text still
    // matches.
    if ( from < 0 || from > m_length )
        return kNotFound;
    const char* found = std::strstr( m_data + from, text );
    return found ? s32( found - m_data ) : kNotFound;
}

s32 String_c::find( const String_c& other, s32 from ) const
{
    return find( other.m_data, from );
}

s32 String_c::find( char c, s32 from ) const
{
    if ( from < 0 || from > m_length )
        return kNotFound;
    const char* found = std::strchr( m_data + from, c );
    return found ? s32( found - m_data ) : kNotFound;
}

// Searches for at most count characters of text. An empty text is not found here, unlike in the
// overload without count. memmem covers the full stored length, so a zero character inside the
// string does not end the search.
s32 String_c::find( const char* text, s32 from, s32 count ) const
{
    if ( count <= 0 || from < 0 || from > m_length )
        return kNotFound;
    size_t textLength = strnlen( text, size_t( count ) );
    if ( textLength == 0 )
        return kNotFound;
    const void* found = memmem( m_data + from, size_t( m_length - from ), text, textLength );
    return found ? s32( static_cast<const char*>( found ) - m_data ) : kNotFound;
}

// Finds the last match that lies wholly at or before index from; kNotFound as from searches the
// whole string. This differs from std::string, where from limits the start of the match: "abc" in
// "abcabc" from 4 gives 0 here, not 3.
s32 String_c::RFindBytes( const char* text, s32 count, s32 from ) const
{
    if ( count <= 0 || from < kNotFound )
        return kNotFound;
    // One past the last index a match may cover. A text longer than this makes start negative, and
    // the loop does not run.
    s32 end = from == kNotFound ? m_length : std::min( from + 1, m_length );
    for ( s32 start = end - count; start >= 0; --start )
    {
        if ( std::memcmp( m_data + start, text, size_t( count ) ) == 0 )
            return start;
    }
    return kNotFound;
}

s32 String_c::rfind( const char* text, s32 from ) const
{
    return RFindBytes( text, s32( std::strlen( text ) ), from );
}

s32 String_c::rfind( const String_c& other, s32 from ) const
{
    return RFindBytes( other.m_data, other.m_length, from );
}

s32 String_c::rfind( char c, s32 from ) const
{
    return RFindBytes( &c, 1, from );
}

s32 String_c::rfind( const char* text, s32 from, s32 count ) const
{
    return count > 0 ? RFindBytes( text, s32( strnlen( text, size_t( count ) ) ), from ) : kNotFound;
}

// Turns a span length measured from from into an index. A span that reaches the end of the string
// met no stopping character, which counts as not found.
s32 String_c::SpanEnd( s32 from, size_t span ) const
{
    s64 end = s64( from ) + s64( span );
    return end < m_length ? s32( end ) : kNotFound;
}

s32 String_c::find_first_of( char c, s32 from ) const
{
    return find( c, from );
}

s32 String_c::find_first_of( const char* set, s32 from ) const
{
    if ( from < 0 || from > m_length )
        return kNotFound;
    return SpanEnd( from, std::strcspn( m_data + from, set ) );
}

s32 String_c::find_first_of( const String_c& set, s32 from ) const
{
    return find_first_of( set.m_data, from );
}

s32 String_c::find_first_of( const char* set, s32 from, s32 count ) const
{
    // strcspn needs a terminated set, so the first count characters are copied. An empty set stops
    // at no character and gives kNotFound.
    String_c prefix;
    if ( count > 0 )
        prefix.assign( set, s32( strnlen( set, size_t( count ) ) ) );
    return find_first_of( prefix.m_data, from );
}

s32 String_c::find_first_not_of( char c, s32 from ) const
{
    const char set[2] = { c, 0 };
    return find_first_not_of( set, from );
}

s32 String_c::find_first_not_of( const char* set, s32 from ) const
{
    if ( from < 0 || from > m_length )
        return kNotFound;
    return SpanEnd( from, std::strspn( m_data + from, set ) );
}

s32 String_c::find_last_of( char c, s32 from ) const
{
    return rfind( c, from );
}

s32 String_c::find_last_of( const char* set, s32 from ) const
{
    // Searches once per set character and keeps the highest index. An empty set leaves kNotFound.
    s32 last = kNotFound;
    for ( const char* c = set; *c; ++c )
        last = std::max( last, rfind( *c, from ) );
    return last;
}

s32 String_c::find_last_not_of( const char* set, s32 from ) const
{
    if ( from < kNotFound )
        return kNotFound;
    // For an empty string the start is below 0, so the loop is skipped and the result is
    // kNotFound.
    s32 start = from == kNotFound ? m_length - 1 : std::min( from, m_length - 1 );
    for ( s32 i = start; i >= 0; --i )
    {
        // strchr would find a zero character as the set's terminator, so it is tested first and
        // counts as outside the set.
        if ( m_data[i] == 0 || !std::strchr( set, m_data[i] ) )
            return i;
    }
    return kNotFound;
}

// [SECTION] Comparison and access

int String_c::compare( const String_c& other ) const
{
    // Like the other comparisons here, stops at the first zero character, even when the stored
    // length goes on.
    return std::strcmp( m_data, other.m_data );
}

int String_c::compare( const char* text ) const
{
    return std::strcmp( m_data, text );
}

int String_c::compare( s32 position, s32 count, const String_c& other ) const
{
    // The position is not checked and must lie within the string; its end is allowed and compares
    // as an empty text.
    return std::strncmp( m_data + position, other.m_data, size_t( count ) );
}

int String_c::compare( s32 position, s32 count, const char* text ) const
{
    return std::strncmp( m_data + position, text, size_t( count ) );
}

int String_c::compare( s32 position, s32 count, const String_c& other, s32 otherPosition,
                       s32 otherCount ) const
{
    // The smaller count limits both sides, so 3 characters of "abc" against 2 of "ab" compare
    // equal.
    return std::strncmp( m_data + position, other.m_data + otherPosition,
                         size_t( std::min( count, otherCount ) ) );
}

int String_c::compare( s32 position, s32 count, const char* text, s32 textCount ) const
{
    return std::strncmp( m_data + position, text, size_t( std::min( count, textCount ) ) );
}

int String_c::icompare( const String_c& other ) const
{
    return strcasecmp( m_data, other.m_data );
}

int String_c::icompare( const char* text ) const
{
    return strcasecmp( m_data, text );
}

int String_c::icompare( s32 position, s32 count, const String_c& other ) const
{
    return strncasecmp( m_data + position, other.m_data, size_t( count ) );
}

int String_c::icompare( s32 position, s32 count, const char* text ) const
{
    return strncasecmp( m_data + position, text, size_t( count ) );
}

int String_c::icompare( s32 position, s32 count, const String_c& other, s32 otherPosition,
                        s32 otherCount ) const
{
    return strncasecmp( m_data + position, other.m_data + otherPosition,
                        size_t( std::min( count, otherCount ) ) );
}

int String_c::icompare( s32 position, s32 count, const char* text, s32 textCount ) const
{
    return strncasecmp( m_data + position, text, size_t( std::min( count, textCount ) ) );
}

String_c String_c::substr( s32 position, s32 count ) const
{
    String_c result;
    // A position equal to the length is accepted and yields an empty result.
    if ( position < 0 || position > m_length )
        return result;
    s32 rest = m_length - position;
    result.Copy( m_data + position, count < 0 || count > rest ? rest : count );
    return result;
}

// Copies as much as fits and terminates the buffer whenever size is positive: size 4 takes "abc"
// from "abcdef". With size 0 or less the buffer is untouched.
void String_c::CopyTo( char* buffer, s32 size ) const
{
    if ( size <= 0 )
        return;
    s32 count = std::min( m_length, size - 1 );
    std::memcpy( buffer, m_data, size_t( count ) );
    buffer[count] = 0;
}

int String_c::ToInt( s32 position ) const
{
    // atoi skips leading white space, stops at the first character that is not a digit and gives 0
    // when there is no number.
    return std::atoi( m_data + position );
}

bool String_c::HasLower() const
{
    // Tests plain a to z, independent of the locale that ToLower and ToUpper follow.
    return std::any_of( Begin(), End(), []( char c ) { return c >= 'a' && c <= 'z'; } );
}

bool String_c::HasUpper() const
{
    return std::any_of( Begin(), End(), []( char c ) { return c >= 'A' && c <= 'Z'; } );
}

// [SECTION] Paths

String_c String_c::RemoveFileExtension( const String_c& path )
{
    s32 dot = path.rfind( '.' );
    // A dot before the last separator belongs to a folder name: "a.b/c" has no extension and is
    // returned unchanged.
    if ( dot == kNotFound || dot < LastSeparator( path ) )
        return path;
    return Prefix( path, dot );
}

String_c String_c::RemoveFilePath( const String_c& path )
{
    s32 separator = LastSeparator( path );
    // A path without a separator is taken as a bare file name and returned whole; ExtractFileName
    // returns "" for it.
    return separator == kNotFound ? path : String_c( path.c_str() + separator + 1 );
}

String_c String_c::ExtractFilePath( const String_c& path )
{
    // The separator stays at the end of the result: "a/b.txt" gives "a/".
    return Prefix( path, LastSeparator( path ) + 1 );
}

String_c String_c::ExtractFileName( const String_c& path )
{
    s32 separator = LastSeparator( path );
    return separator == kNotFound ? String_c() : String_c( path.c_str() + separator + 1 );
}

String_c String_c::ExtractFileExtension( const String_c& path )
{
    s32 dot = path.rfind( '.' );
    if ( dot == kNotFound || dot < LastSeparator( path ) )
        return String_c();
    // Returned without its dot, and just the last one counts: "a/b.tar.gz" gives "gz".
    return String_c( path.c_str() + dot + 1 );
}

// Drops the file name, the separator before it and the last folder: "a/b/c.txt" becomes "a/b/",
// then "a/b", then "a/".
String_c String_c::GoBackOneFolder( const String_c& path )
{
    String_c folder( path );
    folder.RemoveFilename();
    // For a path without a separator folder is already empty; the position is then negative and
    // EraseInPlace ignores it.
    folder.EraseInPlace( folder.m_length - 1, 1 );
    folder.RemoveFilename();
    return folder;
}

void String_c::RemoveFilename()
{
    *this = ExtractFilePath( *this );
}

void String_c::ReplaceFileExtension( const char* extension )
{
    // The extension may point into this string, which the next line rewrites. It must bring its
    // own dot, since the old dot is removed and none is added.
    String_c aside( extension );
    *this = RemoveFileExtension( *this );
    append( aside );
}

void String_c::ConvertToForwardSlashes()
{
    std::replace( Begin(), End(), '\\', '/' );
}

void String_c::AppendPath( const char* path )
{
    // Adding the separator may move the buffer or overwrite the terminator that ends path, so own
    // text is copied before either append.
    if ( Owns( path ) )
    {
        String_c aside( path );
        AppendPath( aside.m_data );
        return;
    }
    // Either kind of slash counts as a separator already in place, and an empty string gets none,
    // so a relative path stays relative.
    if ( m_length > 0 && m_data[m_length - 1] != '/' && m_data[m_length - 1] != '\\' )
        append( 1, '/' );
    append( path );
}

void String_c::AppendPath( const String_c& path )
{
    AppendPath( path.m_data );
}

} // namespace kel
