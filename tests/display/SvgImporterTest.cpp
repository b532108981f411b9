// lumo2d::SvgImporter on small hand-written files (svg/ beside this test): reading order, pivots,
// id decoding, the value syntax and its failures, and the debug dump.

#include "SvgFixtures.h"

#include "display/BufferedVertexCommandListBuilder.h"
#include "display/SvgImporter.h"
#include "display/SvgImporterDump.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

using lumo2d::SvgImporter;
using lumo2d::SvgLayer;
using lumo2d::SvgObject;

namespace
{

using Points_t = std::vector<std::vector<float>>;

// Plain nested vectors compare with == and are printed by gtest when they differ, so one EXPECT_EQ
// checks the number, order and values of the points.
Points_t Points( const lumo2d::SvgShape& shape )
{
    Points_t points;
    for ( const math::v2& point : shape.m_points )
        points.push_back( { point.x, point.y } );
    return points;
}

// A colour channel as the importer scales it.
float Channel( int value )
{
    // The product with 1/255 can round differently from a division by 255. The tests compare
    // channels for exact equality, so this has to stay the same arithmetic as the importer's.
    return float( value ) * ( 1.0f / 255.0f );
}

std::vector<float> Colour( const lumo2d::SvgShape& shape )
{
    return { shape.m_color.x, shape.m_color.y, shape.m_color.z, shape.m_color.w };
}

TEST( SvgImporter, ReadsLayersInFixedOrderMovedByTheirPivots )
{
    SvgImporter importer;
    SvgObject object;
    ASSERT_TRUE( importer.LoadFile( SvgFixture( "art.svg" ).c_str() ) );
    // A null name reads every layer. GetObject works on the document that LoadFile left in the
    // importer, so the load has to come first.
    ASSERT_TRUE( importer.GetObject( object, nullptr ) );
    EXPECT_EQ( importer.getErrors(), "" );
    EXPECT_EQ( object.m_id, "Art_work" );
    ASSERT_EQ( object.m_layers.size(), 3u );
    EXPECT_EQ( object.m_layers[1].m_id, "Back" );
    EXPECT_EQ( object.m_layers[2].m_id, "Strokes" );

    // The pivot group "PiVoT" skips its path without d and reads "M100,50 ...": every point
    // of the layer moves by (-100, -50).
    const SvgLayer& layer = object.m_layers[0];
    EXPECT_EQ( layer.m_id, "Layer 1" );
    // After the move the stored pivot is the origin, not (100, 50), so it must not be subtracted
    // from the points a second time.
    EXPECT_EQ( layer.m_pivot.x, 0.0f );
    EXPECT_EQ( layer.m_pivot.y, 0.0f );
    // The polygon, then the rect, then the nested group's polygon, whatever the file order.
    ASSERT_EQ( layer.m_polygons.size(), 3u );
    // The first point stands at (100, 50) in the file, exactly on the pivot, and so becomes (0,
    // 0).
    EXPECT_EQ( Points( layer.m_polygons[0] ), ( Points_t{ { 0, 0 }, { 20, 0 }, { 10, 20 } } ) );
    EXPECT_EQ( Colour( layer.m_polygons[0] ), ( std::vector<float>{ 1, 0, 0, 0.5f } ) );
    EXPECT_EQ( Points( layer.m_polygons[1] ),
               ( Points_t{ { 10, 10 }, { 30, 10 }, { 30, 20 }, { 10, 20 } } ) );
    EXPECT_EQ( Colour( layer.m_polygons[1] ), ( std::vector<float>{ 0, 1, 0, 1 } ) );
    // The nested group has no layer of its own: its shapes join the enclosing layer and move by
    // that layer's pivot.
    EXPECT_EQ( Points( layer.m_polygons[2] ), ( Points_t{ { -10, -10 }, { -5, -10 }, { -5, -5 } } ) );
    // The polyline, then both lines in file order.
    ASSERT_EQ( layer.m_lines.size(), 3u );
    // Lines move with the polygons; (0, 0) in the file becomes (-100, -50).
    EXPECT_EQ( Points( layer.m_lines[0] ), ( Points_t{ { -100, -50 }, { -95, -45 }, { -90, -50 } } ) );
    EXPECT_EQ( Colour( layer.m_lines[0] ), ( std::vector<float>{ 0, 0, 1, 1 } ) );
    EXPECT_EQ( Points( layer.m_lines[1] ), ( Points_t{ { -100, -50 }, { -90, -50 } } ) );
    EXPECT_EQ( Points( layer.m_lines[2] ), ( Points_t{ { -99, -48 }, { -97, -46 } } ) );

    // A layer without pivot stays where it is; the box covers polygon points only.
    EXPECT_EQ( Points( object.m_layers[1].m_polygons[0] ), ( Points_t{ { 0, 0 }, { 4, 0 }, { 4, 3 } } ) );
    EXPECT_EQ( Colour( object.m_layers[1].m_polygons[0] ),
               ( std::vector<float>{ Channel( 16 ), Channel( 32 ), Channel( 48 ), 1 } ) );
    // The box is taken after the move. The nested polygon gives the minimum (-10, -10) and the
    // rect the maximum (30, 20); "Back" lies inside, and the line points near (-100, -50) do not
    // widen it.
    EXPECT_EQ( object.m_boundsMin.x, -10.0f );
    EXPECT_EQ( object.m_boundsMin.y, -10.0f );
    EXPECT_EQ( object.m_boundsMax.x, 30.0f );
    EXPECT_EQ( object.m_boundsMax.y, 20.0f );
}

TEST( SvgImporter, LayerNameReadsOnlyTheMatchingGroup )
{
    SvgImporter importer;
    ASSERT_TRUE( importer.LoadFile( SvgFixture( "art.svg" ).c_str() ) );
    SvgObject object;
    ASSERT_TRUE( importer.GetObject( object, "Back" ) );
    ASSERT_EQ( object.m_layers.size(), 1u );
    EXPECT_EQ( object.m_layers[0].m_id, "Back" );

    // No group of that name: true with no layers, and the box left as it was.
    object.m_boundsMin = { 7, 8 };
    ASSERT_TRUE( importer.GetObject( object, "Nowhere" ) );
    EXPECT_TRUE( object.m_layers.empty() );
    EXPECT_EQ( object.m_boundsMin.x, 7.0f );
    EXPECT_EQ( importer.getErrors(), "" );
}

TEST( SvgImporter, FailingFilesReportTheirMessages )
{
    // All of these are well-formed XML, so LoadFile succeeds and the fault only shows in
    // GetObject. A bad shape gives two messages, first the attribute and then the layer whose
    // reading stopped.
    const struct
    {
        const char* file;
        const char* errors;
    } cases[] = {
        { "version_1_0.svg", "SvgImporter: Wrong svg version: 1.000000 != 1.1\n" },
        // Colours of the wrong length, and seven characters that are not "#RRGGBB", fail the
        // layer and the object.
        { "fill_short.svg", "SvgImporter: Can not find polygon.fill: Bad!\n"
                            "SvgImporter: Error reading primitives in: Bad!\n" },
        { "fill_none.svg", "SvgImporter: Can not find polygon.fill: Bad!\n"
                           "SvgImporter: Error reading primitives in: Bad!\n" },
        { "fill_nonhex.svg", "SvgImporter: Can not find polygon.fill: Bad!\n"
                             "SvgImporter: Error reading primitives in: Bad!\n" },
        // "10, 20": the first token holds one number.
        { "points_blank.svg", "SvgImporter: Can not find polygon.points: Layer!\n"
                              "SvgImporter: Error reading primitives in: Layer!\n" },
        // A width holding no number counts as missing.
        { "rect_blank_width.svg", "SvgImporter: Can not find rect.width/height: Layer!\n"
                                  "SvgImporter: Error reading primitives in: Layer!\n" },
    };
    for ( const auto& c : cases )
    {
        // Messages gather in the importer over its lifetime, so each case needs a new one to
        // compare the full text.
        SvgImporter importer;
        SvgObject object;
        ASSERT_TRUE( importer.LoadFile( SvgFixture( c.file ).c_str() ) ) << c.file;
        EXPECT_FALSE( importer.GetObject( object, nullptr ) ) << c.file;
        EXPECT_EQ( importer.getErrors(), c.errors ) << c.file;
    }
}

TEST( SvgImporter, LayersReadBeforeAFailureStayUnmoved )
{
    SvgImporter importer;
    SvgObject object;
    ASSERT_TRUE( importer.LoadFile( SvgFixture( "fill_none.svg" ).c_str() ) );
    EXPECT_FALSE( importer.GetObject( object, nullptr ) );
    // A failed GetObject does not clear its output: the good layer is there with its polygon, and
    // the failing layer is there with none. Callers have to go by the return value, not by whether
    // the object has layers.
    ASSERT_EQ( object.m_layers.size(), 2u );
    EXPECT_EQ( object.m_layers[0].m_polygons.size(), 1u );
    EXPECT_TRUE( object.m_layers[1].m_polygons.empty() );
}

TEST( SvgImporter, DocumentStructureFailures )
{
    // The version must hold a number to count as present: "v1" and a blank are reported as
    // missing, while "nan" does parse and then fails the comparison with 1.1. One absent
    // coordinate, here y2, fails the whole line. The nested group without an id is accepted, and
    // its error names the outer layer L; only a group directly under <svg> needs an id.
    const struct
    {
        const char* text;
        const char* errors;
    } cases[] = {
        { "<html/>", "SvgImporter: <svg> tag not found!\n" },
        { "<svg/>", "SvgImporter: Can not find svg.version!\n" },
        { "<svg version=\"v1\"/>", "SvgImporter: Can not find svg.version!\n" },
        { "<svg version=\" \"/>", "SvgImporter: Can not find svg.version!\n" },
        { "<svg version=\"nan\"/>", "SvgImporter: Wrong svg version: nan != 1.1\n" },
        { "<svg version=\"1.1\"><g/></svg>", "SvgImporter: g.id not found!\n" },
        { "<svg version=\"1.1\"><g id=\"L\"><line fill=\"#000000\" x1=\"0\" y1=\"0\" x2=\"1\"/></g></svg>",
          "SvgImporter: Can not find line.x1/y1/x2/y2: L!\nSvgImporter: Error reading primitives in: L!\n" },
        { "<svg version=\"1.1\"><g id=\"L\"><g><polyline fill=\"#000000\"/></g></g></svg>",
          "SvgImporter: Can not find polyline.points: L!\nSvgImporter: Error reading primitives in: L!\n" },
    };
    for ( const auto& c : cases )
    {
        SvgImporter importer;
        SvgObject object;
        // The loader only checks the XML, so even "<html/>" loads; the demands on tags and
        // attributes are made in GetObject.
        ASSERT_TRUE( importer.LoadText( c.text ) ) << c.text;
        EXPECT_FALSE( importer.GetObject( object, nullptr ) ) << c.text;
        EXPECT_EQ( importer.getErrors(), c.errors ) << c.text;
    }
}

TEST( SvgImporter, MissingFileAndUnloadedImporter )
{
    SvgImporter importer;
    SvgObject object;
    EXPECT_FALSE( importer.GetObject( object, nullptr ) );
    EXPECT_FALSE( importer.LoadFile( SvgFixture( "absent.svg" ).c_str() ) );
    // The failed load leaves no document behind, so the answer is the same as before any load. The
    // three messages below stand in call order because nothing clears them in between.
    EXPECT_FALSE( importer.GetObject( object, nullptr ) );
    EXPECT_EQ( importer.getErrors(), "SvgImporter: File not opened!\n"
                                     "SvgImporter: Can not load file.\n"
                                     "SvgImporter: File not opened!\n" );
}

// Nested groups are read by recursion, which the loader's nesting limit bounds.
TEST( SvgImporter, NestedGroupsUpToTheLoadersLimit )
{
    // The outer group with the id counts as one of the groups, which is why the opening loop
    // starts at 1 and the closing loop at 0.
    const auto nested = []( int groups )
    {
        std::string text = "<svg version=\"1.1\"><g id=\"L\">";
        for ( int i = 1; i < groups; ++i )
            text += "<g>";
        text += "<polygon fill=\"#FF0000\" points=\"0,0 1,0 1,1\"/>";
        for ( int i = 0; i < groups; ++i )
            text += "</g>";
        return text + "</svg>";
    };
    SvgImporter importer;
    SvgObject object;
    // With <svg> around them, kMaxNesting - 2 groups open kMaxNesting - 1 levels, which leaves
    // room for the polygon inside.
    ASSERT_TRUE( importer.LoadText( nested( lumo2d::TinyXMLDocWrapper::kMaxNesting - 2 ).c_str() ) );
    ASSERT_TRUE( importer.GetObject( object, nullptr ) );
    ASSERT_EQ( object.m_layers.size(), 1u );
    EXPECT_EQ( object.m_layers[0].m_polygons.size(), 1u );
    // The refusal has to come from the load: if this text reached GetObject, the recursion would
    // go 100000 calls deep.
    EXPECT_FALSE( importer.LoadText( nested( 100000 ).c_str() ) );
    EXPECT_EQ( importer.getErrors(), "SvgImporter: Can not load file.\n" );
}

TEST( SvgImporter, UnparsedPivotIsReportedAndIgnored )
{
    SvgImporter importer;
    SvgObject object;
    ASSERT_TRUE( importer.LoadFile( SvgFixture( "bad_pivot.svg" ).c_str() ) );
    // A pivot that can not be parsed is the one message here that does not fail the object. The
    // layer is read as if it had no pivot, so its points keep the file's coordinates.
    EXPECT_TRUE( importer.GetObject( object, nullptr ) );
    EXPECT_EQ( importer.getErrors(), "SvgImporter: Can not parse path.d: Layer!\n" );
    ASSERT_EQ( object.m_layers.size(), 1u );
    EXPECT_EQ( Points( object.m_layers[0].m_polygons[0] ),
               ( Points_t{ { 10, 10 }, { 20, 10 }, { 20, 20 } } ) );
}

TEST( SvgImporter, LogErrorCutsAt512Bytes )
{
    SvgImporter importer;
    // The 512 bytes include the terminating zero, so 511 of the 600 characters remain. The limit
    // holds for each message, not for the collected text: "7!" is still appended in full. LogError
    // adds no line end, so a message has to bring its own.
    importer.LogError( "%s", std::string( 600, 'a' ).c_str() );
    importer.LogError( "%d!", 7 );
    EXPECT_EQ( importer.getErrors(), std::string( 511, 'a' ) + "7!" );
}

SvgObject ReadObject( const char* fixture )
{
    SvgImporter importer;
    SvgObject object;
    // GetObject runs only if the load succeeded. The importer is gone when this returns, so the
    // tests below also rely on SvgObject holding its own data.
    EXPECT_TRUE( importer.LoadFile( SvgFixture( fixture ).c_str() ) && importer.GetObject( object, nullptr ) )
        << fixture;
    return object;
}

TEST( SvgImporterBuilder, EachColourChangeStepsTheDepthBack )
{
    // Polygons coloured A, A, B in file order, visited last to first: B at -4e-7, then both A
    // at -8e-7, merged into one entry.
    const SvgObject object = ReadObject( "depths.svg" );
    // The argument is the index of one layer.
    const auto builder = object.CreateVertexArrayBuilder( 0 );
    EXPECT_TRUE( builder->m_mergeSameColor );
    ASSERT_EQ( builder->m_entries.size(), 2u );
    const auto& b = builder->m_entries[0];
    const auto& a = builder->m_entries[1];
    // The blue channel identifies B and the red channel A; the entries stand in visiting order, so
    // B comes first although it is last in the file.
    EXPECT_EQ( b.color.z, 1.0f );
    ASSERT_EQ( b.triangulators.size(), 1u );
    EXPECT_FLOAT_EQ( b.triangulators[0]->getDepth(), -4e-7f );
    EXPECT_EQ( a.color.x, 1.0f );
    ASSERT_EQ( a.triangulators.size(), 2u );
    for ( const auto& triangulator : a.triangulators )
    {
        // Both A polygons share one depth because only a change of colour takes a step of 4e-7,
        // not each polygon.
        EXPECT_FLOAT_EQ( triangulator->getDepth(), -8e-7f );
        EXPECT_EQ( triangulator->getTriangles().size(), 1u );
    }
    EXPECT_EQ( a.triangulators[0]->getPolygon()->points()[0].x, 20.0f ); // the second A first

    // An index without a layer gives an empty builder, not a null one. Only -1 stands for all
    // layers, so -2 is out of range like 1.
    EXPECT_TRUE( object.CreateVertexArrayBuilder( 1 )->m_entries.empty() );
    EXPECT_TRUE( object.CreateVertexArrayBuilder( -2 )->m_entries.empty() );
}

TEST( SvgImporterBuilder, AllLayersLastToFirstEachFromDepthZero )
{
    const SvgObject object = ReadObject( "art.svg" );
    const auto builder = object.CreateVertexArrayBuilder( -1 );
    // "Strokes" has lines only; then "Back", then the three polygons of "Layer 1" backwards.
    ASSERT_EQ( builder->m_entries.size(), 4u );
    // "Back" takes one step to -4e-7. "Layer 1" starts again from 0 and steps once for each of its
    // three colours, so its first depth equals that of "Back".
    const float depths[] = { -4e-7f, -4e-7f, -8e-7f, -12e-7f };
    // Green alone tells the polygons apart: 32 is "Back", 128 the nested polygon, 1 the rect and 0
    // the red polygon, which is first in the file and last here.
    const float greens[] = { Channel( 32 ), Channel( 128 ), 1.0f, 0.0f };
    for ( size_t i = 0; i < 4; ++i )
    {
        EXPECT_EQ( builder->m_entries[i].color.y, greens[i] ) << i;
        ASSERT_EQ( builder->m_entries[i].triangulators.size(), 1u ) << i;
        EXPECT_FLOAT_EQ( builder->m_entries[i].triangulators[0]->getDepth(), depths[i] ) << i;
    }
    EXPECT_EQ( builder->m_entries[2].triangulators[0]->getTriangles().size(), 2u ); // the rect
}

TEST( SvgImporterValues, NumbersAndPointLists )
{
    // A unit written directly after the number is dropped, so "12px" gives 12. After a blank it
    // matters what follows: " 3 4" gives 3, but "3 x" fails altogether.
    const struct
    {
        const char* text;
        bool read;
        float value;
    } numbers[] = {
        { "5", true, 5 },    { "12px", true, 12 }, { " 3 4", true, 3 }, { "-2.5e1", true, -25 },
        { "3 x", false, 0 }, { "", false, 0 },     { " \t", false, 0 }, { "px", false, 0 },
    };
    for ( const auto& c : numbers )
    {
        TiXmlElement element( "rect" );
        element.SetAttribute( "x", c.text );
        // No case expects -1, so finding it afterwards proves that a failed read did not write.
        float value = -1.0f;
        EXPECT_EQ( SvgImporter::GetV1( element, "x", value ), c.read ) << c.text;
        EXPECT_EQ( value, c.read ? c.value : -1.0f ) << c.text; // untouched on failure
    }

    // A comma joins the two numbers of a point and white space separates points, so "10, 20"
    // breaks inside its first point. Empty text is a valid list of no points. A failure stores
    // nothing, not even the good first point of "1,2 3".
    const struct
    {
        const char* text;
        bool read;
        Points_t points;
    } lists[] = {
        { "1,2 3.5,-4", true, { { 1, 2 }, { 3.5f, -4 } } },
        { "\n 1,2\t", true, { { 1, 2 } } },
        { "1,2L3,4", true, { { 1, 2 } } }, // characters after the second number are ignored
        { "", true, {} },
        { "10, 20", false, {} },
        { "1,2 3", false, {} },
        { "1;2", false, {} },
    };
    for ( const auto& c : lists )
    {
        lumo2d::SvgShape shape;
        EXPECT_EQ( SvgImporter::GetV2( c.text, shape.m_points ), c.read ) << c.text;
        EXPECT_EQ( Points( shape ), c.points ) << c.text;
    }
    std::vector<math::v2> points;
    // TinyXML returns null for an absent attribute, so that result can be passed on directly and
    // counts as a failure.
    EXPECT_FALSE( SvgImporter::GetV2( nullptr, points ) );
}

TEST( SvgImporterValues, Colours )
{
    // A colour is '#' and exactly six hex digits in either case: "#0a0B0c" gives 10, 11 and 12,
    // each scaled by 1/255. "# 12345" has the right length but a blank in place of a digit. The
    // opacity attribute becomes the fourth component, which is 1 without it.
    const struct
    {
        const char* fill;
        const char* opacity; // null: none
        bool read;
        std::vector<float> colour;
    } cases[] = {
        { "#FF8000", nullptr, true, { 1, Channel( 128 ), 0, 1 } },
        { "#0a0B0c", "0.25", true, { Channel( 10 ), Channel( 11 ), Channel( 12 ), 0.25f } },
        { "#000000", "half", true, { 0, 0, 0, 1 } }, // an opacity with no number is left out
        { "#abc", nullptr, false, {} },
        { "none", nullptr, false, {} },
        { "red", nullptr, false, {} },
        { "#12345g", nullptr, false, {} },
        { "# 12345", nullptr, false, {} },
        { "#FF80000", nullptr, false, {} },
    };
    for ( const auto& c : cases )
    {
        TiXmlElement element( "polygon" );
        element.SetAttribute( "fill", c.fill );
        if ( c.opacity != nullptr )
            element.SetAttribute( "opacity", c.opacity );
        // The value -1 lies outside the range of a channel, so it shows whether GetColor wrote
        // anything.
        math::v4 colour{ -1, -1, -1, -1 };
        EXPECT_EQ( SvgImporter::GetColor( element, "fill", colour ), c.read ) << c.fill;
        if ( c.read )
            EXPECT_EQ( ( std::vector<float>{ colour.x, colour.y, colour.z, colour.w } ), c.colour ) << c.fill;
        else
            EXPECT_EQ( colour.x, -1.0f ) << c.fill;
    }
}

TEST( SvgImporterValues, IdDecoding )
{
    // "_x", two hex digits and "_" stand for one character, and a last "_digits_" is removed. In
    // "Layer_x20_1_2_" the code 20 is a blank and the final "_2_" goes, which leaves "Layer 1".
    // Sequences that do not fit stay as they are: one hex digit in "_x4_", a letter that is not
    // hex in "_xg0_", no digits in "__".
    const struct
    {
        const char* id;
        const char* decoded;
    } cases[] = {
        { "Layer_x20_1_2_", "Layer 1" },
        { "a_1_b", "a_1_b" },     // digits between underscores are kept inside the id
        { "Layer_12_", "Layer" }, // and dropped at its very end
        { "_x41__x62_", "Ab" },
        { "a_x4_", "a_x4_" },
        { "a_xg0_", "a_xg0_" },
        { "a__", "a__" },
        { "", "" },
    };
    for ( const auto& c : cases )
    {
        // The old text shows that an empty id does overwrite the result with an empty string,
        // while the null id below leaves it alone.
        std::string decoded = "old";
        EXPECT_TRUE( SvgImporter::GetStringTranslate( c.id, decoded ) ) << c.id;
        EXPECT_EQ( decoded, c.decoded ) << c.id;
    }
    std::string decoded = "old";
    EXPECT_FALSE( SvgImporter::GetStringTranslate( nullptr, decoded ) );
    EXPECT_EQ( decoded, "old" );
}

TEST( SvgImporterDump, PrintsTheTreeWithAttributes )
{
    lumo2d::TinyXMLDocWrapper document;
    ASSERT_TRUE( document.LoadText( "<a x=\"5\" y=\"1.5\"><!--c--><b/>t</a>" ) );
    // The dump writes to stdout, so capturing has to start before the call and end with
    // GetCapturedStdout. For y the int column shows 1, since reading "1.5" as an int stops at the
    // point.
    testing::internal::CaptureStdout();
    lumo2d::dump_to_stdout( *document.getDocument(), 0 );
    EXPECT_EQ( testing::internal::GetCapturedStdout(), "Document\n"
                                                       "+ Element [a]\n"
                                                       "  + x: value=[5] int=5 d=5.0\n"
                                                       "  + y: value=[1.5] int=1 d=1.5\n"
                                                       "  2 attributes\n"
                                                       "  + Comment: [c]\n"
                                                       "  + Element [b]\n"
                                                       " (No attributes)\n"
                                                       "  + Text: [t]\n" );
    // Each level takes two characters, the last two being "+ ". Level 25 would need 50, but the
    // result has 38 + 2 = 40, so the indent stops growing at level 20. The alternative form is
    // blanks only: 3 levels give 6.
    EXPECT_EQ( std::string( lumo2d::getIndent( 25 ) ), std::string( 38, ' ' ) + "+ " );
    EXPECT_EQ( std::string( lumo2d::getIndentAlt( 3 ) ), "      " );
}

} // namespace
