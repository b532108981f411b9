// The SVG importer's document reading: the svg element, its layer groups, their primitives in
// the fixed order polygon, rect, polyline, line, and the pivot groups.

#include "display/SvgImporter.h"

#include "core/framework/LoadFailure.h"
#include "core/framework/NimbusIoFile.h"

#include <tinyxml.h>

#include <algorithm>

namespace lumo2d
{

namespace
{

// The id with the letters A to Z lowered.
std::string LowerCase( std::string text )
{
    // Bytes outside A to Z pass unchanged, so the result does not depend on the locale and UTF-8
    // sequences survive.
    for ( char& c : text )
        if ( c >= 'A' && c <= 'Z' )
            c = char( c - 'A' + 'a' );
    return text;
}

// Calls read with each child element of parent named name, in document order, stopping at the
// first it refuses; false then.
template <class Read> bool EachChild( const TiXmlElement& parent, const char* name, Read read )
{
    // Having no matching child counts as success, so an absent kind of element is no error. Only
    // direct children are visited; GetLayer reaches deeper ones by recursion.
    for ( const TiXmlElement* child = parent.FirstChildElement( name ); child != nullptr;
          child = child->NextSiblingElement( name ) )
        if ( !read( *child ) )
            return false;
    return true;
}

// Each primitive reader appends the shape read from one element to the layer, or answers the
// message (formatted with the layer id) of what it could not find.
template <class Shape>
const char* ReadPointList( const TiXmlElement& element, std::vector<Shape>& shapes, const char* fillMessage,
                           const char* pointsMessage )
{
    // The shape is appended only once both attributes have been read, so a refused element leaves
    // the list as it was. A points attribute that is present but blank passes and gives a shape
    // without points.
    Shape shape;
    if ( !SvgImporter::GetColor( element, "fill", shape.m_color ) )
        return fillMessage;
    if ( !SvgImporter::GetV2( element.Attribute( "points" ), shape.m_points ) )
        return pointsMessage;
    shapes.push_back( std::move( shape ) );
    return nullptr;
}

const char* ReadPolygon( const TiXmlElement& element, SvgLayer& layer )
{
    return ReadPointList( element, layer.m_polygons, "SvgImporter: Can not find polygon.fill: %s!\n",
                          "SvgImporter: Can not find polygon.points: %s!\n" );
}

// A polyline takes its colour from fill, as a polygon does, and is refused without it.
const char* ReadPolyline( const TiXmlElement& element, SvgLayer& layer )
{
    return ReadPointList( element, layer.m_lines, "SvgImporter: Can not find polyline.fill: %s!\n",
                          "SvgImporter: Can not find polyline.points: %s!\n" );
}

// x and y default to 0; the corners run (x, y), (x + width, y), (x + width, y + height),
// (x, y + height).
const char* ReadRect( const TiXmlElement& element, SvgLayer& layer )
{
    // A rectangle is stored as an ordinary four-point polygon, so later steps need no case for it.
    // With x 10, y 20, width 30 and height 5 the corners are (10, 20), (40, 20), (40, 25) and (10,
    // 25).
    SvgPolygon polygon;
    if ( !SvgImporter::GetColor( element, "fill", polygon.m_color ) )
        return "SvgImporter: Can not find polygon.fill: %s!\n";
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // The results can be ignored because GetV1 leaves its output alone on failure, which keeps the
    // 0 set above.
    SvgImporter::GetV1( element, "x", x );
    SvgImporter::GetV1( element, "y", y );
    if ( !SvgImporter::GetV1( element, "width", width ) || !SvgImporter::GetV1( element, "height", height ) )
        return "SvgImporter: Can not find rect.width/height: %s!\n";
    polygon.m_points = { { x, y }, { x + width, y }, { x + width, y + height }, { x, y + height } };
    layer.m_polygons.push_back( std::move( polygon ) );
    return nullptr;
}

const char* ReadLine( const TiXmlElement& element, SvgLayer& layer )
{
    SvgLine line;
    if ( !SvgImporter::GetColor( element, "fill", line.m_color ) )
        return "SvgImporter: Can not find line.fill: %s!\n";
    // Unlike x and y of a rect, the end points have no defaults: the line is refused when one of
    // the four numbers is missing.
    math::v2 from{};
    math::v2 to{};
    if ( !SvgImporter::GetV1( element, "x1", from.x ) || !SvgImporter::GetV1( element, "y1", from.y ) ||
         !SvgImporter::GetV1( element, "x2", to.x ) || !SvgImporter::GetV1( element, "y2", to.y ) )
        return "SvgImporter: Can not find line.x1/y1/x2/y2: %s!\n";
    line.m_points = { from, to };
    layer.m_lines.push_back( std::move( line ) );
    return nullptr;
}

// Primitives are read kind by kind in this order, whatever the order of the file.
const struct PrimitiveReader
{
    const char* element;
    // Answers null on success, else a printf format that must hold exactly one %s, since
    // GetPrimitives passes it to LogError with just the layer id.
    const char* ( *read )( const TiXmlElement& element, SvgLayer& layer );
} kPrimitiveReaders[] = {
    { "polygon", ReadPolygon },
    { "rect", ReadRect },
    { "polyline", ReadPolyline },
    { "line", ReadLine },
};

} // namespace

// Shared end of LoadFile and LoadText: logs their common message on failure and hands the outcome
// through.
bool SvgImporter::LoadResult( bool loaded )
{
    if ( !loaded )
        LogError( "SvgImporter: Can not load file.\n" );
    return loaded;
}

bool SvgImporter::LoadFile( const char* path )
{
    if ( LoadResult( m_document.LoadFile( path ) ) )
        return true;
    // Only a failed load gets here. The specific fault, if one is found, is logged after the
    // general message; the result is false either way.
    const std::string dataPath = nimbus_io::DataPathOf( path );
    if ( const char* fault = framework::WholeFileFault( dataPath, nullptr ) )
        LogError( "SvgImporter: %s %s.\n", dataPath.c_str(), fault );
    return false;
}

bool SvgImporter::LoadText( const char* text )
{
    // The null test comes first, so null text never reaches the document and is reported as a
    // failed load.
    return LoadResult( text != nullptr && m_document.LoadText( text ) );
}

bool SvgImporter::GetObject( SvgObject& object, const char* layerName )
{
    // Null unless a load has succeeded, so LoadFile or LoadText must come before this call.
    const TiXmlDocument* document = m_document.getDocument();
    if ( document == nullptr )
    {
        LogError( "SvgImporter: File not opened!\n" );
        return false;
    }
    const TiXmlElement* svg = document->FirstChildElement( "svg" );
    if ( svg == nullptr )
    {
        LogError( "SvgImporter: <svg> tag not found!\n" );
        return false;
    }
    float version = 0.0f;
    if ( !GetV1( *svg, "version", version ) )
    {
        LogError( "SvgImporter: Can not find svg.version!\n" );
        return false;
    }
    // Only a lower bound is tested, so later versions such as 2.0 pass as well.
    if ( !( version >= kMinVersion ) ) // a NaN version fails too
    {
        LogError( "SvgImporter: Wrong svg version: %f != 1.1\n", double( version ) );
        return false;
    }
    // The result is ignored: without an svg id, object.m_id keeps the value the caller passed in.
    // A top-level group without an id, by contrast, fails the read below.
    GetStringTranslate( svg->Attribute( "id" ), object.m_id );
    // A reused object would otherwise keep the layers of its earlier read.
    object.m_layers.clear();

    const bool read = EachChild( *svg, "g",
                                 [&]( const TiXmlElement& group )
                                 {
                                     std::string id;
                                     // The id is required before the name filter applies, so one
                                     // top-level group without an id fails the read even when a
                                     // different layer was asked for.
                                     if ( !GetStringTranslate( group.Attribute( "id" ), id ) )
                                     {
                                         LogError( "SvgImporter: g.id not found!\n" );
                                         return false;
                                     }
                                     // True here means skip and go on. A name that matches no
                                     // group therefore gives success with no layers, and several
                                     // groups sharing the name are all read.
                                     if ( layerName != nullptr && id != layerName )
                                         return true;
                                     // The layer joins the object before its contents are read,
                                     // which is why a failure can leave a partly filled one
                                     // behind. GetLayer appends no layers, so the reference to
                                     // back() stays valid throughout.
                                     object.m_layers.emplace_back();
                                     object.m_layers.back().m_id = id;
                                     return GetLayer( group, object.m_layers.back(), id );
                                 } );
    if ( !read )
        return false;

    // The box starts from the first polygon point found, not from (0, 0): points with x from 5 to
    // 9 give a minimum of 5.
    bool boxed = false;
    for ( SvgLayer& layer : object.m_layers )
    {
        // The move waits until the layer is complete, because a nested group can set the pivot
        // after points were stored. With pivot (10, 20) the point (15, 20) becomes (5, 0), and the
        // box below is taken from such moved points.
        layer.Translate( { -layer.m_pivot.x, -layer.m_pivot.y } );
        layer.m_pivot = { 0.0f, 0.0f };
        for ( const SvgPolygon& polygon : layer.m_polygons )
            for ( const math::v2& point : polygon.m_points )
            {
                if ( !boxed )
                    object.m_boundsMin = object.m_boundsMax = point;
                boxed = true;
                object.m_boundsMin = { std::min( object.m_boundsMin.x, point.x ),
                                       std::min( object.m_boundsMin.y, point.y ) };
                object.m_boundsMax = { std::max( object.m_boundsMax.x, point.x ),
                                       std::max( object.m_boundsMax.y, point.y ) };
            }
    }
    return true;
}

// Nested groups are read by recursion: the document loader refuses elements nested deeper than
// TinyXMLDocWrapper::kMaxNesting, which bounds its depth.
bool SvgImporter::GetLayer( const TiXmlElement& group, SvgLayer& layer, const std::string& layerId )
{
    // The group's own primitives are stored before those of its nested groups, all in the same
    // layer. A failure in a nested group is logged by the call that met it; the outer calls only
    // pass false on.
    if ( !GetPrimitives( group, layer ) )
    {
        LogError( "SvgImporter: Error reading primitives in: %s!\n", layerId.c_str() );
        return false;
    }
    return EachChild( group, "g",
                      [&]( const TiXmlElement& child )
                      {
                          std::string id;
                          // A nested group needs no id. One named pivot, in whatever letter case,
                          // supplies only its pivot: its primitives and inner groups are not read.
                          if ( GetStringTranslate( child.Attribute( "id" ), id ) &&
                               LowerCase( id ) == "pivot" )
                          {
                              // A pivot that does not parse is logged but does not fail the layer.
                              // When several pivot groups give a point, the last one read wins.
                              GetPivot( child, layer );
                              return true;
                          }
                          return GetLayer( child, layer, layerId );
                      } );
}

bool SvgImporter::GetPrimitives( const TiXmlElement& group, SvgLayer& layer )
{
    // Each row makes its own pass over the children, so a rect written before a polygon still
    // lands after it in m_polygons. The depth that AddLayer assigns follows this stored order.
    for ( const PrimitiveReader& reader : kPrimitiveReaders )
    {
        const bool read = EachChild( group, reader.element,
                                     [&]( const TiXmlElement& element )
                                     {
                                         const char* missing = reader.read( element, layer );
                                         if ( missing != nullptr )
                                             LogError( missing, layer.m_id.c_str() );
                                         return missing == nullptr;
                                     } );
        if ( !read )
            return false;
    }
    return true;
}

void SvgImporter::GetPivot( const TiXmlElement& group, SvgLayer& layer )
{
    for ( const TiXmlElement* path = group.FirstChildElement( "path" ); path != nullptr;
          path = path->NextSiblingElement( "path" ) )
    {
        const char* description = path->Attribute( "d" );
        if ( description == nullptr )
            continue;
        // One leading command letter is stepped over so that GetV2 sees plain pairs: "M 10,20
        // 30,40" gives the pivot (10, 20). The remaining tokens must all be pairs, though only the
        // first is used.
        if ( *description == 'M' || *description == 'c' )
            ++description;
        std::vector<math::v2> points;
        if ( !GetV2( description, points ) )
            LogError( "SvgImporter: Can not parse path.d: %s!\n", layer.m_id.c_str() );
        else if ( !points.empty() )
            layer.m_pivot = points.front();
        // The first path with a d attribute decides, parsed or not; later paths are not tried.
        // Without a point the layer keeps the pivot it had.
        return;
    }
}

} // namespace lumo2d
