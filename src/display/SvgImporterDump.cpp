/*
 * Walks a TinyXML tree depth first and prints it to standard output. Each node is printed before
 * its children, which go one level deeper, and an element's attributes come between its name and
 * their count. Indents are pointers into constant strings, so nothing is allocated or freed for
 * them.
 */
#include "display/SvgImporterDump.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

namespace lumo2d
{

namespace
{

constexpr int kIndentLength = 40;

// The tail of text (kIndentLength characters) that is 2 * depth long at most.
const char* IndentTail( const char* text, int depth )
{
    // Clamping depth to 0 to 20 keeps the pointer inside text. Depth 3 gives text + 34, the last 6
    // characters; depth 0 or less gives the terminator, an empty string.
    return text + kIndentLength - std::clamp( depth, 0, kIndentLength / 2 ) * 2;
}

} // namespace

const char* getIndent( int depth )
{
    static const char s_text[] = "                                      + ";
    // The extra 1 is the terminator. IndentTail counts from a fixed length, so a string of another
    // length would give wrong or out-of-range tails.
    static_assert( sizeof( s_text ) == kIndentLength + 1 );
    return IndentTail( s_text, depth );
}

const char* getIndentAlt( int depth )
{
    static const char s_text[] = "                                        ";
    static_assert( sizeof( s_text ) == kIndentLength + 1 );
    return IndentTail( s_text, depth );
}

int dump_attribs_to_stdout( const TiXmlElement& element, int depth )
{
    const char* indent = getIndent( depth );
    int count = 0;
    // Ends the line that dump_to_stdout left open after the element's name.
    std::printf( "\n" );
    for ( const TiXmlAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
          attribute = attribute->Next() )
    {
        std::printf( "%s%s: value=[%s]", indent, attribute->Name(), attribute->Value() );
        // Both readings are tried on the same text: "12" adds int=12 and d=12.0, while a word adds
        // neither.
        int integer = 0;
        double number = 0.0;
        if ( attribute->QueryIntValue( &integer ) == TIXML_SUCCESS )
            std::printf( " int=%d", integer );
        if ( attribute->QueryDoubleValue( &number ) == TIXML_SUCCESS )
            std::printf( " d=%1.1f", number );
        std::printf( "\n" );
        ++count;
    }
    return count;
}

// The tree's depth is bounded by the document loader's nesting limit.
void dump_to_stdout( const TiXmlNode& node, int depth )
{
    std::printf( "%s", getIndent( depth ) );
    switch ( node.Type() )
    {
    case TiXmlNode::TINYXML_DOCUMENT:
        std::printf( "Document" );
        break;
    case TiXmlNode::TINYXML_ELEMENT:
    {
        std::printf( "Element [%s]", node.Value() );
        // ToElement is not null here, because the node's type has just been matched.
        const int count = dump_attribs_to_stdout( *node.ToElement(), depth + 1 );
        if ( count == 0 )
            std::printf( " (No attributes)" );
        else if ( count == 1 )
            std::printf( "%s1 attribute", getIndentAlt( depth ) );
        else
            std::printf( "%s%d attributes", getIndentAlt( depth ), count );
        break;
    }
    case TiXmlNode::TINYXML_COMMENT:
        std::printf( "Comment: [%s]", node.Value() );
        break;
    case TiXmlNode::TINYXML_UNKNOWN:
        std::printf( "Unknown" );
        break;
    case TiXmlNode::TINYXML_TEXT:
        std::printf( "Text: [%s]", node.Value() );
        break;
    case TiXmlNode::TINYXML_DECLARATION:
        std::printf( "Declaration" );
        break;
    default:
        break;
    }
    std::printf( "\n" );
    for ( const TiXmlNode* child = node.FirstChild(); child != nullptr; child = child->NextSibling() )
        dump_to_stdout( *child, depth + 1 );
}

} // namespace lumo2d
