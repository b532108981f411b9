#pragma once
// Inflates a whole gzip file image (one or more members, as gzip writes them) in memory.
// Anything that is not a complete, checksum-correct gzip image is refused.

#include <cstddef>
#include <vector>

namespace framework
{

// Output larger than this is refused rather than allocated.
constexpr std::size_t kMaxInflatedBytes = std::size_t( 1 ) << 30;

// Replaces out with the inflated bytes; false (out unspecified) for a damaged, truncated or
// oversized image, or one with bytes after its last member.
bool InflateGzip( const unsigned char* source, std::size_t length, std::vector<unsigned char>& out );

} // namespace framework
