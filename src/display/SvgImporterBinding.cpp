/*
 * Gives scripts two ways to read an SVG file: as nested tables of colours and points, or as vertex
 * arrays built layer by layer. Each call uses its own importer and object, so nothing is kept
 * between calls. Collection is held off while results are made, because new tables, strings and
 * arrays are at first known only to C++ locals. LoadPolygons passes the importer's messages on to
 * the script, whereas LoadVertices answers a failed read with null alone.
 */
#include "display/SvgImporterBinding.h"

#include "display/BufferedVertexCommandListBuilder.h"
#include "display/SvgImporter.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/VramManagerBinding.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

namespace lumo2d
{

namespace
{

// Holds collection off while a result is made, so that objects made before they are linked
// into it survive.
class CollectionPause
{
public:
    // EnableGC answers the former setting, which the destructor puts back on every return path. A
    // pause inside another therefore leaves collection off until the outer one ends.
    explicit CollectionPause( gmMachine& machine )
        : m_machine( machine ), m_collecting( machine.EnableGC( false ) )
    {
    }
    ~CollectionPause() { m_machine.EnableGC( m_collecting ); }
    // A copy's destructor would set collection a second time, so copying is ruled out.
    CollectionPause( const CollectionPause& ) = delete;
    CollectionPause& operator=( const CollectionPause& ) = delete;

private:
    gmMachine& m_machine;
    bool m_collecting; // collection was enabled before
};

gmVariable NewString( gmMachine& machine, const std::string& text )
{
    return gmVariable( machine.AllocStringObject( text.c_str(), int( text.size() ) ) );
}

// A script array of count nulls held by value; null, leaving value, above the longest array.
gmUserArray* NewArray( gmMachine& machine, size_t count, gmVariable& value )
{
    // The count is compared as size_t before the cast, so a huge size cannot wrap into a small or
    // negative int.
    gmUserArray* array =
        count <= size_t( GM_USER_ARRAY_MAX_COUNT ) ? gmUserArray_Create( &machine, int( count ) ) : nullptr;
    if ( array != nullptr )
        value.SetUser( machine.AllocUserObject( array, GM_ARRAY ) );
    return array;
}

// Sets key to an array of one table per item, made by makeTable, unless items is empty.
template <class Item, class MakeTable>
void SetTableArray( gmMachine& machine, gmTableObject& table, const char* key, const std::vector<Item>& items,
                    MakeTable makeTable )
{
    // The key stays unset for an empty list, and also below when the array cannot be made, so
    // scripts must test it for null before indexing.
    if ( items.empty() )
        return;
    gmVariable value;
    gmUserArray* array = NewArray( machine, items.size(), value );
    if ( array == nullptr )
        return;
    for ( size_t i = 0; i < items.size(); ++i )
        array->Set( &machine, int( i ), gmVariable( makeTable( items[i] ) ) );
    // Only here does the array become reachable from the table; until then the caller's
    // CollectionPause keeps it and its items alive.
    table.Set( &machine, key, value );
}

gmTableObject* ShapeTable( gmMachine& machine, const SvgShape& shape )
{
    gmTableObject* table = machine.AllocTableObject();
    gmVariable color;
    color.SetUser(
        gmVector4Alloc( &machine, shape.m_color.x, shape.m_color.y, shape.m_color.z, shape.m_color.w ) );
    table->Set( &machine, "color", color );
    gmVariable value;
    // A shape without points, such as one read from a blank points attribute, gets its colour but
    // no "point_array".
    gmUserArray* array = shape.m_points.empty() ? nullptr : NewArray( machine, shape.m_points.size(), value );
    if ( array != nullptr )
    {
        // The script value has three components, so z is filled with 0.
        for ( size_t i = 0; i < shape.m_points.size(); ++i )
            array->Set( &machine, int( i ), gmVariable( shape.m_points[i].x, shape.m_points[i].y, 0.0f ) );
        table->Set( &machine, "point_array", value );
    }
    return table;
}

gmTableObject* LayerTable( gmMachine& machine, const SvgLayer& layer )
{
    gmTableObject* table = machine.AllocTableObject();
    table->Set( &machine, "id", NewString( machine, layer.m_id ) );
    // Polygons and lines both convert to their base SvgShape, so one maker serves both arrays.
    const auto shape = [&]( const SvgShape& item ) { return ShapeTable( machine, item ); };
    SetTableArray( machine, *table, "polygon_array", layer.m_polygons, shape );
    SetTableArray( machine, *table, "line_array", layer.m_lines, shape );
    return table;
}

gmTableObject* ObjectTable( gmMachine& machine, const SvgObject& object )
{
    gmTableObject* table = machine.AllocTableObject();
    table->Set( &machine, "id", NewString( machine, object.m_id ) );
    SetTableArray( machine, *table, "layer_array", object.m_layers,
                   [&]( const SvgLayer& layer ) { return LayerTable( machine, layer ); } );
    return table;
}

// Svg.LoadPolygons( file )
int gmfSvgLoadPolygons( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* file = nullptr;
    if ( !args.string( 0, "a_file", file ) )
        return GM_EXCEPTION;
    gmMachine& machine = *thread->GetMachine();
    // This must precede the first allocation: the result is pushed only at the end, and the tables
    // nested in it are linked step by step.
    const CollectionPause pause( machine );
    gmTableObject* result = machine.AllocTableObject();
    SvgImporter importer;
    SvgObject object;
    // After a failed read "object" stays unset, even though layers read before the failure are
    // still in the C++ object.
    if ( importer.LoadFile( file ) && importer.GetObject( object, nullptr ) )
        result->Set( &machine, "object", gmVariable( ObjectTable( machine, object ) ) );
    // Tested apart from success, because a good read can leave messages too, for instance about a
    // pivot path that does not parse.
    if ( !importer.getErrors().empty() )
        result->Set( &machine, "errors", NewString( machine, importer.getErrors() ) );
    thread->PushTable( result );
    return GM_OK;
}

// The table of one layer: its triangles as "vertex_array" and its outlines as "silhouette";
// null when the layer yields no triangle.
gmTableObject* LayerVertices( gmMachine& machine, const SvgObject& object, int layerIndex, int arrayArgument,
                              const common::StrongHandle<zon::VramManager>& vram, bool palette )
{
    using Builder = BufferedVertexCommandListBuilder;
    const int paletteFlag = palette ? Builder::BUILD_PALETTE : 0;
    const common::StrongHandle<Builder> builder = object.CreateVertexArrayBuilder( layerIndex );
    // Triangles decide whether the layer gets a table at all. A layer holding only lines gives
    // null, since the builder is fed polygons alone.
    if ( builder->build( arrayArgument, vram, Builder::BUILD_TRIANGLES | paletteFlag ) <= 0 )
        return nullptr;
    gmTableObject* table = machine.AllocTableObject();
    // The triangles are wrapped before the second build, because both results are taken from the
    // same m_vertexArray member.
    table->Set( &machine, "vertex_array", gmVar_strongwrapper( &machine, builder->m_vertexArray ) );
    if ( builder->build( arrayArgument, vram, Builder::BUILD_EDGES | paletteFlag ) > 0 )
        table->Set( &machine, "silhouette", gmVar_strongwrapper( &machine, builder->m_vertexArray ) );
    return table;
}

// Svg.LoadVertices( file, layer name, n, vram [, palette] )
int gmfSvgLoadVertices( gmThread* thread )
{
    SCRIPT_ARGS;
    zon::VramManager* vram = args.object<zon::VramManager>( 3, "a_vram", "zon::VramManager" );
    const char* file = nullptr;
    int arrayArgument = 0;
    if ( vram == nullptr || !args.string( 0, "a_file", file ) || !args.integer( 2, "a_n", arrayArgument ) )
        return GM_EXCEPTION;
    // An argument that is not a string, null included, selects all layers instead of raising the
    // exception.
    const char* layerName = thread->ParamType( 1 ) == GM_STRING ? thread->ParamString( 1 ) : nullptr;
    const bool palette = args.flag( 4 );

    SvgImporter importer;
    SvgObject object;
    if ( !importer.LoadFile( file ) || !importer.GetObject( object, layerName ) )
        return GM_OK;
    gmMachine& machine = *thread->GetMachine();
    const CollectionPause pause( machine );
    const common::StrongHandle<zon::VramManager> vramHandle( vram );
    // Layers without triangles are left out, so an array index is not a layer index: if the second
    // of three layers yields nothing, the tables sit at 0 and 1. Gathering them first gives the
    // exact array size.
    std::vector<gmTableObject*> tables;
    for ( int index = 0; index < int( object.m_layers.size() ); ++index )
        if ( gmTableObject* table =
                 LayerVertices( machine, object, index, arrayArgument, vramHandle, palette ) )
            tables.push_back( table );
    gmVariable result;
    gmUserArray* array = tables.empty() ? nullptr : NewArray( machine, tables.size(), result );
    if ( array == nullptr )
        return GM_OK;
    for ( size_t i = 0; i < tables.size(); ++i )
        array->Set( &machine, int( i ), gmVariable( tables[i] ) );
    thread->Push( result );
    return GM_OK;
}

} // namespace

void RegisterSvgImporter( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "LoadPolygons", gmfSvgLoadPolygons, nullptr },
        { "LoadVertices", gmfSvgLoadVertices, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Svg", false );
}

} // namespace lumo2d
