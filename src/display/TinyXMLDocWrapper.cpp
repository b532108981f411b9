#include "display/TinyXMLDocWrapper.h"

#include "core/framework/NimbusIoFile.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <vector>

namespace lumo2d
{

namespace
{

// Longest UTF-8 sequence the parser copies at once: the text is parsed with that many zero
// bytes behind it, so a cut-off sequence at the end is never read past the buffer.
constexpr size_t kParsePadding = 8;

bool IsNameStart( char c )
{
    return ( c >= 'a' && c <= 'z' ) || ( c >= 'A' && c <= 'Z' ) || c == '_';
}

bool IsSpace( char c )
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameChar( char c )
{
    return IsNameStart( c ) || ( c >= '0' && c <= '9' ) || c == '-' || c == '.' || c == ':';
}

const char* SkipSpace( const char* p )
{
    while ( IsSpace( *p ) )
        ++p;
    return p;
}

const char* SkipName( const char* p )
{
    while ( IsNameChar( *p ) )
        ++p;
    return p;
}

// A processing instruction or declaration in the one form both readers of it end at "?>":
// a name, then name="value" pairs whose values hold no quote, '<', '>' or '='.
bool SkipProcessingInstruction( const char*& text )
{
    const char* p = text + 2;
    if ( !IsNameStart( *p ) )
        return false;
    p = SkipName( p );
    for ( ;; )
    {
        const char* next = SkipSpace( p );
        if ( next[0] == '?' && next[1] == '>' )
        {
            text = next + 2;
            return true;
        }
        if ( next == p || !IsNameStart( *next ) )
            return false;
        p = SkipSpace( SkipName( next ) );
        if ( *p != '=' )
            return false;
        p = SkipSpace( p + 1 );
        const char quote = *p;
        if ( quote != '"' && quote != '\'' )
            return false;
        p += 1 + std::strcspn( p + 1, "\"'<>=" );
        if ( *p != quote )
            return false;
        ++p;
    }
}

// Scans one piece of markup starting at '<' and moves text past it. Returns +1 for a start tag,
// -1 for an end tag, 0 for anything that does not nest, or kRefused.
constexpr int kRefused = 2;

int ScanMarkup( const char*& text )
{
    const char* p = text;
    // Comments and CDATA end at the first terminator after their opening.
    auto skipTo = [&]( size_t opening, const char* end )
    {
        const char* found = std::strstr( p + opening, end );
        if ( found == nullptr )
            return false;
        text = found + std::strlen( end );
        return true;
    };
    // Other markup that does not nest ends at its first '>', with no '<' before it.
    auto skipToClose = [&]()
    {
        const size_t length = std::strcspn( p + 1, "<>" );
        if ( p[1 + length] != '>' )
            return false;
        text = p + 1 + length + 1;
        return true;
    };
    if ( std::strncmp( p, "<!--", 4 ) == 0 )
        return skipTo( 4, "-->" ) ? 0 : kRefused;
    if ( std::strncmp( p, "<![CDATA[", 9 ) == 0 )
        return skipTo( 9, "]]>" ) ? 0 : kRefused;
    if ( p[1] == '?' )
        return SkipProcessingInstruction( text ) ? 0 : kRefused;
    if ( p[1] == '!' )
        return skipToClose() ? 0 : kRefused;
    if ( p[1] == '/' )
    {
        const char* end = SkipSpace( SkipName( p + 2 ) );
        if ( *end != '>' )
            return kRefused;
        text = end + 1;
        return -1;
    }
    if ( !IsNameStart( p[1] ) )
        return kRefused;
    // A start tag: name, then quoted attributes, then '>' or "/>".
    p += 1;
    while ( *p != '\0' && !IsSpace( *p ) && *p != '/' && *p != '>' && *p != '<' && *p != '"' && *p != '\'' )
        ++p;
    for ( ;; )
    {
        while ( IsSpace( *p ) )
            ++p;
        if ( *p == '>' )
        {
            text = p + 1;
            return 1;
        }
        if ( p[0] == '/' && p[1] == '>' )
        {
            text = p + 2;
            return 0;
        }
        if ( !IsNameStart( *p ) )
            return kRefused;
        while ( *p != '\0' && !IsSpace( *p ) && *p != '=' && *p != '/' && *p != '>' && *p != '<' &&
                *p != '"' && *p != '\'' )
            ++p;
        while ( IsSpace( *p ) )
            ++p;
        if ( *p != '=' )
            return kRefused;
        ++p;
        while ( IsSpace( *p ) )
            ++p;
        const char quote = *p;
        if ( quote != '"' && quote != '\'' )
            return kRefused;
        const char* end = std::strchr( p + 1, quote );
        if ( end == nullptr || std::memchr( p + 1, '<', size_t( end - p - 1 ) ) != nullptr )
            return kRefused;
        p = end + 1;
    }
}

// True when every byte that starts a multi-byte UTF-8 sequence is followed by continuation
// bytes. In UTF-8 mode the parser takes a lead byte and the bytes after it as one character,
// so a cut sequence could swallow a '<', '>' or quote that the scan counts.
bool SequencesComplete( const char* text )
{
    for ( const unsigned char* p = reinterpret_cast<const unsigned char*>( text ); *p != 0; ++p )
    {
        if ( *p < 0xC0 )
            continue;
        const int length = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : 2;
        for ( int i = 1; i < length; ++i )
        {
            if ( p[i] < 0x80 )
                return false;
        }
    }
    return true;
}

// The text with CR LF and lone CR turned into LF.
std::string NormaliseLineEnds( const char* text )
{
    std::string normalised;
    normalised.reserve( std::strlen( text ) + kParsePadding );
    for ( const char* p = text; *p != '\0'; ++p )
    {
        if ( *p != '\r' )
            normalised.push_back( *p );
        else
        {
            normalised.push_back( '\n' );
            if ( p[1] == '\n' )
                ++p;
        }
    }
    return normalised;
}

} // namespace

TinyXMLDocWrapper::TinyXMLDocWrapper() = default;
TinyXMLDocWrapper::~TinyXMLDocWrapper() = default;

int TinyXMLDocWrapper::NestingDepth( const char* text )
{
    if ( !SequencesComplete( text ) )
        return -1;
    int depth = 0;
    int deepest = 0;
    for ( const char* p = std::strchr( text, '<' ); p != nullptr; p = std::strchr( p, '<' ) )
    {
        const int step = ScanMarkup( p );
        if ( step == kRefused )
            return -1;
        depth += step;
        if ( depth < 0 )
            return -1;
        deepest = depth > deepest ? depth : deepest;
    }
    return deepest;
}

bool TinyXMLDocWrapper::LoadFile( const char* path )
{
    Release();
    std::vector<char> bytes;
    if ( path == nullptr || !nimbus_io::ReadWholeFile( path, bytes ) || bytes.empty() )
        return false;
    bytes.push_back( '\0' );
    return LoadText( bytes.data() );
}

bool TinyXMLDocWrapper::LoadText( const char* text )
{
    Release();
    std::string normalised = NormaliseLineEnds( text );
    const int depth = NestingDepth( normalised.c_str() );
    if ( depth < 0 || depth > kMaxNesting )
        return false;
    normalised.append( kParsePadding, '\0' );
    auto document = std::make_unique<TiXmlDocument>();
    // The parser also returns no end position when the root element ends the text, so only its
    // error flag tells a failed parse.
    document->Parse( normalised.c_str(), nullptr, TIXML_DEFAULT_ENCODING );
    if ( document->Error() )
        return false;
    m_document = std::move( document );
    return true;
}

void TinyXMLDocWrapper::Release()
{
    m_document.reset();
}

} // namespace lumo2d
