/*
 * Builds packs with the pack builder, reads them back and damages them on purpose, to pin down the
 * two file formats and what the pack does with bad input. A pack is an index file, which maps path
 * hashes to size, packed size and offset, and a data file with the bytes. Most tests build into a
 * temporary folder, may patch words in the files, then load the pack and compare its printed
 * output. A fault in the index or the data header disables the whole pack at load; a fault inside
 * one packed entry shows only when that entry is opened.
 */
#include "core/file/PackFile.h"
#include "TempFolder.h"
#include "core/file/MountManager.h"
#include "core/file/PackBuilder.h"
#include "core/file/PackFileIndex.h"
#include "core/file/PackOfZeros.h"
#include "core/file/PosixFileSystem.h"
#include "core/file/WholeFileLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace kel;

namespace
{

struct TestFile_s
{
    // The path as the builder receives it, before it is normalised and hashed.
    const char* path;
    std::string bytes;
};

// Bytes no compressor can shrink.
std::string NoiseBytes( size_t count )
{
    std::string bytes( count, 0 );
    // A fixed seed gives the same bytes on every run, so entry offsets and packed sizes do not
    // change between runs.
    u32 state = 12345;
    for ( char& c : bytes )
    {
        // The product is meant to wrap at 32 bits. The top byte is taken because the low bits of
        // such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        c = char( state >> 24 );
    }
    return bytes;
}

std::string RepeatedText( size_t count )
{
    std::string text;
    // Goes past the wanted size by whole lines and is cut afterwards: for 3000 bytes, 97 lines of
    // 31 give 3007, and the last 7 bytes are dropped.
    while ( text.size() < count )
        text += "function main() { return 42; }\n";
    return text.substr( 0, count );
}

// A compressible file, an incompressible one, a 100-byte one, a nested one and an empty one.
std::vector<TestFile_s> SampleFiles()
{
    return {
        { "text.txt", RepeatedText( 3000 ) },
        { "noise.bin", NoiseBytes( 500 ) },
        { "hundred.dat", NoiseBytes( 100 ) },
        { "Scripts/Modules.GM", RepeatedText( 700 ) + NoiseBytes( 20 ) },
        { "empty.txt", "" },
    };
}

// Reads straight from disk, past the pack code. A file that does not open gives an empty string,
// the same as an empty file.
std::string ReadFile( const String_c& path )
{
    std::ifstream file( path.c_str(), std::ios::binary );
    return std::string( std::istreambuf_iterator<char>( file ), std::istreambuf_iterator<char>() );
}

void WriteFile( const String_c& path, const std::string& bytes )
{
    // Truncates, so that a shortened file keeps no tail of its old contents.
    std::ofstream file( path.c_str(), std::ios::binary | std::ios::trunc );
    file.write( bytes.data(), std::streamsize( bytes.size() ) );
}

std::string ReadAll( Stream_c& stream )
{
    std::string bytes( size_t( stream.GetLength() ), 0 );
    // Asks for exactly the reported length, so a stream that claims more than it can deliver fails
    // here.
    EXPECT_EQ( stream.Read( bytes.data(), int( bytes.size() ) ), int( bytes.size() ) );
    return bytes;
}

void PutWord( std::string& bytes, size_t offset, s32 word )
{
    // Copied bytewise because offsets need not be aligned for a word. The caller has to keep
    // offset + 4 within the string; nothing checks it here.
    std::memcpy( bytes.data() + offset, &word, sizeof( word ) );
}

s32 GetWord( const std::string& bytes, size_t offset )
{
    s32 word;
    std::memcpy( &word, bytes.data() + offset, sizeof( word ) );
    return word;
}

// A temporary folder holding a pack named "lantern", built from the files in a form.
class PackFolder_c
{
public:
    // The global file system has to exist before a pack is loaded. Later folders get the same one
    // again, so making several is harmless.
    PackFolder_c() { FileSystem_c::Create(); }

    void Build( const PackForm_s& form, const std::vector<TestFile_s>& files )
    {
        // A failed ASSERT leaves only Build, not the test that called it; the caller then goes on
        // without a complete pack.
        PackBuilder_c builder( form );
        for ( const TestFile_s& file : files )
            ASSERT_TRUE( builder.AddFile( file.path, file.bytes.data(), s32( file.bytes.size() ) ) )
                << builder.GetError().c_str();
        ASSERT_TRUE( builder.Write( BaseName().c_str() ) ) << builder.GetError().c_str();
    }

    // The name both files derive from: the builder and PackFile_c take it, and each adds what it
    // needs for the index and the data file.
    String_c BaseName() const { return m_folder / "lantern"; }
    String_c IndexName() const { return PackFileIndex_c::GetIndexFileName( BaseName().c_str() ); }
    String_c DataName() const { return PackFile_c::GetPackFileName( BaseName().c_str() ); }

    // Loads the pack and returns what it printed.
    std::string Load( std::unique_ptr<PackFile_c>& pack, bool keepInMemory = false ) const
    {
        // Capture has to begin before the pack is made, since the constructor loads it and prints
        // any fault.
        testing::internal::CaptureStdout();
        pack.reset( new PackFile_c( BaseName().c_str(), keepInMemory ) );
        return testing::internal::GetCapturedStdout();
    }

private:
    // Owns the files on disk, so the PackFolder_c must stay alive while a pack still reads from
    // its data file.
    TempFolder_c m_folder;
};

} // namespace

TEST( PackFile, NormalisesPaths )
{
    struct Case_s
    {
        const char* path;
        const char* want;
    };
    // Paths become lower case with forward slashes and start with "./". A fold removes one
    // component with the "/.." behind it: "./a/b/../c" loses "/b/.." and leaves "./a" and "/c".
    // The match is on text, so "./a/..b" loses "/a/.." and leaves "." and "b".
    const Case_s cases[] = {
        { "Scripts\\Modules.GM", "./scripts/modules.gm" },
        { "/scripts/modules.gm", "./scripts/modules.gm" },
        { "scripts/modules.gm", "./scripts/modules.gm" },
        { "Data-Win32/X.dds", "./data-win32/x.dds" },
        { "./a/b/../c", "./a/c" },
        { "A\\B\\..\\C.TXT", "./a/c.txt" },
        { "../x", "../x" },              // a leading "." keeps its start
        { "", "" },                      // empty stays empty
        { "./a/b/../../c", "./a/../c" }, // no look back after a fold
        { "./a/..b", ".b" },             // "/.." need not end a component
        { "./a/../../b", "./../b" },     // a fold leaves "/.." that starts the path
    };
    for ( const Case_s& c : cases )
        EXPECT_STREQ( PackFile_c::MakePathRelative( c.path ).c_str(), c.want ) << c.path;
    // The hash is taken over the normalised path, which is why all spellings of one path lead to
    // the same entry.
    EXPECT_EQ( PackFile_c::GetPathHash( "Scripts\\Modules.GM" ), Hash( "./scripts/modules.gm" ) );
}

TEST( PackFile, RoundTripsEveryFormOfOurBuilder )
{
    // Each of the three entry forms, with the image stored as it is and compressed as a whole.
    const PackForm_s forms[] = {
        { kPackEntriesZlib, false }, { kPackEntriesPlain, false }, { kPackEntriesShort, false },
        { kPackEntriesZlib, true },  { kPackEntriesPlain, true },  { kPackEntriesShort, true },
    };
    const std::vector<TestFile_s> files = SampleFiles();
    for ( const PackForm_s& form : forms )
    {
        for ( bool keepInMemory : { false, true } )
        {
            SCOPED_TRACE( testing::Message() << "entries " << form.entries << " whole " << form.compressWhole
                                             << " in memory " << keepInMemory );
            PackFolder_c folder;
            folder.Build( form, files );
            // Entries of the short form take 12 bytes and the others 16. With 16 bytes around
            // them, the five sample files give an index of 76 or 96 bytes.
            const size_t entrySize = form.entries == kPackEntriesShort ? 12 : 16;
            EXPECT_EQ( ReadFile( folder.IndexName() ).size(), 16 + entrySize * files.size() );
            std::unique_ptr<PackFile_c> pack;
            // A sound pack loads without printing anything.
            EXPECT_EQ( folder.Load( pack, keepInMemory ), "" );
            for ( const TestFile_s& file : files )
            {
                std::unique_ptr<Stream_c> stream( pack->OpenForRead( file.path, kShareRead ) );
                // An empty file takes up an index entry, as the index size above shows, yet the
                // pack answers as if it did not have it.
                if ( file.bytes.empty() )
                {
                    EXPECT_EQ( stream, nullptr ) << file.path;
                    EXPECT_FALSE( pack->DoesFileExist( file.path ) );
                    continue;
                }
                ASSERT_NE( stream, nullptr ) << file.path;
                EXPECT_TRUE( pack->DoesFileExist( file.path ) );
                EXPECT_TRUE( ReadAll( *stream ) == file.bytes ) << file.path;
                EXPECT_EQ( pack->GetFileLength( file.path ), s64( file.bytes.size() ) );
            }
            // Any spelling that normalises alike finds the entry; other paths find nothing.
            for ( const char* spelling :
                  { "/scripts/modules.gm", "scripts\\MODULES.gm", "a/../Scripts/Modules.GM" } )
                EXPECT_TRUE( pack->DoesFileExist( spelling ) ) << spelling;
            EXPECT_EQ( pack->OpenForRead( "missing.txt", kShareRead ), nullptr );
            // A closing slash is not removed by normalising, so this path has another hash and
            // finds nothing.
            EXPECT_FALSE( pack->DoesFileExist( "text.txt/" ) );
        }
    }
}

TEST( PackFile, PlainEntryIsAWindowAndPackedEntryAMemoryBlock )
{
    PackFolder_c folder;
    // The default form compresses entries one by one and keeps those plain that do not shrink, so
    // this one pack has both kinds.
    folder.Build( PackForm_s(), SampleFiles() );
    std::unique_ptr<PackFile_c> pack;
    folder.Load( pack );

    // The noise does not compress, so it stays a window on the data file.
    std::unique_ptr<Stream_c> plain( pack->OpenForRead( "hundred.dat", kShareRead ) );
    ASSERT_NE( plain, nullptr );
    int available = -1;
    // A window reads from the file on demand and has no block of memory to hand out.
    EXPECT_EQ( plain->GetReadableAddr( available ), nullptr );
    // Positions are relative to the entry, not to the data file: 100 - 5 = 95. The read of 10 then
    // gets the 5 bytes left and stops at 100, without running into the next entry.
    EXPECT_EQ( plain->Seek( -5, kSeekEnd ), 95 );
    char bytes[10];
    EXPECT_EQ( plain->Read( bytes, 10 ), 5 );
    EXPECT_EQ( plain->GetCurrentPos(), 100 );
    // Seeks are clamped to the entry: 100 - 200 becomes 0, and 1000 becomes 100.
    EXPECT_EQ( plain->Seek( -200, kSeekCurrent ), 0 );
    EXPECT_EQ( plain->Seek( 1000, kSeekStart ), 100 );
    // The third argument is the position to read from: at 98 only 2 of the 100 bytes remain, and a
    // negative position reads nothing.
    EXPECT_EQ( plain->Read( bytes, 10, 98 ), 2 );
    EXPECT_EQ( plain->Read( bytes, 10, -1 ), 0 );

    std::unique_ptr<Stream_c> packed( pack->OpenForRead( "text.txt", kShareRead ) );
    ASSERT_NE( packed, nullptr );
    // A packed entry is inflated when it is opened, so all 3000 bytes can be addressed at once.
    EXPECT_NE( packed->GetReadableAddr( available ), nullptr );
    EXPECT_EQ( available, 3000 );
    EXPECT_EQ( packed->GetLength(), 3000 );

    // The index looks up hashes; text is hashed as it stands, without normalising.
    PackFileIndex_c index( folder.BaseName().c_str() );
    // The empty file is counted here too, although it cannot be opened.
    EXPECT_EQ( index.GetNumFiles(), 5 );
    EXPECT_TRUE( index.IsFileContained( PackFile_c::GetPathHash( "Text.TXT" ) ) );
    EXPECT_TRUE( index.IsFileContained( "./text.txt" ) );
    EXPECT_FALSE( index.IsFileContained( "text.txt" ) );
    EXPECT_EQ( index.GetFileProperties( Hash( "./text.txt" ) ).size, 3000 );
    // An offset of -1 marks a hash that the index does not hold.
    EXPECT_EQ( index.GetFileProperties( Hash( "missing" ) ).offset, -1 );

    // The data file stays open on disk: its times are the pack's.
    u64 creation = 0, access = 0, modification = 0;
    EXPECT_TRUE( pack->GetFileTime( "text.txt", creation, access, modification ) );
    EXPECT_GT( modification, 0u );
    EXPECT_FALSE( pack->GetFileTime( "missing", creation, access, modification ) );
}

TEST( PackFile, ThePackIsSearchedBeforeTheDiskUnlessItIsDisabled )
{
    TempFolder_c disk;
    disk.WriteFile( "both.txt", "disk" );
    disk.WriteFile( "disk.txt", "disk only" );
    const String_c both = disk / "both.txt";
    PackFolder_c folder;
    // Skips the leading slash of the disk path. "/x" and "x" both normalise to "./x", so opening
    // the full disk path also finds this entry.
    folder.Build( PackForm_s(), { { both.c_str() + 1, "pack" } } );

    // The order matters: the second round damages the data file on disk, and nothing repairs it
    // afterwards.
    for ( bool disabled : { false, true } )
    {
        if ( disabled )
        {
            std::string data = ReadFile( folder.DataName() );
            // The first word of the data file is its version. Any other than 3 disables the pack.
            PutWord( data, 0, 2 );
            WriteFile( folder.DataName(), data );
        }
        std::unique_ptr<PackFile_c> pack;
        EXPECT_EQ( folder.Load( pack ), disabled
                                            ? "Error pack file " + std::string( folder.DataName().c_str() ) +
                                                  " not loaded: version 2, expected 3\n"
                                            : "" );
        PosixFileSystem_c posix;
        // Declared after the pack and the disk file system, so it is destroyed before the two that
        // it points to.
        MountManager_c mounts;
        mounts.Mount( "/", &posix, false );
        // Mounted last and therefore searched first. A disabled pack finds nothing, and the read
        // falls through to the disk.
        mounts.Mount( "/", pack.get(), false );
        std::unique_ptr<Stream_c> stream( mounts.OpenForRead( both.c_str(), kShareRead ) );
        ASSERT_NE( stream, nullptr );
        EXPECT_EQ( ReadAll( *stream ), disabled ? "disk" : "pack" );
        stream.reset( mounts.OpenForRead( ( disk / "disk.txt" ).c_str(), kShareRead ) );
        ASSERT_NE( stream, nullptr );
        EXPECT_EQ( ReadAll( *stream ), "disk only" );
    }
}

TEST( PackFile, RefusesADamagedPackWithOneClearMessage )
{
    // Two files of 100 and 3000 bytes; in the plain form they lie at image offsets 12 and
    // 112 and the image is 3116 bytes long. Index entry i starts at 12 + 16 i.
    struct Case_s
    {
        const char* what;
        bool compressWhole;
        void ( *damage )( std::string& index, std::string& data );
        const char* message; // expected in the output; empty: nothing printed
    };
    // The index has its entry count at 8. An entry holds its size at +0, packed size at +4 and
    // offset at +8, so the first has them at 12, 16 and 20, and the size of the second is at 28.
    // The data file has its version at 0 and, at 8, the file count in the plain form or the image
    // length in the compressed one.
    const Case_s cases[] = {
        { "missing index", false, []( std::string& index, std::string& ) { index = "<none>"; },
          "Error index file not loaded\n" },
        { "empty index", false, []( std::string& index, std::string& ) { index.clear(); },
          "Error index file not loaded\n" },
        { "index of no entries", false,
          []( std::string& index, std::string& )
          {
              // 16 bytes are the right length for a count of 0, so it is the lack of entries that
              // is refused, not a mismatch of length and count.
              index.resize( 16 );
              PutWord( index, 8, 0 );
          },
          "Error index file not loaded\n" },
        { "index shorter than its header", false,
          []( std::string& index, std::string& ) { index.resize( 10 ); }, "are shorter than its header" },
        { "count too large", false, []( std::string& index, std::string& ) { PutWord( index, 8, 3 ); },
          "do not hold 3 entries" },
        { "negative count", false, []( std::string& index, std::string& ) { PutWord( index, 8, -1 ); },
          "do not hold -1 entries" },
        { "huge count", false, []( std::string& index, std::string& ) { PutWord( index, 8, 0x7fffffff ); },
          "do not hold 2147483647 entries" },
        { "index cut short", false, []( std::string& index, std::string& ) { index.pop_back(); },
          "do not hold 2 entries" },
        { "offset past the image", false,
          []( std::string& index, std::string& ) { PutWord( index, 12 + 8, 3100 ); },
          "lies outside the 3116-byte image" },
        { "offset into the header", false,
          []( std::string& index, std::string& ) { PutWord( index, 12 + 8, 4 ); }, "lies outside" },
        { "negative offset", false, []( std::string& index, std::string& ) { PutWord( index, 12 + 8, -8 ); },
          "lies outside" },
        { "size past the image", false,
          []( std::string& index, std::string& ) { PutWord( index, 28, 4000 ); }, "lies outside" },
        { "negative size", false, []( std::string& index, std::string& ) { PutWord( index, 12, -1 ); },
          "lies outside" },
        { "negative packed size", false,
          []( std::string& index, std::string& ) { PutWord( index, 12 + 4, -1 ); }, "lies outside" },
        { "size no zlib stream can give", false,
          []( std::string& index, std::string& )
          {
              // 0x40000000 is 1073741824 bytes. Deflate expands at most about 1032 times, so 10
              // bytes can give some 10 KB; the claim is refused before memory of that size is
              // needed.
              PutWord( index, 12, 0x40000000 );
              PutWord( index, 12 + 4, 10 );
          },
          "cannot inflate 10 bytes to 1073741824" },
        { "missing data file", false, []( std::string&, std::string& data ) { data = "<none>"; }, "" },
        { "data shorter than its header", false, []( std::string&, std::string& data ) { data.resize( 8 ); },
          "8 bytes are shorter than its header" },
        { "data cut short", false, []( std::string&, std::string& data ) { data.resize( 3000 ); },
          "lies outside the 3000-byte image" },
        { "wrong version", false, []( std::string&, std::string& data ) { PutWord( data, 0, 2 ); },
          "version 2, expected 3" },
        { "count differs", false, []( std::string&, std::string& data ) { PutWord( data, 8, 3 ); },
          "holds 3 files, the index 2" },
        { "compressed: image longer than any inflate", true,
          []( std::string&, std::string& data ) { PutWord( data, 8, 0x7ffffff0 ); }, "does not fit" },
        { "compressed: image shorter than its header", true,
          []( std::string&, std::string& data ) { PutWord( data, 8, 11 ); }, "length 11 does not fit" },
        { "compressed: image length beyond the stream", true,
          []( std::string&, std::string& data ) { PutWord( data, 8, GetWord( data, 8 ) + 1 ); },
          "does not inflate to 3105 bytes" },
        { "compressed: image length short of the stream", true,
          []( std::string&, std::string& data ) { PutWord( data, 8, GetWord( data, 8 ) - 1 ); },
          "does not inflate to 3103 bytes" },
        { "compressed: stream cut short", true,
          []( std::string&, std::string& data ) { data.erase( data.size() - 10, 6 ); }, "does not inflate" },
        { "compressed: stream garbled", true, []( std::string&, std::string& data ) { data[14] ^= 0x55; },
          "does not inflate" },
        { "compressed: shorter than header and trailer", true,
          []( std::string&, std::string& data ) { data.resize( 14 ); }, "does not fit the 14-byte file" },
    };
    // The layout follows from these sizes: 12 + 100 = 112 and 112 + 3000 = 3112, with 4 closing
    // bytes making 3116. Noise keeps the sizes as they are, and it gives the damaged words known
    // limits to break.
    const std::vector<TestFile_s> files = { { "a.bin", NoiseBytes( 100 ) }, { "b.bin", NoiseBytes( 3000 ) } };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.what );
        PackFolder_c folder;
        folder.Build( { kPackEntriesPlain, c.compressWhole }, files );
        // Both files are read before the damage, as a case may patch a word relative to its old
        // value.
        std::string index = ReadFile( folder.IndexName() );
        std::string data = ReadFile( folder.DataName() );
        c.damage( index, data );
        for ( const auto& [name, bytes] :
              { std::pair( folder.IndexName(), index ), std::pair( folder.DataName(), data ) } )
        {
            // A missing file and an empty one are separate cases, so a marker text stands for the
            // missing one.
            if ( bytes == "<none>" )
                std::remove( name.c_str() );
            else
                WriteFile( name, bytes );
        }
        std::unique_ptr<PackFile_c> pack;
        const std::string printed = folder.Load( pack );
        // An empty message is found in any output; for that case the line count below does the
        // checking.
        EXPECT_NE( printed.find( c.message ), std::string::npos ) << printed;
        // One fault gives exactly one line, even if later checks would fail too. A missing data
        // file gives none.
        EXPECT_EQ( std::count( printed.begin(), printed.end(), '\n' ), c.message[0] ? 1 : 0 ) << printed;
        // The pack is refused as a whole: many cases damage only one entry, yet neither file can
        // be opened.
        EXPECT_FALSE( pack->DoesFileExist( "a.bin" ) );
        EXPECT_EQ( pack->OpenForRead( "b.bin", kShareRead ), nullptr );
    }
}

// ... and one line that names the data file and the entry: its path, or its hash when opened by hash.
// Its length and existence are answered all the same.
TEST( PackFile, PackedEntryThatDoesNotInflateToItsSizeGivesNoStream )
{
    // Both files compress; "a.txt" comes first, so its zlib stream starts at image offset 12.
    const std::vector<TestFile_s> files = { { "a.txt", RepeatedText( 2000 ) },
                                            { "b.txt", RepeatedText( 900 ) } };
    struct Case_s
    {
        const char* what;
        void ( *damage )( std::string& index, std::string& data );
    };
    // The words at 12 and 16 are the size and packed size of "a.txt". Its stream begins at 12 in
    // the data file with the two-byte zlib header, so byte 14 is the first of the compressed data.
    // Taking 3 off the packed size cuts the end of the stream.
    const Case_s cases[] = {
        { "recorded size too large", []( std::string& index, std::string& ) { PutWord( index, 12, 2001 ); } },
        { "recorded size too small", []( std::string& index, std::string& ) { PutWord( index, 12, 1999 ); } },
        { "stream garbled", []( std::string&, std::string& data ) { data[12 + 2] ^= 0x5a; } },
        { "stream cut short",
          []( std::string& index, std::string& ) { PutWord( index, 16, GetWord( index, 16 ) - 3 ); } },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.what );
        PackFolder_c folder;
        folder.Build( PackForm_s(), files );
        std::string index = ReadFile( folder.IndexName() );
        std::string data = ReadFile( folder.DataName() );
        // If "a.txt" were stored plain there would be no stream to inflate, and the cases would
        // test nothing.
        ASSERT_GT( GetWord( index, 16 ), 0 ); // a.txt is packed
        c.damage( index, data );
        WriteFile( folder.IndexName(), index );
        WriteFile( folder.DataName(), data );
        std::unique_ptr<PackFile_c> pack;
        // Loading checks only that entries lie within the image, so these packs are accepted
        // without a word.
        EXPECT_EQ( folder.Load( pack ), "" );
        // Reads the size from the patched index, so the expected text says 2001, 1999 or, where
        // only the stream is damaged, 2000.
        const auto message = [&]( const std::string& entry )
        {
            return "Error pack file " + std::string( folder.DataName().c_str() ) + ": entry " + entry +
                   " does not inflate to " + std::to_string( GetWord( index, 12 ) ) + " bytes\n";
        };
        // Length and existence come from the index: asking does not inflate, so nothing is printed.
        testing::internal::CaptureStdout();
        EXPECT_EQ( pack->GetFileLength( "a.txt" ), GetWord( index, 12 ) );
        EXPECT_TRUE( pack->DoesFileExist( "a.txt" ) );
        EXPECT_EQ( testing::internal::GetCapturedStdout(), "" );
        const u32 hash = PackFile_c::GetPathHash( "a.txt" );
        // Eight hex digits, with leading zeros, and the terminator.
        char hashText[9];
        std::snprintf( hashText, sizeof( hashText ), "%08x", hash );
        // The fault is found by inflating, so there is none to report until the entry has been
        // opened.
        EXPECT_EQ( std::string( pack->GetOpenFault( "a.txt" ).c_str() ), "" ) << "not opened yet";
        testing::internal::CaptureStdout();
        EXPECT_EQ( pack->OpenForRead( "a.txt", kShareRead ), nullptr );
        EXPECT_EQ( testing::internal::GetCapturedStdout(), message( "a.txt" ) );
        EXPECT_EQ( std::string( pack->GetOpenFault( "a.txt" ).c_str() ),
                   "does not inflate to " + std::to_string( GetWord( index, 12 ) ) + " bytes" );
        testing::internal::CaptureStdout();
        // Opened by hash the pack has no path to name, so the message shows the hash.
        EXPECT_EQ( pack->OpenForRead( hash ), nullptr );
        EXPECT_EQ( testing::internal::GetCapturedStdout(), message( hashText ) );
        // The damage stays with its entry: the other one still opens and reads in full.
        std::unique_ptr<Stream_c> other( pack->OpenForRead( "b.txt", kShareRead ) );
        ASSERT_NE( other, nullptr );
        EXPECT_EQ( ReadAll( *other ), files[1].bytes );
    }
}

// A packed entry larger than a whole-file read takes is refused when it is opened, by path or by
// hash, before it is inflated and without a word: its reader says why, from GetOpenFault. Its
// length and existence come from the index.
TEST( PackFile, PackedEntryOverTheWholeFileLimitGivesNoStream )
{
    PackFolder_c folder;
    const String_c baseName = folder.BaseName();
    // One byte over the limit, the smallest size that has to be refused.
    const long long over = common::kMaxWholeFileBytes + 1;
    pack_of_zeros::WritePack( baseName.c_str(), { { "big.bin", over }, { "small.bin", 100 } } );
    // Both ways of holding the data have to refuse the entry alike.
    for ( const bool keepInMemory : { false, true } )
    {
        SCOPED_TRACE( keepInMemory ? "kept in memory" : "read from the file" );
        // Capture covers loading, both opens and the lookups, so a message from any of them would
        // show up below.
        testing::internal::CaptureStdout();
        PackFile_c pack( baseName.c_str(), keepInMemory );
        EXPECT_EQ( pack.OpenForRead( "big.bin", kShareRead ), nullptr );
        EXPECT_EQ( pack.OpenForRead( PackFile_c::GetPathHash( "big.bin" ) ), nullptr );
        EXPECT_TRUE( pack.DoesFileExist( "big.bin" ) );
        EXPECT_EQ( pack.GetFileLength( "big.bin" ), over );
        EXPECT_EQ( testing::internal::GetCapturedStdout(), "" );
        EXPECT_EQ( std::string( pack.GetOpenFault( "big.bin" ).c_str() ), "is larger than 1 GiB" );
        std::unique_ptr<Stream_c> small( pack.OpenForRead( "small.bin", kShareRead ) );
        ASSERT_NE( small, nullptr );
        EXPECT_EQ( ReadAll( *small ), std::string( 100, '\0' ) );
        EXPECT_EQ( std::string( pack.GetOpenFault( "small.bin" ).c_str() ), "" );
        // A path that the pack does not hold has no fault either, so an empty text does not mean
        // that the file exists.
        EXPECT_EQ( std::string( pack.GetOpenFault( "none.bin" ).c_str() ), "" );
    }
}

TEST( PackBuilder, RefusesPathsThatAreNotPlainAndHashesThatCollide )
{
    struct Case_s
    {
        const char* first;
        const char* second;   // null: only the first is added
        const char* expected; // part of the error; null when both are accepted
    };
    // A path is refused if, after normalising, it still has an empty, "." or ".." component, or no
    // longer starts with "./". "a/../b.txt" folds cleanly to "./b.txt", but "./a/b/../../c" keeps
    // a ".." as "./a/../c", and "a/..b" turns into ".b".
    const Case_s cases[] = {
        { "a/b.txt", "c.txt", nullptr },
        { "a/../b.txt", nullptr, nullptr },                               // folds to "./b.txt"
        { "A.TXT", "a.txt", "share the path hash" },                      // one name, two spellings
        { "f139599.txt", "f322382.txt", "share the path hash 54ada54c" }, // an FNV-1 collision
        { "../x", nullptr, "not a plain relative path" },
        { "a/./b", nullptr, "not a plain relative path" },
        { "a//b", nullptr, "not a plain relative path" },
        { "a/", nullptr, "not a plain relative path" },
        { "a/..b", nullptr, "not a plain relative path" },
        { "./a/b/../../c", nullptr, "not a plain relative path" },
        { "", nullptr, "not a plain relative path" },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.first );
        PackBuilder_c builder( PackForm_s{} );
        bool added = builder.AddFile( c.first, "x", 1 );
        // The second file is added only after the first was accepted, so a collision is reported
        // by the second call. The index finds files by hash alone and could not tell two such
        // names apart.
        if ( added && c.second )
            added = builder.AddFile( c.second, "y", 1 );
        EXPECT_EQ( added, c.expected == nullptr );
        if ( c.expected )
        {
            // Looks for a part of the text only, since the full message also says which file it is
            // about.
            EXPECT_NE( std::string( builder.GetError().c_str() ).find( c.expected ), std::string::npos )
                << builder.GetError().c_str();
        }
    }
}
