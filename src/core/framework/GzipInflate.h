#pragma once
// Inflates a whole gzip file image (one or more members, as gzip writes them) in memory.
// Anything that is not a complete, checksum-correct gzip image is refused, and so is one that
// inflates past a limit, before any memory is taken for its output.

#include <cstddef>
#include <functional>
#include <string>

namespace framework
{

// The most bytes a gzip copy of a data file may inflate to, and the most the copy itself may
// hold. 64 MiB is 64 times the largest data file the game ships, the 1 MiB distance-field
// font texture, and holds a 4096 x 4096 texture of 3 bytes a pixel; reading a copy takes a few
// times this much memory at most.
constexpr std::size_t kMaxInflatedBytes = std::size_t( 64 ) << 20;

enum class GzipFault
{
    kNone,
    kNotGzip,       // does not start as a gzip member
    kTruncated,     // ends inside a member
    kBadChecksum,   // a member's CRC or length does not match its data
    kDamagedData,   // the compressed data or a member header cannot be decoded
    kTrailingBytes, // something other than a gzip member follows a member
    kTooLarge,      // inflates to more than the limit
    kNoMemory,
};

// Why an image was refused, for messages ("truncated", "more than 64 MiB inflated", ...).
std::string GzipFaultText( GzipFault fault, std::size_t limit = kMaxInflatedBytes );

// Returns the block to inflate into, of exactly the given number of bytes; null when there is
// no such block (null is taken for 0 bytes).
using GzipOutput = std::function<unsigned char*( std::size_t bytes )>;

// Inflates the image in two passes: the first checks it whole and counts its inflated bytes
// without keeping them, the second inflates it into the block that output returns for that
// count. output is not called for a refused image.
GzipFault InflateGzip( const unsigned char* source, std::size_t length, const GzipOutput& output,
                       std::size_t limit = kMaxInflatedBytes );

} // namespace framework
