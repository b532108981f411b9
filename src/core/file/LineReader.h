#pragma once
// Reads a NUL-terminated text line by line without copying it. CR LF, a lone CR and a lone
// LF each end a line; a last line without a terminator is returned, and a text ending in a
// terminator yields no further empty line. The text must outlive the reader.

namespace kel
{

class String_c;

class LineReader_c
{
public:
    explicit LineReader_c( const char* text );

    // The next line without its terminator; false once the text is used up.
    bool ReadLine( String_c& line );

private:
    const char* m_cursor; // where the next line starts; at the NUL when the text is used up
};

} // namespace kel
