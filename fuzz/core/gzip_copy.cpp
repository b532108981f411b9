// The ".gz" route of the file loads from outside bytes: a data file on disk whose gzip copy
// beside it holds bytes of the input, is missing, is a folder or is a sparse file one byte past
// the limit, and whose plain file holds bytes of the input (perhaps none) or is missing. The
// input is one or two rounds on one data file, each five header bytes and then its files' bytes:
// byte 0 picks the copy (bits 0-1), whether the plain file is there (bit 2) and a text load
// (bit 3); bytes 1-2 and 3-4 give the copy's and the plain file's lengths (big-endian; all that
// is left when less). A closing round with neither file follows, in which the loader must forget
// the copy: so each input leaves nothing behind for the next, and a copy's record kept too long
// is caught by the input that made it. With the application's loader hook installed, in every
// round:
//   - the file buffer loads zlib's bytes of a copy that zlib takes whole within the limit (a
//     text load adds a zero byte), else the bytes of a plain file that is not empty, else fails;
//   - the fault recorded for the copy is zlib's reason for refusing it, empty for a copy used
//     and none when no copy opens; a failed load names what is there;
//   - the game libraries' whole-file read gives the copy's bytes, else the plain file's.

#include "core/framework/FileBuffer.h"
#include "core/framework/GzipInflate.h"
#include "core/framework/LoadFailure.h"
#include "core/framework/NimbusIoFile.h"
#include "support/DiskFiles.h"
#include "support/UnmappedFileSystem.h"
#include "support/ZlibGzipVerdict.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace
{

enum CopyKind_e
{
    kCopyBytes,
    kCopyMissing,
    kCopyFolder,
    kCopyHuge,
};

constexpr size_t kRoundHeaderBytes = 5;
constexpr int kMaxRounds = 2;

constexpr uint8_t kClosingRound[kRoundHeaderBytes] = { kCopyMissing, 0, 0, 0, 0 };

// The file system and the application's loader hook, set up once, and the data file and its
// copy, rewritten for every round.
struct Setup_s
{
    TempFolder root{ "gzip_copy" };
    std::string plain = root.path + "/data.bin";
    std::string copy = plain + ".gz";

    Setup_s()
    {
        UnmappedFileSystem();
        common::FileBuffer::EnableAutoGZip( &common::FileBuffer::default_gzip_loader );
    }
};

// The reason the loader must give for a copy zlib refuses, written out here so that a wrong
// text in the loader cannot agree with itself.
std::string FaultText( framework::GzipFault fault )
{
    static_assert( framework::kMaxInflatedBytes == size_t( 64 ) << 20 );
    switch ( fault )
    {
    case framework::GzipFault::kNone:
        return "";
    case framework::GzipFault::kNotGzip:
        return "not a gzip stream";
    case framework::GzipFault::kTruncated:
        return "truncated";
    case framework::GzipFault::kBadChecksum:
        return "bad checksum";
    case framework::GzipFault::kDamagedData:
        return "damaged compressed data";
    case framework::GzipFault::kTrailingBytes:
        return "bytes after the last gzip member";
    case framework::GzipFault::kTooLarge:
        return "more than 64 MiB inflated";
    case framework::GzipFault::kNoMemory:
        return "out of memory";
    }
    __builtin_trap();
}

bool SameBytes( const unsigned char* bytes, size_t length, const std::vector<unsigned char>& expected )
{
    return length == expected.size() && std::equal( expected.begin(), expected.end(), bytes );
}

// Reads the round at data (at least the header) and moves data past it.
void RunRound( const Setup_s& files, const uint8_t*& data, const uint8_t* end )
{
    const CopyKind_e copyKind = CopyKind_e( data[0] & 3 );
    const bool plainThere = ( data[0] & 4 ) != 0;
    const bool text = ( data[0] & 8 ) != 0;
    const size_t copyLength =
        std::min( size_t( data[1] << 8 | data[2] ), size_t( end - data ) - kRoundHeaderBytes );
    const uint8_t* copyBytes = data + kRoundHeaderBytes;
    const size_t plainLength =
        std::min( size_t( data[3] << 8 | data[4] ), size_t( end - copyBytes ) - copyLength );
    const std::vector<unsigned char> plainBytes( copyBytes + copyLength,
                                                 copyBytes + copyLength + plainLength );
    data = copyBytes + copyLength + plainLength;

    std::error_code ignored;
    std::filesystem::remove_all( files.copy, ignored );
    std::filesystem::remove( files.plain, ignored );
    std::optional<std::string> copyFault; // what the loader must record for the copy
    std::vector<unsigned char> inflated;
    switch ( copyKind )
    {
    case kCopyBytes:
        WriteDiskFile( files.copy, copyBytes, copyLength );
        copyFault =
            FaultText( ZlibGzipVerdict( copyBytes, copyLength, framework::kMaxInflatedBytes, inflated ) );
        break;
    case kCopyFolder:
        if ( mkdir( files.copy.c_str(), 0700 ) != 0 )
            __builtin_trap();
        break;
    case kCopyHuge:
        WriteSparseFile( files.copy, off_t( framework::kMaxInflatedBytes ) + 1 );
        copyFault = "more than 64 MiB compressed";
        break;
    case kCopyMissing:
        break;
    }
    if ( plainThere )
        WriteDiskFile( files.plain, plainBytes.data(), plainBytes.size() );
    const bool copyUsed = copyFault && copyFault->empty();
    const bool plainUsed = !copyUsed && plainThere && !plainBytes.empty();
    const std::vector<unsigned char>& expected = copyUsed ? inflated : plainBytes;

    common::FileBuffer buffer;
    if ( text )
        buffer.text();
    const bool loaded = buffer.load( files.plain ) == 0;
    const size_t loadedLength = buffer.size() - ( loaded && text ? 1 : 0 );
    if ( loaded != ( copyUsed || plainUsed ) ||
         ( loaded && ( !SameBytes( buffer.data(), loadedLength, expected ) ||
                       ( text && buffer.data()[loadedLength] != 0 ) ) ) )
        __builtin_trap();
    if ( common::FileBuffer::CopyFault( files.copy ) != copyFault )
        __builtin_trap();
    if ( !loaded )
    {
        const std::string reason = plainThere  ? files.plain + " is damaged"
                                   : copyFault ? files.copy + " was not used (" + *copyFault + "), and " +
                                                     files.plain + " is missing"
                                               : files.plain + " is missing";
        if ( framework::NotLoadedReason( files.plain, "is damaged" ) != reason )
            __builtin_trap();
    }
    const bool copyThere = copyKind == kCopyBytes || copyKind == kCopyHuge;
    if ( common::FileBuffer::file_exists( files.plain ) != ( copyThere || plainThere ) )
        __builtin_trap();

    std::vector<char> whole;
    const bool read = nimbus_io::ReadWholeFile( files.plain.c_str(), whole );
    if ( read != ( copyUsed || plainThere ) ||
         ( read &&
           !SameBytes( reinterpret_cast<const unsigned char*>( whole.data() ), whole.size(), expected ) ) )
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size < kRoundHeaderBytes || size > 1 << 17 )
        return 0;
    static const Setup_s files;

    const uint8_t* const end = data + size;
    for ( int round = 0; round < kMaxRounds && size_t( end - data ) >= kRoundHeaderBytes; ++round )
        RunRound( files, data, end );
    const uint8_t* closing = kClosingRound;
    RunRound( files, closing, closing + kRoundHeaderBytes );
    return 0;
}
