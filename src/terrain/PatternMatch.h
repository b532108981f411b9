#pragma once
// Wildcard matching of a whole text against a pattern, byte by byte with case: '?' matches one
// character; '*' inside the pattern matches one or more characters and stops before the first
// one that equals the pattern character after it (there is no backtracking); '*' at the end
// matches the rest of the text, also when nothing is left.

namespace tidewell
{

bool pattern_match( const char* text, const char* pattern );

} // namespace tidewell
