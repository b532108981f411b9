// The XML loader: line ends, the end of the text, failed loads and the nesting scan that runs
// before the parser.

#include "core/framework/FileFixture.h"

#include "display/TinyXMLDocWrapper.h"

#include <tinyxml.h>

#include <string>

namespace
{

using lumo2d::TinyXMLDocWrapper;
using XmlFileTest = DataFolderTest;

// The document as TinyXML prints it; empty when nothing is held.
std::string Printed( const TinyXMLDocWrapper& wrapper )
{
    if ( wrapper.getDocument() == nullptr )
        return "";
    TiXmlPrinter printer;
    wrapper.getDocument()->Accept( &printer );
    return printer.Str();
}

std::string Repeat( const std::string& piece, int count )
{
    std::string text;
    for ( int i = 0; i < count; ++i )
        text += piece;
    return text;
}

TEST_F( XmlFileTest, LineEndsAreNormalisedBeforeParsing )
{
    // Comments and CDATA keep their bytes, so an unnormalised CR would show in the tree.
    const std::string lf = "<a>\n<!-- one\ntwo -->\n<b x=\"1\"/>\n<![CDATA[c\nd]]>\n</a>\n";
    std::string crlf;
    std::string cr;
    for ( char c : lf )
    {
        crlf += c == '\n' ? std::string( "\r\n" ) : std::string( 1, c );
        cr += c == '\n' ? '\r' : c;
    }
    Write( "data-win32/lf.xml", lf );
    Write( "data-win32/crlf.xml", crlf );
    Write( "data-win32/cr.xml", cr );
    TinyXMLDocWrapper wrapper;
    ASSERT_TRUE( wrapper.LoadFile( "lf.xml" ) );
    const std::string expected = Printed( wrapper );
    EXPECT_NE( expected.find( "one\ntwo" ), std::string::npos ) << expected;
    for ( const char* path : { "crlf.xml", "cr.xml" } )
    {
        ASSERT_TRUE( wrapper.LoadFile( path ) ) << path;
        EXPECT_EQ( Printed( wrapper ), expected ) << path;
    }
}

TEST_F( XmlFileTest, ANulByteEndsTheText )
{
    Write( "data-win32/nul.xml", std::string( "<a><b/></a>\0<<< not xml", 23 ) );
    TinyXMLDocWrapper wrapper;
    ASSERT_TRUE( wrapper.LoadFile( "nul.xml" ) );
    EXPECT_EQ( Printed( wrapper ), "<a>\n    <b />\n</a>\n" );
}

TEST_F( XmlFileTest, AFailedLoadHoldsNoDocument )
{
    Write( "data-win32/good.xml", "<a/>" );
    Write( "data-win32/empty.xml", "" );
    Write( "data-win32/bad.xml", "<a><b></a>" );
    TinyXMLDocWrapper wrapper;
    for ( const char* path : { "empty.xml", "bad.xml", "missing.xml" } )
    {
        ASSERT_TRUE( wrapper.LoadFile( "good.xml" ) );
        ASSERT_NE( wrapper.getDocument(), nullptr );
        EXPECT_FALSE( wrapper.LoadFile( path ) ) << path;
        EXPECT_EQ( wrapper.getDocument(), nullptr ) << path;
    }
    ASSERT_TRUE( wrapper.LoadFile( "good.xml" ) );
    wrapper.Release();
    EXPECT_EQ( wrapper.getDocument(), nullptr );
}

TEST( XmlText, OrdinaryMarkupLoads )
{
    const char* texts[] = {
        "<?xml version=\"1.0\" encoding='utf-8'?>\n<a/>",
        "<!-- a comment with <b> and -- inside --><a/><!---->",
        "<a><![CDATA[<b><c>]]></a>",
        "<!DOCTYPE a PUBLIC \"-//x//y\" \"http://example/a.dtd\">\n<a/>",
        "<a x=\"1 > 0\" y='\"' z = \"3\" ><b/><c  /></a >",
        "<a>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC</a>",
    };
    for ( const char* text : texts )
    {
        TinyXMLDocWrapper wrapper;
        EXPECT_TRUE( wrapper.LoadText( text ) ) << text;
    }
}

TEST( XmlText, NestingBeyondTheLimitIsRefused )
{
    const int limit = TinyXMLDocWrapper::kMaxNesting;
    TinyXMLDocWrapper wrapper;
    EXPECT_TRUE( wrapper.LoadText( ( Repeat( "<a>", limit ) + Repeat( "</a>", limit ) ).c_str() ) );
    EXPECT_FALSE( wrapper.LoadText( ( Repeat( "<a>", limit + 1 ) + Repeat( "</a>", limit + 1 ) ).c_str() ) );
    EXPECT_EQ( wrapper.getDocument(), nullptr );
    // Self-closing tags and siblings do not nest.
    EXPECT_EQ( TinyXMLDocWrapper::NestingDepth( ( "<a>" + Repeat( "<b/><c></c>", 1000 ) + "</a>" ).c_str() ),
               2 );
}

TEST( XmlText, MarkupTheScanCannotFollowIsRefused )
{
    const char* texts[] = {
        "<a x=1></a>",                            // unquoted value
        "<a x=\"<\"></a>",                        // '<' in a value
        "<a><!-- never closed </a>",              //
        "<a><![CDATA[ never closed </a>",         //
        "<!DOCTYPE a [ <!ENTITY e \"x\"> ]><a/>", // internal subset
        "<?xml version=\"1>\"?><a/>",             // '>' in a declaration's value
        "<?xml a\"b version=\"x\"?><a/>",         // a quote outside a value
        "<a>< b></a>",                            // '<' not starting markup
        "<a></a x>",                              //
        "</a>",                                   // more end tags than start tags
    };
    for ( const char* text : texts )
    {
        TinyXMLDocWrapper wrapper;
        EXPECT_EQ( TinyXMLDocWrapper::NestingDepth( text ), -1 ) << text;
        EXPECT_FALSE( wrapper.LoadText( text ) ) << text;
    }
}

// Markup the parser reads past, hiding an end tag the scan would otherwise count: each piece
// nests one level deeper for the parser, so the scan must count it or refuse it.
TEST( XmlText, EndTagsHiddenFromTheParserDoNotHideNesting )
{
    const char* pieces[] = {
        "<a><!--></a>-->",                        // "<!-->" does not close the comment
        "<a>\xF0</a>",                            // a cut UTF-8 sequence swallows "</a"
        "<a x=\"\xE2\"></a>\">",                  // ... or a closing quote
        "<a><?xml v=\"x\" version=\"</a>\"?>",    // a declaration's value
        "<a><?xml a=\" version=\" b=\"></a>\"?>", // a quote the parser opens elsewhere
    };
    for ( const char* piece : pieces )
    {
        const int depth = TinyXMLDocWrapper::NestingDepth( Repeat( piece, 300 ).c_str() );
        EXPECT_TRUE( depth == -1 || depth >= 300 ) << piece << " gives " << depth;
    }
}

} // namespace
