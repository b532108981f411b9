/*
 * Feeds XML to the config file reader and checks the variables it leaves, its return value and the
 * messages it prints. One table of documents covers types, namespaces, ranges, formats and errors,
 * with a fresh config system for each document so that variables cannot carry over. The other
 * tests cover variable options, variables that code adds before or after a read, and a default
 * file written to disk and read back. The fixture's Read captures what is printed, and Text
 * returns a variable in its printed form.
 */
#include "core/config/ConfigFile.h"
#include "core/config/ConfigSystem.h"
#include "core/file/FileSystem.h"
#include "core/file/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kel;

namespace
{

// A variable the document should (text set) or should not (text null) leave behind.
struct Expect_s
{
    // Namespace names joined by slashes, as in "Audio/Mix"; empty for the root.
    const char* path;
    const char* name;
    ConfigVariable_c::Type_e type;
    const char* text; // GetAsString; null: the variable must not exist
};

struct Case_s
{
    const char* label;
    std::string xml;
    // False does not mean that nothing was read: after an error inside a well-formed document the
    // remaining elements still count. True does not mean that everything was taken either, since a
    // bad range or an ignored format only drops that item.
    bool result; // of ReadText
    std::vector<Expect_s> expect;
    std::vector<const char*> output; // texts the printed messages must hold; none: no output
};

std::string Repeated( const char* text, int count )
{
    std::string repeated;
    for ( int i = 0; i < count; ++i )
        repeated += text;
    return repeated;
}

// Puts inner inside depth namespaces that are all named n and closes each of them, so the document
// stays well-formed. NestedPath with the same depth gives the path of that innermost place.
std::string Nested( int depth, const char* inner )
{
    std::string xml;
    for ( int i = 0; i < depth; ++i )
        xml += "<namespace Name=\"n\">";
    xml += inner;
    for ( int i = 0; i < depth; ++i )
        xml += "</namespace>";
    return xml;
}

std::string NestedPath( int depth )
{
    std::string path;
    // Only the first name goes without a slash, so a depth of 3 gives "n/n/n".
    for ( int i = 0; i < depth; ++i )
        path += i ? "/n" : "n";
    return path;
}

class ConfigFileTest : public ::testing::Test
{
protected:
    void SetUp() override { m_config = ConfigSystem_c::Create(); }
    // The fixture owns the system, so a test that replaces it must delete the old one and store
    // the new one in m_config.
    void TearDown() override { delete m_config; }

    bool Read( const std::string& xml )
    {
        // gtest allows one stdout capture at a time, so nothing may return between this call and
        // the one that ends the capture.
        testing::internal::CaptureStdout();
        // No config system is passed in; the reader has to find the one the fixture created. The
        // second argument is the name that messages carry, as in "Config.xml(5)".
        const bool result = ConfigFile_c().ReadText( xml.c_str(), "Config.xml" );
        m_output = testing::internal::GetCapturedStdout();
        return result;
    }

    std::string Text( const char* name, const char* path )
    {
        // The variable is used without a null check, so callers must first make sure it exists.
        String_c text;
        m_config->GetVariable( name, path )->GetAsString( text );
        return text.c_str();
    }

    ConfigSystem_c* m_config = nullptr;
    std::string m_output; // what the last Read printed
};

TEST_F( ConfigFileTest, DocumentTable )
{
    // Kept in a local because the table stores only its c_str() pointer, which must stay valid
    // while the cases run.
    const std::string deepPath = NestedPath( 130 );
    // The range cases cover a missing bound, a minimum above the maximum, and a bound of nan.
    // Comparisons with nan are false, so a check that only looked for min > max would let
    // NotANumber through; the order has to be shown to hold. Strings need both bounds present, but
    // their order does not matter, which is why Both is added with 1 and 0.
    const std::vector<Case_s> cases = {
        { "all five types at the root",
          "<?xml version=\"1.0\" ?>\n<string GameState=\"Title\"/><bool Music=\"TRUE\"/><int Lives=\"-3\"/>"
          "<uint Mask=\"-1\"/><FLOAT Speed=\"2.5\"/>",
          true,
          { { "", "GameState", ConfigVariable_c::kString, "Title" },
            { "", "Music", ConfigVariable_c::kBool, "Yes" },
            { "", "Lives", ConfigVariable_c::kInt, "-3" },
            { "", "Mask", ConfigVariable_c::kUInt, "-1" }, // all bits set, printed with "%d"
            { "", "Speed", ConfigVariable_c::kFloat, "2.500" } },
          {} },
        { "nested namespaces",
          "<namespace Name=\"Audio\"><namespace Name=\"Mix\"><float Volume=\"0.5\" "
          "scale=\"100\"/></namespace>"
          "<int Voices=\"8\"/></namespace>",
          true,
          { { "Audio/Mix", "Volume", ConfigVariable_c::kFloat, "50.000" },
            { "Audio", "Voices", ConfigVariable_c::kInt, "8" },
            { "", "Voices", ConfigVariable_c::kInt, nullptr } },
          {} },
        { "other platforms' namespaces are skipped with their contents",
          "<osxnamespace Name=\"Video\"><int Width=\"640\"/></osxnamespace>"
          "<winnamespace Name=\"Video\"><int Height=\"480\"/></winnamespace>"
          "<namespace Name=\"Video\"><linuxnamespace Name=\"X\"><int Depth=\"1\"/></linuxnamespace>"
          "<other><int Hidden=\"1\"/></other></namespace>",
          true,
          { { "Video", "Width", ConfigVariable_c::kInt, "640" },
            { "Video", "Height", ConfigVariable_c::kInt, nullptr },
            { "Video/X", "Depth", ConfigVariable_c::kInt, nullptr },
            { "Video", "Hidden", ConfigVariable_c::kInt, nullptr } },
          {} },
        { "bool spellings; yes is refused and the rest still read",
          "<bool A=\"FALSE\"/>\n<bool B=\"1\"/>\n<bool C=\"True\"/>\n<bool D=\"0\"/>\n<bool E=\"yes\"/>\n"
          "<int After=\"1\"/>",
          false,
          { { "", "A", ConfigVariable_c::kBool, "No" },
            { "", "B", ConfigVariable_c::kBool, "Yes" },
            { "", "C", ConfigVariable_c::kBool, "Yes" },
            { "", "D", ConfigVariable_c::kBool, "No" },
            { "", "E", ConfigVariable_c::kBool, nullptr },
            { "", "After", ConfigVariable_c::kInt, "1" } },
          { "Config.xml(5): expected int attribute\n" } },
        { "incomplete and inverted ranges add nothing new",
          "<int OnlyMin=\"1\" min=\"5\"/><string OnlyMax=\"s\" max=\"1\"/><float Inverted=\"1.5\" min=\"2\" "
          "max=\"1\"/>"
          "<float NotANumber=\"1\" min=\"nan\" max=\"2\"/><int Good=\"4\" min=\"1\" max=\"9\"/>"
          "<string Both=\"s\" min=\"1\" max=\"0\"/>",
          true,
          { { "", "OnlyMin", ConfigVariable_c::kInt, nullptr },
            { "", "OnlyMax", ConfigVariable_c::kString, nullptr },
            { "", "Inverted", ConfigVariable_c::kFloat, nullptr },
            { "", "NotANumber", ConfigVariable_c::kFloat, nullptr },
            { "", "Good", ConfigVariable_c::kInt, "4" },
            { "", "Both", ConfigVariable_c::kString, "s" } }, // a string's bounds are never compared
          { "OnlyMin not added", "Inverted not added" } },
        { "malformed XML changes nothing",
          "<int A=\"1\"/><int B=\"2\">",
          false,
          { { "", "A", ConfigVariable_c::kInt, nullptr } },
          {} },
        { "errors inside a well-formed document skip only their element",
          "<int/>\n<namespace><int Inner=\"1\"/></namespace>\n<int Bad=\"12abc\"/>\n<int Range=\"1\" "
          "min=\"x\" max=\"2\"/>\n"
          "<float Scaled=\"1\" scale=\"abc\" edit=\"true\"/>\n<int Good=\"5\"/>",
          false,
          { { "", "Inner", ConfigVariable_c::kInt, nullptr },
            { "", "Bad", ConfigVariable_c::kInt, nullptr },
            { "", "Range", ConfigVariable_c::kInt, nullptr },
            { "", "Scaled", ConfigVariable_c::kFloat, "1.000" }, // options that are not numbers fall back
            { "", "Good", ConfigVariable_c::kInt, "5" } },
          { "Config.xml(1): element contains no attributes\n",
            "Config.xml(2): expected string attribute - Name\n", "Config.xml(3): expected int attribute\n",
            "Config.xml(4): expected int attribute - min\n" } },
        { "hostile formats never reach printf",
          "<int H1=\"3\" format=\"%n\"/><int H2=\"3\" format=\"%s\"/><int H3=\"3\" format=\"%*d\"/>"
          "<int H4=\"3\" format=\"%d %d\"/><int H5=\"3\" format=\"%999999d\"/><string S=\"x\" format=\"%d\"/>"
          "<float F1=\"2\" format=\"%d\"/><uint U=\"3\" format=\"%ld\"/>"
          "<float F=\"0.25\" format=\"%5.1f%%\" scale=\"100\"/><int P=\"7\" format=\"%03d\"/>"
          "<int Q=\"1\" format=\"%.1f\"/><bool B=\"1\" format=\"[%d]\"/><string T=\"x\" "
          "format=\"&lt;%s&gt;\"/>",
          true,
          { { "", "H1", ConfigVariable_c::kInt, "3" },
            { "", "H2", ConfigVariable_c::kInt, "3" },
            { "", "H3", ConfigVariable_c::kInt, "3" },
            { "", "H4", ConfigVariable_c::kInt, "3" },
            { "", "H5", ConfigVariable_c::kInt, "3" },
            { "", "S", ConfigVariable_c::kString, "x" },
            { "", "F1", ConfigVariable_c::kFloat, "2.000" },
            { "", "U", ConfigVariable_c::kUInt, "3" },
            { "", "F", ConfigVariable_c::kFloat, " 25.0%" },
            { "", "P", ConfigVariable_c::kInt, "007" },
            { "", "Q", ConfigVariable_c::kInt, "1.0" },
            { "", "B", ConfigVariable_c::kBool, "[1]" },
            { "", "T", ConfigVariable_c::kString, "<x>" } },
          { "format of H1 ignored", "format of H5 ignored", "format of U ignored" } },
        { "a repeated name retypes and overwrites",
          "<int Twice=\"1\" min=\"0\" max=\"5\"/><float Twice=\"2.5\"/>",
          true,
          { { "", "Twice", ConfigVariable_c::kFloat, "2.500" } },
          {} },
        { "nesting deeper than the cursor skips that subtree only",
          Nested( 130, "<int Deep=\"1\"/>" ) + "<int After=\"2\"/>",
          false,
          { { deepPath.c_str(), "Deep", ConfigVariable_c::kInt, nullptr },
            { "", "After", ConfigVariable_c::kInt, "2" } },
          { "xml document is too deep for XML helper" } },
        { "nesting that could exhaust TinyXML's stack is refused",
          Repeated( "<a>", 40000 ) + Repeated( "</a>", 40000 ),
          false,
          {},
          { "more than 8192 tags" } },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.label );
        // The old system is deleted before the next one is created, and TearDown deletes the last.
        delete m_config;
        m_config = ConfigSystem_c::Create();
        EXPECT_EQ( Read( c.xml ), c.result );
        for ( const Expect_s& e : c.expect )
        {
            SCOPED_TRACE( e.name );
            // Looked up by exact path, so a null text also shows that a variable did not land in
            // the wrong namespace: Voices exists under Audio but not at the root.
            ConfigVariable_c* variable = m_config->GetVariable( e.name, e.path );
            if ( !e.text )
            {
                EXPECT_EQ( variable, nullptr );
                continue;
            }
            // Guards the calls below. A failed ASSERT leaves the whole test function, so a
            // variable that is missing here also ends the remaining cases.
            ASSERT_NE( variable, nullptr );
            EXPECT_EQ( variable->GetType(), e.type );
            // The printed form includes scale and format. Volume 0.5 with scale 100 gives
            // "50.000"; 0.25 with the same scale and "%5.1f%%" gives " 25.0%", padded to five
            // places before the percent sign. An int may use a float format, so Q prints "1.0",
            // but a float given "%d" keeps its default form, "2.000". A format that is ignored
            // costs only the formatting: H1 still exists and prints "3".
            EXPECT_EQ( Text( e.name, e.path ), e.text );
        }
        // An empty list demands complete silence, so an unexpected warning fails the case. This
        // also holds for malformed XML, which is reported through the return value alone.
        if ( c.output.empty() )
        {
            EXPECT_EQ( m_output, "" );
        }
        for ( const char* text : c.output )
            EXPECT_NE( m_output.find( text ), std::string::npos ) << m_output;
    }
}

TEST_F( ConfigFileTest, OptionsOfAVariable )
{
    ASSERT_TRUE(
        Read( "<namespace Name=\"Game\"><uint Count=\"4\" min=\"-3\" max=\"10\" step=\"3\" display=\"1\" "
              "desc=\"How many\"/><float Rate=\"1\" step=\"0.25\" edit=\"2\"/><int Plain=\"1\"/>"
              "</namespace>" ) );
    ConfigVariable_c* count = m_config->GetVariable( "Count", "Game" );
    ASSERT_NE( count, nullptr );
    EXPECT_TRUE( count->HasRange() );
    EXPECT_EQ( count->GetUIntMinimum(), 0u ); // a negative uint bound becomes 0
    EXPECT_EQ( count->GetUIntMaximum(), 10u );
    EXPECT_EQ( count->GetIntStep(), 3 );
    EXPECT_TRUE( count->IsDisplayed() );
    // Displaying a variable does not make it editable; the implication runs only from edit to
    // display.
    EXPECT_FALSE( count->IsEditable() );
    EXPECT_STREQ( count->GetDescription().c_str(), "How many" );

    ConfigVariable_c* rate = m_config->GetVariable( "Rate", "Game" );
    EXPECT_FLOAT_EQ( rate->GetFloatStep(), 0.25f );
    // The flag is read as a number, and 2 switches it on. A word such as "true" is not a number
    // and falls back to the default, as the Scaled element in the table shows.
    EXPECT_TRUE( rate->IsEditable() );
    EXPECT_TRUE( rate->IsDisplayed() ); // edit implies display
    // Without min and max, the upper bound is the largest finite float.
    EXPECT_FLOAT_EQ( rate->GetFloatMaximum(), 3.4028235e38f );

    ConfigVariable_c* plain = m_config->GetVariable( "Plain", "Game" );
    // The default minimum is one above the lowest 32-bit value, which makes the default range
    // symmetric around zero.
    EXPECT_EQ( plain->GetIntMinimum(), -2147483647 );
    EXPECT_EQ( plain->GetIntMaximum(), 2147483647 );
}

// In the table a bad range keeps a new variable from being added. Here the variables exist before
// the read and code holds pointers to them, so the reader has to keep the same objects, take the
// new values and drop only the ranges.
TEST_F( ConfigFileTest, BadRangeNeverDeletesAVariableCodeHolds )
{
    ConfigVariable_c* lives = m_config->AddIntVariable( "Lives", "Game", 3, true, true );
    ConfigVariable_c* speed = m_config->AddFloatVariable( "Speed", "Game", 1.0f, false, false );
    // Lives has a minimum without a maximum, and Speed has them the wrong way round. Neither
    // counts as an error, so the read returns true and just prints a message.
    EXPECT_TRUE( Read( "<namespace Name=\"Game\"><int Lives=\"7\" min=\"5\"/>"
                       "<float Speed=\"4\" min=\"2\" max=\"1\"/></namespace>" ) );
    // Compares addresses: deleting the variable and adding it again under the same name would
    // leave the held pointer dangling.
    EXPECT_EQ( m_config->GetVariable( "Lives", "Game" ), lives );
    EXPECT_EQ( lives->GetInt(), 7 );
    EXPECT_EQ( lives->GetIntMinimum(), -2147483647 ); // the default range, not the bad one
    EXPECT_EQ( m_config->GetVariable( "Speed", "Game" ), speed );
    EXPECT_FLOAT_EQ( speed->GetFloat(), 4.0f );
    EXPECT_NE( m_output.find( "range of Lives ignored" ), std::string::npos );
}

TEST_F( ConfigFileTest, CodeDefaultsKeepTheFileValue )
{
    ASSERT_TRUE( Read( "<float Gravity=\"9.5\"/>" ) );
    // The variable already exists, so this returns it instead of making an int. Type and value
    // stay as the file set them, 9.5 rather than 1, while the last two arguments decide whether it
    // is displayed and editable.
    ConfigVariable_c* gravity = m_config->AddIntVariable( "Gravity", "", 1, true, false );
    EXPECT_EQ( gravity->GetType(), ConfigVariable_c::kFloat );
    EXPECT_FLOAT_EQ( gravity->GetFloat(), 9.5f );
    EXPECT_TRUE( gravity->IsDisplayed() );
    EXPECT_FALSE( gravity->IsEditable() );
}

TEST_F( ConfigFileTest, ReadsThroughTheMountManagerAndWritesTheDefault )
{
    // Reading and writing by path go through the file system, so it has to exist before the first
    // Read.
    ASSERT_NE( FileSystem_c::Create(), nullptr );
    TempFolder_c folder;
    const String_c path = folder / "Config.xml";
    ConfigFile_c file;
    EXPECT_FALSE( file.Read( path.c_str() ) ); // missing
    // Shows that the failed read added nothing, so the GameState found later must come from the
    // file that WriteDefault produces.
    EXPECT_EQ( m_config->GetVariable( "GameState", "" ), nullptr );

    ASSERT_TRUE( file.WriteDefault( path.c_str() ) );
    // The same object reads again after its earlier failure, so a missing file must not leave it
    // unusable.
    EXPECT_TRUE( file.Read( path.c_str() ) );
    EXPECT_STREQ( file.GetPath().c_str(), path.c_str() );
    ConfigVariable_c* state = m_config->GetVariable( "GameState", "" );
    ASSERT_NE( state, nullptr );
    EXPECT_EQ( state->GetType(), ConfigVariable_c::kString );
    EXPECT_TRUE( state->GetString().empty() );
}

} // namespace
