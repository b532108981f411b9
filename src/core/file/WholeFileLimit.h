#pragma once
// The one limit of every read that takes a whole file into memory: each reader checks the
// length against it before it asks for the memory.

namespace common
{

// The largest file read whole: 16384 x 16384 pixels of 4 bytes. A larger length (a sparse or
// damaged file's) fails the read instead of asking for the memory.
constexpr long long kMaxWholeFileBytes = 1ll << 30;

// What a reader says of a file that the limit refuses, after the file's name.
constexpr const char kLargerThanWholeFileLimit[] = "is larger than 1 GiB";
static_assert( kMaxWholeFileBytes == 1ll << 30, "the text above names the limit" );

// Whether a file of length bytes may be read whole.
constexpr bool FitsWholeFileLimit( long long length )
{
    return length >= 0 && length <= kMaxWholeFileBytes;
}

} // namespace common
