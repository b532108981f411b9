/*
 * Gives scripts one function that loads a COLLADA file and returns an array with one table per
 * node. Arguments are checked first, then a temporary importer reads the file, and each node
 * becomes a spline, a mesh or a locator table with its name, position and axes. Meshes pass
 * through a flat vertex list into the vertex array preset that palette and texture coordinates
 * call for, once for the triangles and once for their silhouette. New script objects are attached
 * to a reachable parent before they are filled, so that garbage collection cannot take them.
 */
#include "display/ColladaImporterBinding.h"

#include "core/framework/LoadFailure.h"
#include "core/framework/NimbusIoFile.h"
#include "display/BufferedVertexCommandListBuilder.h"
#include "display/ColladaImporter.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/VramManagerBinding.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/support/ScriptArgs.h"

#include <climits>

namespace lumo2d
{

namespace
{

namespace records = n_buffered_vertex_array_internal;
using Vertex = ColladaTriangle::Vertex;
using ArrayHandle = common::StrongHandle<NBufferedVertexArray>;

// Bits of the optional last script argument, combined by adding: 5 asks for untextured arrays with
// the world matrix applied.
enum GetObjectsFlags
{
    kUntextured = 1,
    kAscending = 2,
    kTransform = 4,
};

// What every array of one call shares.
struct ArraySetup
{
    int n;
    common::StrongHandle<zon::VramManager> vram;
    bool palette;
    // The script's x, y and z with w 1, so without a palette the w of a position passes through
    // unchanged.
    math::v4 scale;

    // x and y scaled, z kept, w the palette index of the colour or the scaled w.
    math::v4 position( const Vertex& vertex ) const
    {
        // With a palette the w slot carries the colour: red 0.2 gives 5.1 - 0.5 = 4.6, so index 4
        // and w 4.0. z stays unscaled because for sorted triangles it holds the layer depth, whose
        // small steps a scale would change.
        const float w = palette ? float( BufferedVertexCommandListBuilder::paletteIndex( vertex.colour.x ) )
                                : vertex.position.w * scale.w;
        return { vertex.position.x * scale.x, vertex.position.y * scale.y, vertex.position.z, w };
    }
};

template <class Array, class MakeRecord>
ArrayHandle Fill( const std::vector<Vertex>& vertices, const ArraySetup& setup, MakeRecord makeRecord )
{
    // Room for exactly one record per vertex, all pushed between begin and end. The cast to int
    // relies on the size check in MakeArray.
    common::StrongHandle<Array> array(
        new Array( setup.n, int( vertices.size() ), setup.vram, zon::USAGE_STATIC ) );
    array->begin();
    for ( const Vertex& vertex : vertices )
        array->pushBack( makeRecord( vertex ) );
    array->end();
    return array;
}

// An array of the vertices in the preset the palette and texture coordinates ask for; null
// for no vertices.
ArrayHandle MakeArray( const std::vector<Vertex>& vertices, bool textured, const ArraySetup& setup )
{
    if ( vertices.empty() || vertices.size() > size_t( INT_MAX ) )
        return nullptr;
    // The four combinations are tested from the most specific down, so each later test can count
    // on the earlier ones having failed. The palette presets have no colour field, since the index
    // in w replaces it.
    if ( textured && setup.palette )
        return Fill<NBufferedVertexArray_POSITION_4F_TEXCOORD0_4F>(
            vertices, setup,
            [&]( const Vertex& v ) {
                return records::DATA_POSITION_4F_TEXCOORD0_4F{ setup.position( v ), v.texcoord };
            } );
    if ( textured )
        return Fill<NBufferedVertexArray_POSITION_4F_COLOR_4H_TEXCOORD0_4F>(
            vertices, setup,
            [&]( const Vertex& v )
            {
                return records::DATA_POSITION_4F_COLOR_4H_TEXCOORD0_4F{ setup.position( v ),
                                                                        zon::halfv4( v.colour ), v.texcoord };
            } );
    if ( setup.palette )
        return Fill<NBufferedVertexArray_POSITION_4F>(
            vertices, setup,
            [&]( const Vertex& v ) { return records::DATA_POSITION_4F{ setup.position( v ) }; } );
    return Fill<NBufferedVertexArray_POSITION_4F_COLOR_4H>(
        vertices, setup,
        [&]( const Vertex& v ) {
            return records::DATA_POSITION_4F_COLOR_4H{ setup.position( v ), zon::halfv4( v.colour ) };
        } );
}

ArrayHandle TriangleArray( const std::vector<ColladaTriangle>& triangles, bool textured,
                           const ArraySetup& setup )
{
    // Three vertices per triangle in the given order, with no sharing between neighbours, so each
    // corner keeps its own colour and the layer order survives.
    std::vector<Vertex> vertices;
    vertices.reserve( 3 * triangles.size() );
    for ( const ColladaTriangle& triangle : triangles )
        vertices.insert( vertices.end(), std::begin( triangle.v ), std::end( triangle.v ) );
    return MakeArray( vertices, textured, setup );
}

ArrayHandle LineArray( const std::vector<ColladaLine>& lines, const ArraySetup& setup )
{
    std::vector<Vertex> vertices;
    vertices.reserve( 2 * lines.size() );
    for ( const ColladaLine& line : lines )
    {
        // A line has one colour for both ends and no texture coordinates, so the other fields stay
        // zero and the array is built as untextured.
        vertices.push_back( { line.a, {}, line.colour, {} } );
        vertices.push_back( { line.b, {}, line.colour, {} } );
    }
    return MakeArray( vertices, false, setup );
}

// Unlike ArraySetup::position this scales z as well, as it serves points and axes rather than
// layered vertices.
gmVariable Vector3( const math::v4& v, const math::v4& scale )
{
    gmVariable value;
    value.SetVector( v.x * scale.x, v.y * scale.y, v.z * scale.z );
    return value;
}

// A new script array of count items set into table under key; null after logging when it
// would be too long.
gmUserArray* NewArrayIn( gmThread* thread, gmTableObject* table, const char* key, size_t count )
{
    gmMachine* machine = thread->GetMachine();
    // The count is compared as size_t before the cast, so a huge list cannot wrap into a small or
    // negative int.
    gmUserArray* array =
        count <= size_t( GM_USER_ARRAY_MAX_COUNT ) ? gmUserArray_Create( machine, int( count ) ) : nullptr;
    if ( array == nullptr )
    {
        LogCallError( thread, "%zu items exceed the longest array", count );
        return nullptr;
    }
    gmVariable value;
    value.SetUser( machine->AllocUserObject( array, GM_ARRAY ) );
    table->Set( machine, key, value );
    return array;
}

// Fills the node's table; false after logging when a list is too long for a script array.
bool FillNodeTable( gmThread* thread, gmTableObject* table, const ColladaImporter& importer,
                    const ColladaNode& node, const char* file, const ArraySetup& setup, int flags )
{
    gmMachine* machine = thread->GetMachine();
    const math::v4 scale{ setup.scale.x, setup.scale.y, setup.scale.z, 1.0f };
    table->Set( machine, "name", gmVariable( machine->AllocStringObject( node.m_name.c_str() ) ) );
    // A spline wins over a mesh when a node has both.
    if ( node.m_spline )
    {
        const std::vector<math::v4>& points = node.m_spline->m_points;
        gmUserArray* list = NewArrayIn( thread, table, "point_list", points.size() );
        if ( list == nullptr )
            return false;
        // Spline points are put through the world matrix whatever kTransform says; that flag
        // concerns meshes only.
        for ( size_t i = 0; i < points.size(); ++i )
            list->Set( machine, int( i ), Vector3( node.m_world * points[i], scale ) );
        table->Set( machine, "type", gmVariable( machine->AllocStringObject( "SPLINE" ) ) );
    }
    else if ( node.m_mesh )
    {
        table->Set( machine, "type", gmVariable( machine->AllocStringObject( "MESH" ) ) );
        std::vector<ColladaTriangle> triangles;
        ColladaImporter::EFormatFlags format = ColladaImporter::kFormatPlain;
        // A failure here is logged but does not stop the node: the arrays below are made from the
        // triangles appended so far. With none, both handles are null.
        if ( !importer.GetSimpleTrinagleList( node, triangles, format, true, ( flags & kTransform ) != 0,
                                              ( flags & kAscending ) != 0 ) )
            machine->GetLog().LogEntry(
                "Collada.GetObjects: %s: node \"%s\" uses a material that is not bound; "
                "only the triangles before it are kept",
                file, node.m_name.c_str() );
        // The file decides whether coordinates exist, and the flag can only drop them.
        const bool textured = format == ColladaImporter::kFormatTexcoord && ( flags & kUntextured ) == 0;
        table->Set( machine, "vertex_array",
                    gmVar_strongwrapper( machine, TriangleArray( triangles, textured, setup ) ) );
        std::vector<ColladaLine> lines;
        // Works on the triangles after sorting and any transform, so the outline lies in the same
        // space and depths as the mesh.
        ColladaImporter::CalcSilhouette( triangles, lines );
        table->Set( machine, "silhouette", gmVar_strongwrapper( machine, LineArray( lines, setup ) ) );
    }
    else
        table->Set( machine, "type", gmVariable( machine->AllocStringObject( "LOCATOR" ) ) );
    // Columns 0 to 2 are the axes and column 3 the translation, given for every kind of node. With
    // kTransform the mesh vertices already include this placement. The axes are scaled too, so a
    // unit x axis with scale x 2 comes out with length 2.
    const math::matrix& m = node.m_world;
    table->Set( machine, "pos", Vector3( m.column( 3 ), scale ) );
    table->Set( machine, "x_axis", Vector3( m.column( 0 ), scale ) );
    table->Set( machine, "y_axis", Vector3( m.column( 1 ), scale ) );
    table->Set( machine, "z_axis", Vector3( m.column( 2 ), scale ) );
    return true;
}

// Collada.GetObjects( file, n, vram, palette, scale [, flags] )
int gmfGetObjects( gmThread* thread )
{
    SCRIPT_ARGS;
    zon::VramManager* vram = args.object<zon::VramManager>( 2, "a_vram", "zon::VramManager" );
    if ( vram == nullptr )
        return GM_EXCEPTION;
    const char* file = nullptr;
    int n = 0;
    math::v3 scale{};
    if ( !args.string( 0, "a_file", file ) || !args.integer( 1, "a_n", n ) ||
         !args.vector3( 4, "a_scale", scale ) )
        return GM_EXCEPTION;
    const ArraySetup setup{ n,
                            common::StrongHandle<zon::VramManager>( vram ),
                            args.flag( 3 ),
                            { scale.x, scale.y, scale.z, 1.0f } };
    // Without the argument, meshes keep their texture coordinates, stay in local space and get
    // descending layer depths.
    const int flags = args.optInteger( 5, 0 );

    ColladaImporter importer;
    // A file that cannot be read is not a script error: the call succeeds without pushing a
    // result, as it does for a scene without nodes.
    if ( !importer.LoadFile( file, ColladaImporter::kFlip ) )
    {
        framework::ReportLargerThanWholeFileLimit( "Collada file", file, nimbus_io::DataPathOf( file ) );
        return GM_OK;
    }
    if ( importer.getNodes().empty() )
        return GM_OK;
    gmMachine* machine = thread->GetMachine();
    const std::vector<common::StrongHandle<ColladaNode>>& nodes = importer.getNodes();
    gmUserArray* result = nodes.size() <= size_t( GM_USER_ARRAY_MAX_COUNT )
                              ? gmUserArray_Create( machine, int( nodes.size() ) )
                              : nullptr;
    if ( result == nullptr )
    {
        LogCallError( thread, "%s: %zu nodes exceed the longest array", file, nodes.size() );
        return GM_EXCEPTION;
    }
    // On the stack first, so that every table made below is reachable while it is filled.
    thread->PushNewUser( result, GM_ARRAY );
    // Entries keep the importer's order, children before their parent. Each table goes into the
    // result before it is filled.
    for ( size_t i = 0; i < nodes.size(); ++i )
    {
        gmTableObject* table = machine->AllocTableObject();
        result->Set( machine, int( i ), gmVariable( table ) );
        if ( !FillNodeTable( thread, table, importer, *nodes[i], file, setup, flags ) )
            return GM_EXCEPTION;
    }
    return GM_OK;
}

} // namespace

void RegisterColladaImporter( gmMachine& machine )
{
    // The 1 below is the length of this table and has to grow with it.
    static const gmFunctionEntry s_functions[] = { { "GetObjects", gmfGetObjects, nullptr } };
    machine.RegisterLibrary( s_functions, 1, "Collada", false );
}

} // namespace lumo2d
