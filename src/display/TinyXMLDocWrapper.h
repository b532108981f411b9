#pragma once
// One parsed XML document read through the game's file layer. Line ends are normalised to LF
// before parsing. The text is first checked by a strict scan of its markup: elements nested
// deeper than kMaxNesting, and markup the scan cannot follow exactly (unquoted attribute values,
// a '<' inside a value, a doctype with an internal subset, a declaration other than plain
// name="value" pairs, a multi-byte UTF-8 sequence cut short), are refused unparsed, so a
// crafted file cannot exhaust the parser's stack. Main thread only.

#include <memory>

class TiXmlDocument;

namespace lumo2d
{

class TinyXMLDocWrapper
{
public:
    static constexpr int kMaxNesting = 256;

    TinyXMLDocWrapper();
    ~TinyXMLDocWrapper();
    TinyXMLDocWrapper( const TinyXMLDocWrapper& ) = delete;
    TinyXMLDocWrapper& operator=( const TinyXMLDocWrapper& ) = delete;

    // Replaces the held document by the parsed file (a virtual data path). False, holding no
    // document, when the file cannot be opened or read, is empty, nests too deep or does not
    // parse. The text ends at the first NUL byte.
    bool LoadFile( const char* path );
    // The same for text already in memory.
    bool LoadText( const char* text );
    void Release();

    // Null when nothing is loaded.
    TiXmlDocument* getDocument() const { return m_document.get(); }

    // The deepest element nesting of the text, or -1 when the scan cannot follow its markup.
    static int NestingDepth( const char* text );

private:
    std::unique_ptr<TiXmlDocument> m_document;
};

} // namespace lumo2d
