/*
 * Builds COLLADA text by joining strings. Small functions return single XML elements, the quad
 * constants are made from them, and Document keeps one string per library that text() wraps into a
 * complete file. A test edits those strings, or calls mesh(), before it calls text(), which reads
 * their current values. Nothing is escaped or checked, so the ids and references in the fragments
 * must be kept in step by hand; this also lets a test write a deliberately broken document.
 */
#pragma once
// Small hand-written COLLADA documents for the importer and its script library: a default
// document (two lambert colours, a quad mesh bound to the first, one node) whose pieces each
// test replaces.

#include <string>

namespace collada_test
{

// A source of count floats read in groups of stride.
inline std::string Source( const std::string& id, const std::string& floats, int count, int stride )
{
    // The float array gets the id with "-a" added, and the accessor refers to it by that name. The
    // accessor counts groups, so 12 floats with stride 3 give 4; a stride of 0 gives 0 and avoids
    // the division. The count is taken as passed and is not compared with the floats.
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" + std::to_string( count ) +
           "\">" + floats + "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
           std::to_string( stride > 0 ? count / stride : 0 ) + "\" stride=\"" + std::to_string( stride ) +
           "\"/></technique_common></source>";
}

// diffuse is inserted as raw XML, so the caller supplies the color element itself and may put
// another element there instead.
inline std::string Effect( const std::string& id, const std::string& diffuse )
{
    return "<effect id=\"" + id + "\"><profile_COMMON><technique sid=\"common\"><lambert><diffuse>" +
           diffuse + "</diffuse></lambert></technique></profile_COMMON></effect>";
}

// Takes the bare effect id and adds the "#"; Node and Binding, in contrast, expect it in their
// arguments.
inline std::string Material( const std::string& id, const std::string& effect )
{
    return "<material id=\"" + id + "\"><instance_effect url=\"#" + effect + "\"/></material>";
}

// A node instancing url with the bindings (symbol, target) and an optional matrix element.
inline std::string Node( const std::string& name, const std::string& url, const std::string& bindings = "",
                         const std::string& matrix = "", const std::string& children = "" )
{
    // Without a url the node gets no geometry instance at all, and any bindings passed are
    // ignored.
    std::string instance;
    if ( !url.empty() )
        instance = "<instance_geometry url=\"" + url + "\"><bind_material><technique_common>" + bindings +
                   "</technique_common></bind_material></instance_geometry>";
    // The id differs from the name, so a test can tell which of the two the importer reports.
    // children takes further Node strings for a hierarchy.
    return "<node id=\"" + name + "-id\" name=\"" + name + "\">" + matrix + instance + children + "</node>";
}

inline std::string Binding( const std::string& symbol, const std::string& target )
{
    return "<instance_material symbol=\"" + symbol + "\" target=\"" + target + "\"/>";
}

// The sixteen values are in row order, so a translation sits in the 4th, 8th and 12th.
inline std::string Matrix( const std::string& values, const std::string& sid = "transform" )
{
    return "<matrix sid=\"" + sid + "\">" + values + "</matrix>";
}

// Red 30/255: palette index 2.
inline const std::string kRed = "0.117647 0 0 1";
inline const std::string kBlue = "0 0 1 1";

// Corners (0, 0, 0), (1, 0, 0), (1, 1, 0) and (0, 1, 0): a unit square at z 0.
inline const std::string kQuadPositions = Source( "quad-pos", "0 0 0 1 0 0 1 1 0 0 1 0", 12, 3 );
inline const std::string kQuadVertices =
    "<vertices id=\"quad-v\"><input semantic=\"POSITION\" source=\"#quad-pos\"/></vertices>";
// Both triangles use the diagonal from corner 0 to corner 2. The symbol m must match the one given
// to Binding.
inline const std::string kQuadTriangles = "<triangles count=\"2\" material=\"m\"><input semantic=\"VERTEX\" "
                                          "source=\"#quad-v\" offset=\"0\"/><p>0 1 2 0 2 3</p></triangles>";

struct Document
{
    std::string effects =
        Effect( "red", "<color>" + kRed + "</color>" ) + Effect( "blue", "<color>" + kBlue + "</color>" );
    std::string materials = Material( "red-m", "red" ) + Material( "blue-m", "blue" );
    std::string geometries = "<geometry id=\"quad\" name=\"Quad\"><mesh>" + kQuadPositions + kQuadVertices +
                             kQuadTriangles + "</mesh></geometry>";
    std::string nodes = Node( "n", "#quad", Binding( "m", "#red-m" ) );

    // Replaces the quad mesh's body.
    Document& mesh( const std::string& body )
    {
        // Overwrites the whole geometry library, including anything appended earlier. The id stays
        // quad, so the default node still finds it.
        geometries = "<geometry id=\"quad\"><mesh>" + body + "</mesh></geometry>";
        return *this;
    }

    std::string text() const
    {
        // The visual scene's id and the url that instances it are both fixed here; they must
        // change together.
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA version=\"1.4.1\">"
               "<asset><up_axis>Y_UP</up_axis></asset><library_effects>" +
               effects + "</library_effects><library_materials>" + materials +
               "</library_materials><library_geometries>" + geometries +
               "</library_geometries><library_visual_scenes><visual_scene id=\"scene\">" + nodes +
               "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#scene\"/></scene>"
               "</COLLADA>\n";
    }
};

} // namespace collada_test
