/*
 * Walks a small parsed document with a cursor that enters and leaves elements and reads attributes
 * of the current one. The first test covers the successful path and the optional reads, which fall
 * back without recording an error. The second covers required reads and entries: the first failure
 * is kept with its line and blocks further entry until ClearError, which leaves the cursor where
 * it was.
 */
#include "core/config/XMLHelper.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace kel;

namespace
{

// Each element has its own line because the error tests check line numbers: root is on 1, the
// items on 2 and 4, other on 3. The weight "x" is there to fail as a number.
const char* const kDocument = "<root>\n"
                              "  <item id=\"1\" weight=\"2.5\" label=\"first\"/>\n"
                              "  <other/>\n"
                              "  <item id=\"2\" weight=\"x\"/>\n"
                              "</root>";

class XMLHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { m_document.Parse( kDocument ); }

    TiXmlDocument m_document;
};

TEST_F( XMLHelperTest, WalksSiblingsAndReadsAttributes )
{
    XMLHelper xml( m_document, "test.xml" );
    EXPECT_STREQ( xml.GetFileName(), "test.xml" );
    ASSERT_TRUE( xml.EnterElement( "root" ) );
    EXPECT_STREQ( xml.ElementName(), "root" );

    ASSERT_TRUE( xml.EnterNextElement( "item" ) );
    EXPECT_STREQ( xml.FirstAttributeName(), "id" );
    EXPECT_EQ( xml.FirstInt(), 1 );
    EXPECT_FLOAT_EQ( xml.Float( "weight" ), 2.5f );
    EXPECT_EQ( xml.StringID( "label" ), MakeStrId( "first" ) );
    EXPECT_EQ( xml.OptionalStringID( "missing", "fallback" ), MakeStrId( "fallback" ) );
    // The attribute exists but holds "2.5", so the fallback also covers text that does not parse,
    // not just a missing name.
    EXPECT_EQ( xml.OptionalInt( "weight", 7 ), 7 ); // not an int
    EXPECT_TRUE( xml.ExitElement() );

    // Continues after the last item entered, skipping <other>.
    ASSERT_TRUE( xml.EnterNextElement( "item" ) );
    EXPECT_EQ( xml.Int( "id" ), 2 );
    EXPECT_FLOAT_EQ( xml.OptionalFloat( "weight", 9.0f ), 9.0f );
    EXPECT_TRUE( xml.ExitElement() );
    // Running out of siblings is the normal end of a loop and records no error.
    EXPECT_FALSE( xml.EnterNextElement( "item" ) );
    EXPECT_TRUE( xml.HasNoErrors() );

    // Unlike EnterElement, the Try form treats an absent child as an ordinary answer.
    EXPECT_FALSE( xml.TryEnterElement( "absent" ) );
    EXPECT_TRUE( xml.HasNoErrors() );
    EXPECT_TRUE( xml.ExitElement() );
    EXPECT_FALSE( xml.ExitElement() ); // depth 0
}

TEST_F( XMLHelperTest, RecordsTheFirstErrorWithItsLine )
{
    XMLHelper xml( m_document, "test.xml" );
    EXPECT_EQ( xml.String( "id" ), nullptr );
    EXPECT_STREQ( xml.GetErrorText(), "no active xml element" );
    xml.TriggerError( "later" );
    EXPECT_STREQ( xml.GetErrorText(), "no active xml element" );
    EXPECT_FALSE( xml.EnterElement( "root" ) ) << "nothing works while an error is recorded";

    xml.ClearError();
    EXPECT_EQ( xml.GetErrorText(), nullptr );
    ASSERT_TRUE( xml.EnterElement( "root" ) );
    EXPECT_FALSE( xml.EnterElement( "absent" ) );
    EXPECT_STREQ( xml.GetErrorText(), "missing xml element - absent\n" );
    // The absent child has no line of its own, so the error carries that of the current element,
    // root.
    EXPECT_EQ( xml.GetErrorLine(), 1 );

    xml.ClearError();
    // Root is still current after ClearError, so the first item can be entered directly.
    ASSERT_TRUE( xml.EnterElement( "item" ) );
    EXPECT_EQ( xml.EnterNextElement(), nullptr ); // an item has no children; it stays current
    EXPECT_EQ( xml.FirstStringID(), MakeStrId( "1" ) );
    EXPECT_TRUE( xml.ExitElement() );
    // Without a name, the next sibling of whatever kind is entered and its name returned; here
    // that is other, which has no attributes.
    ASSERT_STREQ( xml.EnterNextElement(), "other" );
    EXPECT_EQ( xml.FirstString(), nullptr );
    EXPECT_STREQ( xml.GetErrorText(), "expected string attribute\n" );
    EXPECT_EQ( xml.GetErrorLine(), 3 );

    xml.ClearError();
    // A failed read still returns a usable value: the id of "null" here, and 0.0 for the float
    // below.
    EXPECT_EQ( xml.FirstStringID(), MakeStrId( "null" ) );
    xml.ClearError();
    EXPECT_TRUE( xml.ExitElement() );
    ASSERT_TRUE( xml.EnterNextElement( "item" ) );
    EXPECT_EQ( xml.Float( "weight" ), 0.0f );
    EXPECT_STREQ( xml.GetErrorText(), "expected float attribute - weight\n" );
    EXPECT_EQ( xml.GetErrorLine(), 4 );
}

} // namespace
