/*
 * Builds text in memory and opens the file only inside Save, so appending touches no file.
 */
#include "core/file/TextFile.h"

#include "core/file/FileStream.h"

#include <cstdarg>
#include <cstring>

namespace kel
{

void TextFile_c::AppendFormat( const char* format, ... )
{
    va_list arguments;
    va_start( arguments, format );
    m_text.format( format, arguments );
    va_end( arguments );
}

bool TextFile_c::Save()
{
    return Save( m_text.c_str() );
}

bool TextFile_c::Save( const char* text )
{
    FileStream_c file( m_fileName.c_str(), kOpenWrite, kShareRead );
    Stream_c* stream = file.GetStream();
    if ( !stream )
        return false;
    // The terminating zero is not counted, so it does not reach the file.
    const int length = int( std::strlen( text ) );
    return stream->Write( text, length ) == length;
}

bool TextFile_c::SaveAndClear()
{
    // A failed save keeps the text, so it can be saved again.
    if ( !Save() )
        return false;
    Clear();
    return true;
}

} // namespace kel
