// The "gml0" image as written: header, shared string table, source section, function records.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "script/gmCodeGen.h"
#include "script/gmCodeTree.h"
#include "script/gmLibHooks.h"
#include "script/gmLog.h"

namespace
{

// Compiles a_source into a library image; returns the code generator's error count.
int WriteLibrary( const char* a_source, gmStreamBufferDynamic& a_stream, bool a_debug )
{
    gmLog log;
    // A parse error count is returned as it is, and the generator runs only on a tree that parsed.
    // The stream belongs to the caller, who can choose its byte order before the call and read the
    // bytes after it.
    int errors = gmCodeTree::Get().Lock( a_source, &log );
    if ( errors == 0 )
    {
        gmLibHooks hooks( a_stream, a_source );
        errors = gmCodeGen::Get().Lock( gmCodeTree::Get().GetCodeTree(), &hooks, a_debug, &log );
        gmCodeGen::Get().Unlock();
    }
    // Runs on both paths, since the code tree is shared and refuses another Lock until it is
    // unlocked.
    gmCodeTree::Get().Unlock();
    return errors;
}

std::vector<unsigned int> Words( const gmStreamBufferDynamic& a_stream, int a_offset, int a_count )
{
    // memcpy, because sections can start at offsets such as 26 that are not multiples of 4. The
    // range must lie inside the stream; it is not checked.
    std::vector<unsigned int> words( size_t( a_count ), 0 );
    std::memcpy( words.data(), a_stream.GetData() + a_offset, size_t( a_count ) * 4 );
    return words;
}

unsigned int Tag( const char* a_tag )
{
    // Reads the four characters as a word of the host, just as Words does, so the two compare
    // equal in either byte order.
    unsigned int word;
    std::memcpy( &word, a_tag, 4 );
    return word;
}

TEST( gmLibHooks, LayoutWithoutDebugInformation )
{
    gmStreamBufferDynamic stream;
    ASSERT_EQ( WriteLibrary( "global f = function() { return \"f\"; }; f.f = \"f\";", stream, false ), 0 );
    const unsigned char* bytes = stream.GetData();
    EXPECT_EQ( std::memcmp( bytes, "gml0", 4 ), 0 );
    // flags, string table at 20, no source; the string "f" and the name f share one entry, and
    // the texts are not padded, so the function table starts at 26.
    std::vector<unsigned int> header = Words( stream, 4, 5 );
    EXPECT_EQ( header[0], 0u );
    EXPECT_EQ( header[1], 20u );
    EXPECT_EQ( header[2], 0u );
    EXPECT_EQ( header[3], 26u );
    // This is the word at byte 20, the first of the string table: its text takes 2 bytes, "f" and
    // a terminator. 20 + 4 + 2 gives the 26 above.
    EXPECT_EQ( header[4], 2u );
    EXPECT_EQ( std::memcmp( bytes + 24, "f\0", 2 ), 0 );
    EXPECT_EQ( Words( stream, 26, 1 )[0], 2u );
    // Two functions: the nested one (id 0) first, then the root (id 1, root flag).
    std::vector<unsigned int> nested = Words( stream, 30, 7 );
    // In order: tag, id, root flag, two zero words, a stack size of 1 and 16 bytes of code.
    EXPECT_EQ( nested, ( std::vector<unsigned int>{ Tag( "func" ), 0, 0, 0, 0, 1, 16 } ) );
    // Past the nested function: its record at 30, the 28-byte header and 16 bytes of code, which
    // is 74.
    int root = 30 + 28 + 16;
    std::vector<unsigned int> rootRecord = Words( stream, root, 7 );
    EXPECT_EQ( rootRecord[0], Tag( "func" ) );
    EXPECT_EQ( rootRecord[1], 1u );
    EXPECT_EQ( rootRecord[2], 1u );
    // Without debug information the image ends with the last code byte of the root.
    EXPECT_EQ( stream.GetSize(), root + 28 + int( rootRecord[6] ) );
}

TEST( gmLibHooks, DebugInformationAndSource )
{
    const char* source = "local x = 1;";
    gmStreamBufferDynamic stream;
    ASSERT_EQ( WriteLibrary( source, stream, true ), 0 );
    std::vector<unsigned int> header = Words( stream, 4, 4 );
    EXPECT_EQ( header[0], 1u );
    // The sections are found through the header, because their places depend on the lengths of the
    // texts before them.
    int strings = int( header[1] );
    int sourceAt = int( header[2] );
    int functions = int( header[3] );
    unsigned int stringBytes = Words( stream, strings, 1 )[0];
    // The length is given explicitly because the text contains zero bytes: 6 + 1 for "__main" and
    // 1 + 1 for "x" make 9.
    EXPECT_EQ( std::string( reinterpret_cast<const char*>( stream.GetData() ) + strings + 4, stringBytes ),
               std::string( "__main\0x\0", 9 ) );
    // 13 is the 12 characters of the source plus its terminator; the text itself starts after
    // these two words.
    EXPECT_EQ( Words( stream, sourceAt, 2 ), ( std::vector<unsigned int>{ 13, 0 } ) );
    EXPECT_STREQ( reinterpret_cast<const char*>( stream.GetData() ) + sourceAt + 8, source );
    std::vector<unsigned int> record = Words( stream, functions + 4, 7 );
    int codeSize = int( record[6] );
    // The debug block of a function follows its code directly.
    int debugAt = functions + 4 + 28 + codeSize;
    std::vector<unsigned int> debug = Words( stream, debugAt, 2 );
    EXPECT_EQ( debug[0], 0u ); // "__main"
    unsigned int lineCount = debug[1];
    // Each line entry takes 8 bytes, and after them comes one name offset per local slot. "x" is
    // at 7, right behind "__main" and its terminator.
    EXPECT_EQ( Words( stream, debugAt + 8 + int( lineCount ) * 8, 1 )[0], 7u ); // slot 0 is "x"
    EXPECT_EQ( stream.GetSize(), debugAt + 8 + int( lineCount ) * 8 + 4 );
}

TEST( gmLibHooks, FailedCompilationWritesNothing )
{
    gmStreamBufferDynamic stream;
    // Both statements parse, so the one error comes from the generator, and still no byte may have
    // reached the stream.
    EXPECT_EQ( WriteLibrary( "f = function() {}; x = 1;", stream, false ), 1 );
    EXPECT_EQ( stream.GetSize(), 0 );
}

TEST( gmLibHooks, SwappedStreamWritesSwappedWords )
{
    gmStreamBufferDynamic plain;
    gmStreamBufferDynamic swapped;
    // Must precede the writing, since it decides how each word is stored.
    swapped.SetSwapEndian( true );
    ASSERT_EQ( WriteLibrary( "global a = 1;", plain, false ), 0 );
    ASSERT_EQ( WriteLibrary( "global a = 1;", swapped, false ), 0 );
    ASSERT_EQ( plain.GetSize(), swapped.GetSize() );
    EXPECT_EQ( std::memcmp( swapped.GetData(), "0lmg", 4 ), 0 );
    // Reverses the four bytes of a word: 0x11223344 becomes 0x44332211.
    auto swap = []( unsigned int w )
    { return ( w >> 24 ) | ( ( w >> 8 ) & 0xff00u ) | ( ( w << 8 ) & 0xff0000u ) | ( w << 24 ); };
    // Header words, function count and record words are reversed; the texts are not.
    for ( int offset : { 4, 8, 12, 16, 20, 26, 30, 34, 38, 42, 46, 50, 54, 58, 62 } )
    {
        // The offsets jump from 20 to 26 because bytes 24 and 25 hold the text "a" and its
        // terminator. 30 to 54 are the seven record words, and 58 and 62 are the first two code
        // words, so code is swapped too.
        EXPECT_EQ( Words( plain, offset, 1 )[0], swap( Words( swapped, offset, 1 )[0] ) ) << offset;
    }
    EXPECT_EQ( std::memcmp( plain.GetData() + 24, swapped.GetData() + 24, 2 ), 0 );
    EXPECT_EQ( std::memcmp( swapped.GetData() + 30, "cnuf", 4 ), 0 );
}

} // namespace
