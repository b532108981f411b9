#pragma once
// Checks of outside PNG and JPEG bytes before stb_image decodes them: the decoder trusts what the
// files claim in a few places, and these refuse the claims it would act on unsafely. Bytes of another
// kind pass both checks.

#include <cstddef>

namespace textures::textures_internal
{

// Whether every chunk of a PNG file lies within its bytes: the decoder grows its buffer to a data
// chunk's claimed length before reading it, so a short file claiming gigabytes would have them
// allocated.
bool PngChunksFit( const unsigned char* bytes, std::size_t size );

// Whether a JPEG file's tables and scans can be decoded safely: every Huffman table a scan uses was
// defined before it (the decoder would read an unset table), no table holds more than 256 codes (it
// would write past its arrays), each scan that codes DC values has at least one bit of data per
// block it covers and the DC scans together one per block of the frame (a tiny file cannot make it
// decode and convert a frame of hundreds of megapixels), and there are at most kMaxJpegScans scans
// (each one walks every block it covers).
bool JpegScansAreSound( const unsigned char* bytes, std::size_t size );

constexpr int kMaxJpegScans = 64;

} // namespace textures::textures_internal
