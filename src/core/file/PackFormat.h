#pragma once
// Layout constants of the two pack files, shared by the reader and the pack builder. All
// integers are 32-bit little-endian. The index is three header words, the entries (16 or
// 12 bytes each) and a trailer word; the data image is version, whole-file compression
// flag and file count, then the entries' stored bytes, then a trailer word.

#include "core/common/Types.h"

namespace kel
{

constexpr s32 kPackVersion = 3;            // first word of the data file
constexpr s32 kPackHeaderSize = 12;        // three words, in both files
constexpr s32 kPackTrailerSize = 4;        // one word closing both files, never read
constexpr s32 kPackFullEntrySize = 16;     // size, packed size, offset, path hash
constexpr s32 kPackShortEntrySize = 12;    // size, offset, path hash; stored plain
constexpr s32 kPackCountOffset = 8;        // offset of the file count in the data image
constexpr u32 kPackMaxInflateRatio = 1032; // deflate never expands a byte beyond this

// Name of one pack file: base name, extension and the platform word.
constexpr const char* kPackIndexExtension = ".pki";
constexpr const char* kPackDataExtension = ".pkd";

} // namespace kel
