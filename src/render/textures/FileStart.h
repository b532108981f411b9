#pragma once
// The first bytes of a file, for readers that look at a header without loading the whole file.

#include <cstddef>
#include <string>

namespace textures::textures_internal
{

// Fills bytes with the first count bytes of the file at the data path of name (opened for reading
// only); false when the file cannot be opened or is shorter.
bool ReadFileStart( const std::string& name, unsigned char* bytes, std::size_t count );

} // namespace textures::textures_internal
