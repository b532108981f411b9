#pragma once
// Character lists as given on the command line: "32-126,160-255,8364".

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{

// The codes of the list, rising and each once; false for a malformed list, an empty or
// reversed range or a code above 0xFFFF.
bool ParseCodeList( const std::string& text, std::vector<std::uint16_t>& codes );

} // namespace fontgen
