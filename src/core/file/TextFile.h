#pragma once
// A text built up in memory and saved whole to a file through the mount manager.

#include "core/common/String.h"

namespace kel
{

class TextFile_c
{
public:
    TextFile_c() : m_fileName( "default.txt" ) {}
    explicit TextFile_c( const char* fileName ) : m_fileName( fileName ) {}

    void Clear() { m_text.clear(); }
    void SetFileName( const char* fileName ) { m_fileName = fileName; }
    const char* GetText() const { return m_text.c_str(); }
    const char* GetFileName() const { return m_fileName.c_str(); }
    // Appends printf-style text; nothing when formatting fails.
    void AppendFormat( const char* format, ... ) __attribute__( ( format( printf, 2, 3 ) ) );
    // Writes the held text (or the given one) over the file; true when every byte was written.
    bool Save();
    bool Save( const char* text );
    // Saves, and empties the text on success.
    bool SaveAndClear();

private:
    String_c m_text;     // the text so far
    String_c m_fileName; // the file Save writes
};

} // namespace kel
