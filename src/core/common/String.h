#pragma once
// The engine's string: bytes with a zero terminator, kept in a 32-byte inline buffer
// (31 characters) and moved to a heap buffer from new[] that grows by doubling.
// Invariant: data[length] == 0 and length < capacity. Every string owns its buffer;
// capacity only shrinks through clear. A count of 0 given to Copy (and so to the
// counted constructors and substr) means "up to the source's terminator". Growing past
// kLargestLength characters throws std::bad_alloc, as a failed new[] does, and leaves
// the string as it was.

#include "core/common/Types.h"

#include <cstdarg>

namespace kel
{

template <typename First, typename Second> struct Pair_s;

class String_c
{
public:
    static constexpr s32 kInlineCapacity = 32; // bytes, terminator included
    static constexpr s32 kNotFound = -1;       // search result, and "to the end" for counts
    // The most characters a string holds: its buffer, terminator included, has an s32 capacity.
    static constexpr s32 kLargestLength = 0x7ffffffe;

    String_c();
    String_c( const char* text );            // null gives the empty string
    String_c( const char* text, s32 count ); // exactly count bytes; 0: the whole text
    String_c( const String_c& other );
    String_c( const String_c& other, s32 count );              // the first count characters; 0: all
    String_c( const Pair_s<const char*, const char*>& range ); // [first, second)
    explicit String_c( char c );
    explicit String_c( int reserveCount ); // empty, with room for reserveCount characters
    ~String_c();

    String_c& operator=( const String_c& other );
    String_c& operator=( const char* text );
    String_c& operator=( char c );

    String_c& assign( const String_c& other ) { return *this = other; }
    String_c& assign( const char* text ) { return *this = text; }
    // Exactly count bytes of text; 0 gives the empty string.
    String_c& assign( const char* text, s32 count );
    // Up to count characters of other from position, padded with spaces to count.
    String_c& assign( const String_c& other, s32 position, s32 count );
    String_c& assign( s32 count, char c );

    // Frees a heap buffer and returns to the empty inline state.
    void clear();
    void ReleaseBuffer() { clear(); }

    // Sets the text to count bytes of source (0: up to its terminator). source may lie in
    // this string's own buffer.
    void Copy( const char* source, s32 count );
    // Makes room for count characters.
    void reserve( s32 count );
    // The capacity doubled until it exceeds count + 1 (at most the largest s32); throws
    // std::bad_alloc for a count past kLargestLength.
    s32 CalcBufferSize( s32 count ) const;

    String_c& operator+=( const String_c& other ) { return append( other ); }
    String_c& operator+=( const char* text ) { return append( text ); }
    String_c& operator+=( char c ) { return append( 1, c ); }
    String_c& append( const String_c& other );
    String_c& append( const char* text );
    String_c& append( const char* text, s32 count ); // at most count characters of text
    String_c& append( const String_c& other, s32 position, s32 count );
    String_c& append( s32 count, char c );

    String_c operator+( const String_c& other ) const;
    String_c operator+( const char* text ) const;
    String_c operator+( char c ) const;

    // Appends the formatted text; returns the number of characters added.
    int format( const char* format, ... ) __attribute__( ( format( printf, 2, 3 ) ) );
    int format( const char* format, va_list arguments ) __attribute__( ( format( printf, 2, 0 ) ) );
    // Appends at most room characters of formatted text; returns the new length.
    int format( s32 room, const char* format, ... ) __attribute__( ( format( printf, 3, 4 ) ) );

    // Opens count bytes at position (their contents unspecified).
    void InsertGap( s32 position, s32 count );
    String_c& insert( s32 position, const char* text );
    String_c& insert( s32 position, const String_c& other );
    String_c& insert( s32 position, const char* text, s32 count );
    String_c& insert( s32 position, const String_c& other, s32 offset, s32 count );
    String_c& insert( s32 position, s32 count, char c );

    // Removes count characters at position (kNotFound: to the end); returns a copy.
    String_c erase( s32 position, s32 count = kNotFound );
    // Replaces count characters at position by textCount characters of text (negative:
    // all of it). A count reaching past the end stops at the end.
    String_c& replace( s32 position, s32 count, const char* text, s32 textCount );
    String_c& replace( s32 position, s32 count, const char* text );
    String_c& replace( s32 position, s32 count, const String_c& other );
    String_c& replace( s32 position, s32 count, const String_c& other, s32 offset, s32 otherCount );
    String_c& replace( s32 position, s32 count, s32 charCount, char c );
    // Replaces every occurrence of from, left to right; an empty from changes nothing.
    String_c& replaceAll( const char* from, const char* to );

    // Sets the length, padding with spaces.
    void resize( s32 count );
    // Exchanges the texts; a heap buffer moves to the other string, nothing is copied there.
    void swap( String_c& other );
    // Strip newlines, tabs, spaces and carriage returns.
    String_c& LTrim();
    String_c& RTrim();
    String_c& Trim();
    String_c& ToLower();
    String_c& ToUpper();

    // Searches return a character index or kNotFound; from must lie within the string.
    s32 find( const char* text, s32 from = 0 ) const;
    s32 find( const String_c& other, s32 from = 0 ) const;
    s32 find( char c, s32 from = 0 ) const;
    s32 find( const char* text, s32 from, s32 count ) const; // the first count characters of text
    // The last occurrence lying wholly before from + 1 (from kNotFound: the whole string).
    s32 rfind( const char* text, s32 from = kNotFound ) const;
    s32 rfind( const String_c& other, s32 from = kNotFound ) const;
    s32 rfind( char c, s32 from = kNotFound ) const;
    s32 rfind( const char* text, s32 from, s32 count ) const;
    s32 find_first_of( char c, s32 from = 0 ) const;
    s32 find_first_of( const char* set, s32 from = 0 ) const;
    s32 find_first_of( const String_c& set, s32 from = 0 ) const;
    s32 find_first_of( const char* set, s32 from, s32 count ) const;
    s32 find_first_not_of( char c, s32 from = 0 ) const;
    s32 find_first_not_of( const char* set, s32 from = 0 ) const;
    s32 find_last_of( char c, s32 from = kNotFound ) const;
    s32 find_last_of( const char* set, s32 from = kNotFound ) const;
    s32 find_last_not_of( const char* set, s32 from = kNotFound ) const;

    // strcmp-style signs; the counted forms compare at most that many characters.
    int compare( const String_c& other ) const;
    int compare( const char* text ) const;
    int compare( s32 position, s32 count, const String_c& other ) const;
    int compare( s32 position, s32 count, const char* text ) const;
    int compare( s32 position, s32 count, const String_c& other, s32 otherPosition, s32 otherCount ) const;
    int compare( s32 position, s32 count, const char* text, s32 textCount ) const;
    int icompare( const String_c& other ) const;
    int icompare( const char* text ) const;
    int icompare( s32 position, s32 count, const String_c& other ) const;
    int icompare( s32 position, s32 count, const char* text ) const;
    int icompare( s32 position, s32 count, const String_c& other, s32 otherPosition, s32 otherCount ) const;
    int icompare( s32 position, s32 count, const char* text, s32 textCount ) const;

    const char* c_str() const { return m_data; }
    s32 length() const { return m_length; }
    s32 capacity() const { return m_capacity; }
    bool empty() const { return m_length == 0; }
    char& operator[]( s32 index ) { return m_data[index]; }
    char operator[]( s32 index ) const { return m_data[index]; }
    char* Begin() { return m_data; }
    const char* Begin() const { return m_data; }
    char* End() { return m_data + m_length; }
    const char* End() const { return m_data + m_length; }

    // count characters from position (kNotFound: to the end). By the count convention a
    // count of 0 before the end gives the rest of the text.
    String_c substr( s32 position, s32 count = kNotFound ) const;
    // Copies at most size - 1 characters and a terminator.
    void CopyTo( char* buffer, s32 size ) const;
    int ToInt( s32 position = 0 ) const;
    bool HasLower() const;
    bool HasUpper() const;

    // Path operations; a path may use slashes or backslashes.
    static String_c RemoveFileExtension( const String_c& path );
    static String_c RemoveFilePath( const String_c& path );
    static String_c ExtractFilePath( const String_c& path );      // with its trailing separator
    static String_c ExtractFileName( const String_c& path );      // empty when there is no separator
    static String_c ExtractFileExtension( const String_c& path ); // without the dot
    static String_c GoBackOneFolder( const String_c& path );      // "a/b/c/" gives "a/b/"
    void RemoveFilename();
    void ReplaceFileExtension( const char* extension ); // the extension carries its dot
    void ConvertToForwardSlashes();
    void AppendPath( const char* path );
    void AppendPath( const String_c& path );

private:
    // Whether text points into this string's buffer.
    bool Owns( const char* text ) const;
    // Frees a heap buffer and takes buffer, of capacity bytes, in its place.
    void AdoptBuffer( char* buffer, s32 capacity );
    // Moves the text into a new buffer of capacity bytes.
    void Regrow( s32 capacity );
    void AppendBytes( const char* text, s32 count );
    String_c& InsertBytes( s32 position, const char* text, s32 count );
    String_c& ReplaceBytes( s32 position, s32 count, const char* text, s32 textCount );
    void EraseInPlace( s32 position, s32 count );
    // Formats into a side buffer (arguments may point into this string), then appends at
    // most the formatted length, or room characters when room is not negative; returns
    // the number of characters added.
    int FormatAppend( s32 room, const char* format, va_list arguments );
    s32 RFindBytes( const char* text, s32 count, s32 from ) const;
    // from + span when that lies before the length, else kNotFound.
    s32 SpanEnd( s32 from, size_t span ) const;

    char* m_data;                   // m_inline or a heap buffer from new[]
    char m_inline[kInlineCapacity]; // used while m_capacity == kInlineCapacity
    s32 m_capacity;                 // bytes at m_data, terminator included
    s32 m_length;                   // characters before the terminator
};

String_c operator+( const char* text, const String_c& string );
String_c operator+( char c, const String_c& string );

} // namespace kel
