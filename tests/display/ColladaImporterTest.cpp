// The COLLADA importer: which documents load, what they read into, the triangle list with its
// colour layers, and the silhouette.

#include "ColladaTestDocuments.h"

#include "display/ColladaImporter.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace collada_test;
using lumo2d::ColladaImporter;
using lumo2d::ColladaLine;
using lumo2d::ColladaTriangle;
using Floats_t = std::vector<float>;

// Lists the components so that EXPECT_EQ compares them exactly, without tolerance, and prints them
// on failure.
Floats_t F( const math::v4& v )
{
    return { v.x, v.y, v.z, v.w };
}

// A mesh whose triangles carry the given body's inputs and p.
std::string TrianglesMesh( const std::string& sources, const std::string& triangles )
{
    // The order is that of a mesh element: the sources, then the vertices element that refers to
    // them, then the triangles.
    return sources + kQuadVertices + triangles;
}

// Each case alters the default document, which loads, so that a refusal can be put down to the
// altered part. A fault in one element fails the whole load and is not skipped over.
TEST( ColladaImporter, LoadsOnlyTheSubsetItReads )
{
    struct Case
    {
        const char* what;
        Document document;
        bool loads;
    };
    // Starts from a fresh default document, lets the case change it and returns the result, so
    // cases cannot affect each other.
    auto with = []( auto change )
    {
        Document document;
        change( document );
        return document;
    };
    const std::string vertexInput = "<input semantic=\"VERTEX\" source=\"#quad-v\" offset=\"0\"/>";
    const Case cases[] = {
        { "default", Document(), true },
        { "phong effect",
          with(
              []( Document& d )
              {
                  // The diffuse colour is well formed and sits where a lambert effect would have
                  // it. The phong element around it is what fails the load.
                  d.effects =
                      "<effect id=\"red\"><profile_COMMON><technique sid=\"c\"><phong><diffuse><color>1 0 0 1"
                      "</color></diffuse></phong></technique></profile_COMMON></effect>";
              } ),
          false },
        { "material of an unknown effect",
          with( []( Document& d ) { d.materials = Material( "red-m", "green" ); } ), false },
        { "no libraries of effects, materials or geometries",
          with(
              []( Document& d )
              {
                  // The node is replaced too: with the geometries gone, a node that still
                  // instanced one would fail for the reason tested under "instance of an unknown
                  // geometry".
                  d.effects = d.materials = d.geometries = "";
                  d.nodes = Node( "n", "" );
              } ),
          true },
        { "geometry without mesh or spline",
          with( []( Document& d ) { d.geometries = "<geometry id=\"quad\"><convex_mesh/></geometry>"; } ),
          false },
        { "stride 5",
          with(
              []( Document& d ) {
                  // Ten floats are present and ten is a multiple of five, so neither the count nor
                  // the text is at fault, just the stride.
                  d.mesh(
                      TrianglesMesh( Source( "quad-pos", "0 0 0 1 0 0 1 1 0 0", 10, 5 ), kQuadTriangles ) );
              } ),
          false },
        { "stride 0",
          with(
              []( Document& d ) {
                  // Has to be caught before the count is divided by the stride, since an integer
                  // division by zero is undefined.
                  d.mesh( TrianglesMesh( Source( "quad-pos", "0 0 0 1 0 0 1 1 0 0 1 0", 12, 0 ),
                                         kQuadTriangles ) );
              } ),
          false },
        { "count not a multiple of the stride",
          with(
              []( Document& d ) {
                  // All 11 announced floats are there, but at 3 per point they make three points
                  // with two floats left over.
                  d.mesh(
                      TrianglesMesh( Source( "quad-pos", "0 0 0 1 0 0 1 1 0 0 1", 11, 3 ), kQuadTriangles ) );
              } ),
          false },
        { "fewer floats than the count",
          with(
              []( Document& d ) {
                  // Nine floats against an announced twelve. The count is a multiple of the
                  // stride, so this reaches the check of the text itself.
                  d.mesh( TrianglesMesh( Source( "quad-pos", "0 0 0 1 0 0 1 1 0", 12, 3 ), kQuadTriangles ) );
              } ),
          false },
        { "a float that does not convert",
          with(
              []( Document& d ) {
                  // Eleven floats convert and the twelfth does not. The source is refused instead
                  // of being cut short or padded with a zero.
                  d.mesh( TrianglesMesh( Source( "quad-pos", "0 0 0 1 0 0 1 1 0 0 1 x", 12, 3 ),
                                         kQuadTriangles ) );
              } ),
          false },
        { "vertices input of another semantic",
          with(
              []( Document& d )
              {
                  // The source it names exists, so the missing POSITION semantic is the reason for
                  // the refusal.
                  d.mesh( kQuadPositions +
                          "<vertices><input semantic=\"COLOR\" source=\"#quad-pos\"/></vertices>" +
                          kQuadTriangles );
              } ),
          false },
        { "vertices source not in the mesh",
          with(
              []( Document& d )
              {
                  d.mesh( kQuadPositions +
                          "<vertices><input semantic=\"POSITION\" source=\"#elsewhere\"/></vertices>" +
                          kQuadTriangles );
              } ),
          false },
        { "index past its source",
          with(
              [&]( Document& d )
              {
                  // The four positions have indices 0 to 3, so the final 4 is the first one out of
                  // range.
                  d.mesh( TrianglesMesh( kQuadPositions, "<triangles count=\"2\" material=\"m\">" +
                                                             vertexInput +
                                                             "<p>0 1 2 0 2 4</p></triangles>" ) );
              } ),
          false },
        { "negative index",
          with(
              [&]( Document& d )
              {
                  // The bad index stands in the middle of the triangle, so a check of the first or
                  // the last index alone would miss it.
                  d.mesh( TrianglesMesh( kQuadPositions, "<triangles count=\"1\">" + vertexInput +
                                                             "<p>0 -1 2</p></triangles>" ) );
              } ),
          false },
        { "p shorter than the count",
          with(
              [&]( Document& d )
              {
                  // Three triangles need nine indices and p has six.
                  d.mesh( TrianglesMesh( kQuadPositions, "<triangles count=\"3\">" + vertexInput +
                                                             "<p>0 1 2 0 2 3</p></triangles>" ) );
              } ),
          false },
        { "a count far beyond p",
          with(
              [&]( Document& d )
              {
                  // The offset makes an index group of 2147483648 entries, one more than an int
                  // can hold. Two billion triangles have 6000000000 vertices, and the product,
                  // about 1.29e19, is too large even for a signed 64-bit integer. A size check
                  // that multiplied without care could wrap around and let this through.
                  d.mesh( TrianglesMesh( kQuadPositions,
                                         "<triangles count=\"2000000000\">" + vertexInput +
                                             "<input semantic=\"X\" source=\"#a\" offset=\"2147483647\"/>"
                                             "<p>0 1 2</p></triangles>" ) );
              } ),
          false },
        { "no p",
          with(
              [&]( Document& d ) {
                  // A count of 0 needs no indices, but the p element itself is still required.
                  // Compare the next case.
                  d.mesh( TrianglesMesh( kQuadPositions,
                                         "<triangles count=\"0\">" + vertexInput + "</triangles>" ) );
              } ),
          false },
        { "count 0 with p",
          with(
              [&]( Document& d )
              {
                  // With p present the same count loads. The one index in it is more than the
                  // count needs, and that is accepted.
                  d.mesh( TrianglesMesh( kQuadPositions,
                                         "<triangles count=\"0\">" + vertexInput + "<p>0</p></triangles>" ) );
              } ),
          true },
        { "no VERTEX input",
          with(
              []( Document& d )
              {
                  // Indices and source are valid, but without a VERTEX input the triangles have no
                  // positions.
                  d.mesh( TrianglesMesh( kQuadPositions,
                                         "<triangles count=\"1\"><input semantic=\"TEXCOORD\" "
                                         "source=\"#quad-pos\" offset=\"0\"/><p>0 1 2</p></triangles>" ) );
              } ),
          false },
        { "matrix sid other than transform",
          with( []( Document& d )
                { d.nodes = Node( "n", "", "", Matrix( "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", "m" ) ); } ),
          false },
        { "matrix of 15 floats",
          with( []( Document& d )
                { d.nodes = Node( "n", "", "", Matrix( "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0" ) ); } ),
          false },
        { "node without name", with( []( Document& d ) { d.nodes = "<node id=\"n\"/>"; } ), false },
        { "child node without name",
          with( []( Document& d ) { d.nodes = Node( "n", "", "", "", "<node id=\"c\"/>" ); } ), false },
        { "instance of an unknown geometry", with( []( Document& d ) { d.nodes = Node( "n", "#cube" ); } ),
          false },
        { "binding without target",
          with( []( Document& d ) { d.nodes = Node( "n", "#quad", "<instance_material symbol=\"m\"/>" ); } ),
          false },
        { "visual scene without nodes", with( []( Document& d ) { d.nodes = "<extra/>"; } ), false },
    };
    for ( const Case& c : cases )
    {
        // A new importer per case, so nothing read from an earlier document can help or spoil a
        // later one.
        ColladaImporter importer;
        EXPECT_EQ( importer.LoadText( c.document.text().c_str(), 0 ), c.loads ) << c.what;
    }
    ColladaImporter importer;
    // Both of these are bare strings outside the Document helper: a scene library with nothing in
    // it, and text that is not XML at all. The second must come back as false like any other
    // refusal.
    EXPECT_FALSE( importer.LoadText( "<COLLADA><library_visual_scenes/></COLLADA>", 0 ) );
    EXPECT_FALSE( importer.LoadText( "not xml", 0 ) );
}

TEST( ColladaImporter, DiffuseColourOfLambertEffects )
{
    Document document;
    // Three diffuse forms: a full colour, a texture and a colour with two components. The last two
    // do not fail the load, they leave the diffuse colour white.
    document.effects = Effect( "red", "<color>" + kRed + "</color>" ) +
                       Effect( "textured", "<texture texture=\"img\" texcoord=\"uv\"/>" ) +
                       Effect( "short", "<color>0.5 0.5</color>" );
    document.materials = Material( "red-m", "red" );
    ColladaImporter importer;
    ASSERT_TRUE( importer.LoadText( document.text().c_str(), 0 ) );
    EXPECT_EQ( F( importer.getEffect( "#red" )->m_diffuse ), ( Floats_t{ 0.117647f, 0, 0, 1 } ) );
    EXPECT_EQ( F( importer.getEffect( "#textured" )->m_diffuse ), ( Floats_t{ 1, 1, 1, 1 } ) );
    EXPECT_EQ( F( importer.getEffect( "#short" )->m_diffuse ), ( Floats_t{ 1, 1, 1, 1 } ) );
    // Compares the handles and not the colours: the material refers to the very effect that the
    // importer holds.
    EXPECT_EQ( importer.getMaterial( "#red-m" )->m_effect, importer.getEffect( "#red" ) );
    EXPECT_EQ( importer.getEffect( "red" ), nullptr ); // keys carry the '#'
}

// Children are stored before their parent, siblings in document order. A node's world matrix
// includes its ancestors' matrices, and kFlip negates y in positions and translations.
TEST( ColladaImporter, NodesInPostOrderWithWorldMatricesAndFlip )
{
    Document document;
    // The text is written row by row, so the translation (10, 20, 30) is the fourth value of the
    // first three rows.
    const std::string translate = Matrix( "1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1" );
    // The child repeats its parent's translation, so its world position doubles to (20, 40, 60).
    // The plain node has no matrix and ends up at its parent's (10, 20, 30).
    document.nodes =
        Node( "parent", "", "", translate,
              Node( "child", "#quad", Binding( "m", "#red-m" ), translate ) + Node( "plain", "" ) ) +
        Node( "second", "" );
    // The first position gets a y of 2, because a zero there would look the same with and without
    // the flip.
    document.mesh( TrianglesMesh( Source( "quad-pos", "1 2 3 1 0 0 1 1 0 0 1 0", 12, 3 ), kQuadTriangles ) );
    for ( unsigned flags : { 0u, unsigned( ColladaImporter::kFlip ) } )
    {
        // Multiplies each expected y that the flip should negate, so one set of expectations
        // serves both runs.
        const float s = flags != 0 ? -1.0f : 1.0f;
        ColladaImporter importer;
        ASSERT_TRUE( importer.LoadText( document.text().c_str(), flags ) );
        std::vector<std::string> names;
        for ( const auto& node : importer.getNodes() )
            names.push_back( node->m_name );
        EXPECT_EQ( names, ( std::vector<std::string>{ "child", "plain", "parent", "second" } ) );
        EXPECT_EQ( F( importer.getNode( "parent" )->m_world.column( 3 ) ),
                   ( Floats_t{ 10, 20 * s, 30, 1 } ) );
        EXPECT_EQ( F( importer.getNode( "child" )->m_world.column( 3 ) ), ( Floats_t{ 20, 40 * s, 60, 1 } ) );
        EXPECT_EQ( F( importer.getNode( "plain" )->m_world.column( 3 ) ), ( Floats_t{ 10, 20 * s, 30, 1 } ) );
        EXPECT_EQ( F( importer.getNode( "second" )->m_world.column( 3 ) ), ( Floats_t{ 0, 0, 0, 1 } ) );
        // The y axis of the matrix is not mirrored. The flip works on the translation and the
        // points, and leaves the axes as they were read.
        EXPECT_EQ( F( importer.getNode( "second" )->m_world.column( 1 ) ), ( Floats_t{ 0, 1, 0, 0 } ) );
        const auto& geometry = importer.getGeometry( "#quad" );
        ASSERT_NE( geometry, nullptr );
        // The flip reaches the geometry as well as the nodes. Positions carry w = 0, which matters
        // once a matrix is applied to them.
        EXPECT_EQ( F( geometry->m_groups[0]->m_triangles[0].v[0].position ), ( Floats_t{ 1, 2 * s, 3, 0 } ) );
        // The node's mesh refers to the shared geometry and does not hold a copy, while its name
        // comes from the node.
        EXPECT_EQ( importer.getNode( "child" )->m_mesh->m_geometry, geometry );
        EXPECT_EQ( importer.getNode( "child" )->m_mesh->m_name, "child" );
        EXPECT_EQ( importer.getNode( "nobody" ), nullptr );
    }
}

// Shows that the text's rows multiply column vectors, and that flipping negates the translation
// while the rotation part stays.
TEST( ColladaImporter, MatrixTakesColumnVectorsAndRotationStaysUnderFlip )
{
    Document document;
    // A quarter turn about z with a translation.
    document.nodes = Node( "n", "", "", Matrix( "0 -1 0 5 1 0 0 6 0 0 1 7 0 0 0 1" ) );
    ColladaImporter importer;
    ASSERT_TRUE( importer.LoadText( document.text().c_str(), ColladaImporter::kFlip ) );
    const math::matrix& m = importer.getNode( "n" )->m_world;
    // The turn takes (1, 0, 0) to (0, 1, 0). The translation (5, 6, 7) has become (5, -6, 7), so y
    // is 1 - 6 = -5.
    EXPECT_EQ( F( m * math::v4{ 1, 0, 0, 1 } ), ( Floats_t{ 5, -5, 7, 1 } ) );
    EXPECT_EQ( F( m.column( 0 ) ), ( Floats_t{ 0, 1, 0, 0 } ) );
}

TEST( ColladaImporter, IndexGroupsReadEachInputAtItsOffset )
{
    const std::string sources =
        kQuadPositions + Source( "n", "0 0 1 0 0 -1", 6, 3 ) + Source( "uv", "0.25 0.75", 2, 2 );
    // Both lists use offsets 0 to 2, so the same p serves both as groups of three. In the second,
    // offset 1 belongs to a COLOR input whose source is not in the mesh. It is passed over, yet
    // its index still counts towards the group size.
    const std::string inputs[] = {
        "<input semantic=\"VERTEX\" source=\"#quad-v\" offset=\"0\"/>"
        "<input semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/>"
        "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"2\" set=\"0\"/>",
        "<input semantic=\"VERTEX\" source=\"#quad-v\" offset=\"0\"/>"
        "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"2\"/>"
        "<input semantic=\"COLOR\" source=\"#c\" offset=\"1\"/>",
    };
    // Runs with 1 and then 0, so 1 - withNormals picks the first input list and then the second.
    for ( int withNormals = 1; withNormals >= 0; --withNormals )
    {
        Document document;
        document.mesh( TrianglesMesh( sources, "<triangles count=\"1\" material=\"m\">" +
                                                   inputs[1 - withNormals] +
                                                   "<p>3 1 0 2 0 0 1 1 0</p></triangles>" ) );
        ColladaImporter importer;
        ASSERT_TRUE( importer.LoadText( document.text().c_str(), 0 ) ) << withNormals;
        const auto& group = importer.getGeometry( "#quad" )->m_groups.at( 0 );
        // The difference of 8 is the bit that records a NORMAL input.
        EXPECT_EQ( group->m_flags, withNormals ? 15 : 7 );
        EXPECT_EQ( group->m_material, "m" );
        // The first group is "3 1 0": position 3 is (0, 1, 0), normal 1 is (0, 0, -1) and texture
        // coordinate 0 is (0.25, 0.75).
        const ColladaTriangle::Vertex& first = group->m_triangles.at( 0 ).v[0];
        EXPECT_EQ( F( first.position ), ( Floats_t{ 0, 1, 0, 0 } ) );
        EXPECT_EQ( F( first.normal ), ( withNormals ? Floats_t{ 0, 0, -1, 0 } : Floats_t{ 0, 0, 0, 0 } ) );
        EXPECT_EQ( F( first.texcoord ), ( Floats_t{ 0.25f, 0.75f, 0, 0 } ) );
        // White in both runs, also where a COLOR input is declared. Colour comes in later, from
        // the material, when the triangle list is built.
        EXPECT_EQ( F( first.colour ), ( Floats_t{ 1, 1, 1, 1 } ) );
        // The third group is "1 1 0", so it takes position 1. A reader that stepped by one index
        // instead of three would get a different point.
        EXPECT_EQ( F( group->m_triangles[0].v[2].position ), ( Floats_t{ 1, 0, 0, 0 } ) );
    }
}

TEST( ColladaImporter, SplinePointsAreThePositionSource )
{
    // A spline with two sources of different stride. Six floats at three per point make two
    // points, and the weights do not add to them.
    const std::string spline =
        "<geometry id=\"curve\"><spline closed=\"1\">" + Source( "cp", "1 2 3 4 5 6", 6, 3 ) +
        Source( "w", "1 1", 2, 1 ) +
        "<control_vertices><input semantic=\"POSITION\" source=\"#cp\"/>"
        "<input semantic=\"WEIGHTS\" source=\"#w\"/></control_vertices>"
        "<extra><technique profile=\"x\"><degree>3</degree></technique></extra></spline>"
        "</geometry>";
    Document document;
    // Added to the default geometries, so a mesh and a spline are read from the same library.
    document.geometries += spline;
    document.nodes = Node( "c", "#curve" );
    ColladaImporter importer;
    ASSERT_TRUE( importer.LoadText( document.text().c_str(), ColladaImporter::kFlip ) );
    // The same kind of instance leads to a mesh or to a spline depending on the geometry it names,
    // and the other handle stays null.
    const auto& curve = importer.getNode( "c" )->m_spline;
    ASSERT_NE( curve, nullptr );
    EXPECT_EQ( importer.getNode( "c" )->m_mesh, nullptr );
    EXPECT_EQ( curve->m_closed, 1 );
    EXPECT_EQ( curve->m_degree, 3 );
    ASSERT_EQ( curve->m_points.size(), 2u );
    // The second control point is (4, 5, 6). Splines are flipped like mesh positions and also
    // carry w = 0.
    EXPECT_EQ( F( curve->m_points[1] ), ( Floats_t{ 4, -5, 6, 0 } ) );

    // Breaks one attribute at a time in a copy of the text. The first letter tells which one:
    // without POSITION there are no points, and "true" is not accepted as a number for closed.
    // Both strings must occur in the spline text, as replace throws when find returns npos.
    for ( const char* from : { "semantic=\"POSITION\"", "closed=\"1\"" } )
    {
        std::string broken = spline;
        broken.replace( broken.find( from ), std::string( from ).size(),
                        from[0] == 's' ? "semantic=\"KNOTS\"" : "closed=\"true\"" );
        Document bad;
        bad.geometries += broken;
        bad.nodes = Node( "c", "#curve" );
        EXPECT_FALSE( ColladaImporter().LoadText( bad.text().c_str(), 0 ) ) << from;
    }
}

// FindNode works on the XML tree directly and needs no earlier LoadText. The matrix passed in is
// the one that applies above the starting element.
TEST( ColladaImporter, FindNodeReadsANodeUnderItsAncestorsMatrices )
{
    Document document;
    document.nodes = Node( "a", "", "", Matrix( "1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1" ),
                           Node( "b", "", "", Matrix( "1 0 0 1 0 1 0 1 0 0 1 1 0 0 0 1" ) ) ) +
                     Node( "bad", "", "", Matrix( "1", "x" ), Node( "c", "" ) );
    lumo2d::TinyXMLDocWrapper xml;
    ASSERT_TRUE( xml.LoadText( document.text().c_str() ) );
    const TiXmlElement* root = xml.getDocument()->RootElement();
    ColladaImporter importer;
    common::StrongHandle<lumo2d::ColladaNode> node;
    ASSERT_TRUE( importer.FindNode( "b", root, node, math::matrix::IDENTITY ) );
    EXPECT_EQ( node->m_name, "b" );
    // (1, 2, 3) from a plus (1, 1, 1) from b. Had the search started its matrix afresh at b, this
    // would be (1, 1, 1).
    EXPECT_EQ( F( node->m_world.column( 3 ) ), ( Floats_t{ 2, 3, 4, 1 } ) );
    EXPECT_FALSE( importer.FindNode( "nobody", root, node, math::matrix::IDENTITY ) );
    EXPECT_FALSE( importer.FindNode( "c", root, node, math::matrix::IDENTITY ) ); // under a bad matrix
}

// Three triangles: colour A at z 0, colour B at z 0 and at z 5 (the smallest of 5, 6, 7).
Document LayerDocument()
{
    // In group b the triangle at z 5 is listed before the one at z 0, so the sorting by depth has
    // something to do. The node's matrix moves x by 10, which shows whether a list was built with
    // or without the transform.
    Document document;
    document.mesh(
        Source( "quad-pos", "0 0 0 1 0 0 0 1 0 2 0 0 3 0 0 2 1 0 4 0 5 5 0 6 4 1 7", 27, 3 ) + kQuadVertices +
        "<triangles count=\"1\" material=\"a\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
        "<p>0 1 2</p></triangles>"
        "<triangles count=\"2\" material=\"b\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
        "<p>6 7 8 3 4 5</p></triangles>" );
    document.nodes = Node( "n", "#quad", Binding( "a", "#red-m" ) + Binding( "b", "#blue-m" ),
                           Matrix( "1 0 0 10 0 1 0 0 0 0 1 0 0 0 0 1" ) );
    return document;
}

TEST( ColladaImporterTriangles, LayersGetSmallDepthsFromTheSmallestZ )
{
    // Uses the layer argument of the triangle list, which replaces the real z values by small
    // steps of 4e-7, one step per layer. A layer is one colour at one smallest z.
    ColladaImporter importer;
    ASSERT_TRUE( importer.LoadText( LayerDocument().text().c_str(), 0 ) );
    const lumo2d::ColladaNode& node = *importer.getNode( "n" );
    const float red = 0.117647f;
    const struct
    {
        bool ascending;
        Floats_t depths; // of the three vertices of each triangle, in list order
        Floats_t reds;   // of each triangle
    } cases[] = {
        { true, { 0, 4e-7f, 4e-7f + 4e-7f }, { red, 0, 0 } },
        { false, { 4e-7f + 4e-7f, 4e-7f, 0 }, { 0, red, 0 } },
    };
    for ( const auto& c : cases )
    {
        std::vector<ColladaTriangle> triangles;
        // Set to the other value beforehand, so that kFormatPlain below proves the call wrote it.
        // The document has no texture coordinates.
        ColladaImporter::EFormatFlags format = ColladaImporter::kFormatTexcoord;
        ASSERT_TRUE( importer.GetSimpleTrinagleList( node, triangles, format, true, false, c.ascending ) );
        EXPECT_EQ( format, ColladaImporter::kFormatPlain );
        ASSERT_EQ( triangles.size(), 3u );
        for ( size_t t = 0; t < 3; ++t )
        {
            EXPECT_EQ( triangles[t].v[0].colour.x, c.reds[t] ) << c.ascending << t;
            // The whole triangle is flattened onto its layer: the vertices at z 5, 6 and 7 end up
            // with one and the same depth.
            for ( const ColladaTriangle::Vertex& vertex : triangles[t].v )
                EXPECT_EQ( vertex.position.z, c.depths[t] ) << c.ascending << t;
        }
    }
    // Without layers the z values and the group order stay.
    std::vector<ColladaTriangle> triangles;
    ColladaImporter::EFormatFlags format;
    ASSERT_TRUE( importer.GetSimpleTrinagleList( node, triangles, format, false, false, true ) );
    // The second triangle is the first of group b, with its indices 6, 7 and 8. Vertex 7 keeps z =
    // 6, and its x is 5 and not 15 because the transform is off.
    EXPECT_EQ( F( triangles[1].v[1].position ), ( Floats_t{ 5, 0, 6, 0 } ) );
}

TEST( ColladaImporterTriangles, TransformMovesOnlyPointsWithW )
{
    Document document;
    // Two inputs make groups of two, so the triangle uses positions 1, 2 and 3, and texture
    // coordinate 0 for each corner.
    document.mesh( TrianglesMesh( Source( "quad-pos", "0 0 0 1 0 0 1 1 0 0 1 0", 12, 3 ) +
                                      Source( "uv", "0.5 0.5", 2, 2 ),
                                  "<triangles count=\"1\" material=\"m\"><input semantic=\"VERTEX\" "
                                  "source=\"#v\" offset=\"0\"/><input semantic=\"TEXCOORD\" source=\"#uv\" "
                                  "offset=\"1\"/><p>1 0 2 0 3 0</p></triangles>" ) );
    // Scales by (2, 3, 4) and translates by (10, 20, 30), so the two effects can be told apart in
    // the result.
    document.nodes =
        Node( "n", "#quad", Binding( "m", "#blue-m" ), Matrix( "2 0 0 10 0 3 0 20 0 0 4 30 0 0 0 1" ) );
    ColladaImporter importer;
    ASSERT_TRUE( importer.LoadText( document.text().c_str(), 0 ) );
    std::vector<ColladaTriangle> triangles;
    ColladaImporter::EFormatFlags format;
    ASSERT_TRUE(
        importer.GetSimpleTrinagleList( *importer.getNode( "n" ), triangles, format, false, true, true ) );
    EXPECT_EQ( format, ColladaImporter::kFormatTexcoord );
    ASSERT_EQ( triangles.size(), 1u );
    // Position 2 is (1, 1, 0) with w = 0. The scale gives (2, 3, 0), and the translation is
    // multiplied by w and drops out. With w = 1 it would be (12, 23, 30).
    EXPECT_EQ( F( triangles[0].v[1].position ), ( Floats_t{ 2, 3, 0, 0 } ) );
    EXPECT_EQ( F( triangles[0].v[1].colour ), ( Floats_t{ 0, 0, 1, 1 } ) );
    // The node's matrix is not applied to texture coordinates.
    EXPECT_EQ( F( triangles[0].v[1].texcoord ), ( Floats_t{ 0.5f, 0.5f, 0, 0 } ) );
    // A mesh without normals keeps zero normals.
    EXPECT_EQ( F( triangles[0].v[1].normal ), ( Floats_t{ 0, 0, 0, 0 } ) );
}

// The list is built group by group, and a group whose material cannot be resolved makes the call
// return false. What was gathered up to then stays in the vector.
TEST( ColladaImporterTriangles, AnUnboundMaterialStopsTheList )
{
    const std::string group =
        "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>";
    // Symbol x fails in two ways: first it has no binding, then it is bound to a material that
    // does not exist. The second kind does not stop LoadText, it surfaces when the list is built.
    for ( const std::string& bindings :
          { Binding( "m", "#red-m" ), Binding( "m", "#red-m" ) + Binding( "x", "#none" ) } )
    {
        Document document;
        // Three groups of one triangle: without a material, with m and with x. The failing one
        // stands last, so the two before it can be checked.
        document.mesh( TrianglesMesh(
            kQuadPositions, "<triangles count=\"1\">" + group + "<triangles count=\"1\" material=\"m\">" +
                                group + "<triangles count=\"1\" material=\"x\">" + group ) );
        document.nodes = Node( "n", "#quad", bindings ) + Node( "empty", "" );
        ColladaImporter importer;
        ASSERT_TRUE( importer.LoadText( document.text().c_str(), 0 ) );
        std::vector<ColladaTriangle> triangles;
        ColladaImporter::EFormatFlags format;
        EXPECT_FALSE( importer.GetSimpleTrinagleList( *importer.getNode( "n" ), triangles, format, true,
                                                      false, true ) );
        // The triangles of the first two groups, kept although the call failed. A caller has to
        // look at the return value and not at the size of the list.
        ASSERT_EQ( triangles.size(), 2u );
        EXPECT_EQ( F( triangles[0].v[0].colour ), ( Floats_t{ 1, 1, 1, 1 } ) ); // no symbol: white
        EXPECT_EQ( triangles[1].v[0].colour.x, 0.117647f );
        // A node without a mesh has no triangles to give, and that counts as a failure and not as
        // an empty success.
        EXPECT_FALSE( importer.GetSimpleTrinagleList( *importer.getNode( "empty" ), triangles, format, true,
                                                      false, true ) );
    }
}

// Takes the corners as x0, y0, x1, y1, x2, y2, all at one z and with w = 0 like imported
// positions. Corner k is read from elements 2k and 2k + 1.
ColladaTriangle Triangle( Floats_t xy, float z, const math::v4& colour )
{
    ColladaTriangle triangle;
    for ( int k = 0; k < 3; ++k )
        triangle.v[k] = { { xy[size_t( 2 * k )], xy[size_t( 2 * k + 1 )], z, 0 }, {}, colour, {} };
    return triangle;
}

// The two triangles form a unit square that shares the diagonal from (1, 0) to (0, 1). Its four
// sides are outline. The diagonal becomes a line when the colours on its two sides differ, or when
// the triangles do not share it.
TEST( ColladaImporterSilhouette, OutlineAndColourBorders )
{
    const math::v4 red{ 1, 0, 0, 1 };
    const math::v4 blue{ 0, 0, 1, 1 };
    const math::v4 nearRed{ 1, 0.005f, 0, 1 };
    // A border takes colour and z from the triangle with the greater z, and from the first one
    // when they are equal. Points 0.005 apart are joined and points 0.02 apart are not. In that
    // last case each triangle keeps its three edges, which makes 6 lines, and the diagonal found
    // is the first triangle's own, red at z 0.
    const struct
    {
        const char* what;
        math::v4 second;
        float secondZ;
        float offset; // of the second triangle's shared vertices
        size_t lines;
        Floats_t border; // colour and z of the shared edge's line; empty when it has none
    } cases[] = {
        { "same colour", red, 1, 0, 4, {} },
        { "colours within tolerance", nearRed, 1, 0, 4, {} },
        { "different colour, the greater z", blue, 1, 0, 5, { 0, 0, 1, 1, 1 } },
        { "different colour, equal z: the first", blue, 0, 0, 5, { 1, 0, 0, 1, 0 } },
        { "vertices 0.005 apart are one point", red, 1, 0.005f, 4, {} },
        { "vertices 0.02 apart are two", red, 1, 0.02f, 6, { 1, 0, 0, 1, 0 } },
    };
    for ( const auto& c : cases )
    {
        // The offset moves just the two corners on the diagonal, so the corner at (1, 1) is the
        // same in each case.
        const std::vector<ColladaTriangle> triangles = {
            Triangle( { 0, 0, 1, 0, 0, 1 }, 0, red ),
            Triangle( { 1 + c.offset, 0, 1, 1, 0, 1 + c.offset }, c.secondZ, c.second ),
        };
        std::vector<ColladaLine> lines;
        EXPECT_TRUE( ColladaImporter::CalcSilhouette( triangles, lines ) );
        ASSERT_EQ( lines.size(), c.lines ) << c.what;
        // Lines come back ordered by z, lowest first. Equal values are allowed, as the sides of
        // one triangle share their z.
        for ( size_t i = 1; i < lines.size(); ++i )
            EXPECT_LE( lines[i - 1].a.z, lines[i].a.z ) << c.what;
        Floats_t border;
        for ( const ColladaLine& line : lines )
        {
            // Line ends get w = 1 although the triangles they came from have w = 0, so a
            // translation does move them.
            EXPECT_EQ( line.a.w, 1.0f );
            EXPECT_EQ( line.a.z, line.b.z );
            // Matches the diagonal in the direction of the first triangle. The second one runs
            // through it the other way, yet the line keeps this direction even where the second
            // gives the colour. With no match the border stays empty, as the cases without one
            // expect.
            if ( line.a.x == 1 && line.a.y == 0 && line.b.x == 0 && line.b.y == 1 )
                border = { line.colour.x, line.colour.y, line.colour.z, line.colour.w, line.a.z };
        }
        EXPECT_EQ( border, c.border ) << c.what;
    }
}

} // namespace
