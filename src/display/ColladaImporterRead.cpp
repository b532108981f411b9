/*
 * Parses a COLLADA document with TinyXML and turns it into lookup tables and a flat list of nodes.
 * LoadFile and LoadText both end in ReadDocument, which reads effects, materials, geometries and
 * the scene in that order, because materials look up effects and nodes look up geometries or
 * splines. Table keys are ids with a leading "#", so a reference such as "#box" serves as the key
 * unchanged. Geometries and splines first collect their float sources, then keep pointers into
 * that table while they build triangles or points. A reader that returns false ends the load, and
 * ReadDocument then drops the document.
 */
#include "display/ColladaImporter.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <sstream>

namespace lumo2d
{

namespace
{

// Null in gives null out, so calls can be nested along a path of elements and one check at the end
// covers a step missing anywhere on it.
const TiXmlElement* FirstChild( const TiXmlElement* element, const char* name )
{
    return element != nullptr ? element->FirstChildElement( name ) : nullptr;
}

// The named attribute, or null when it is missing.
const char* Attribute( const TiXmlElement* element, const char* name )
{
    return element != nullptr ? element->Attribute( name ) : nullptr;
}

// Component 0 to 3 of the vector.
float& Component( math::v4& v, size_t index )
{
    switch ( index )
    {
    case 0:
        return v.x;
    case 1:
        return v.y;
    case 2:
        return v.z;
    default:
        return v.w;
    }
}

// False when the element or the attribute is missing or the text is no integer; value then keeps
// what the caller put there.
bool IntAttribute( const TiXmlElement* element, const char* name, int& value )
{
    return element != nullptr && element->QueryIntAttribute( name, &value ) == TIXML_SUCCESS;
}

// Appends the whitespace-separated values of the element's text, which must be its first child. A
// count of 0 or more reads that many and ignores the rest: count 2 on "1 2 3" gives 1 and 2. A
// negative count reads to the end. An element without text fails even for count 0, and values read
// before a failure stay in the vector.
template <class T> bool ReadValues( const TiXmlElement* element, int count, std::vector<T>& values )
{
    const TiXmlNode* child = element != nullptr ? element->FirstChild() : nullptr;
    const TiXmlText* text = child != nullptr ? child->ToText() : nullptr;
    if ( text == nullptr )
        return false;
    std::istringstream tokens( text->Value() );
    std::istringstream number;
    std::string token;
    for ( int read = 0; count < 0 || read < count; ++read )
    {
        // Running out of tokens is the normal end for a negative count and a failure for a fixed
        // one.
        if ( !( tokens >> token ) )
            return count < 0;
        // The previous token left the stream at its end; str() alone does not reset that state,
        // and the next read would fail.
        number.clear();
        number.str( token );
        T value{};
        // The whole token must be used up: "1.5" read as int stops at the dot and is refused
        // rather than taken as 1.
        if ( !( number >> value ) || number.peek() != std::char_traits<char>::eof() )
            return false;
        values.push_back( value );
    }
    return true;
}

// One source: count floats cut into vectors of stride components (1 to 4; the others 0). A
// count that is not a multiple of the stride is refused.
bool GetSource( const TiXmlElement* source, ColladaSources& sources )
{
    const char* id = Attribute( source, "id" );
    const TiXmlElement* floats = FirstChild( source, "float_array" );
    const TiXmlElement* accessor = FirstChild( FirstChild( source, "technique_common" ), "accessor" );
    int count = 0;
    int accessorCount = 0;
    int stride = 0;
    if ( id == nullptr || !IntAttribute( floats, "count", count ) ||
         !IntAttribute( accessor, "count", accessorCount ) || !IntAttribute( accessor, "stride", stride ) )
        return false;
    // The stride is tested before the modulo, so a stride of 0 never reaches the division.
    if ( count < 0 || stride < 1 || stride > 4 || count % stride != 0 )
        return false;
    std::vector<float> values;
    if ( !ColladaImporter::GetValues( floats, count, values ) )
        return false;
    // With 6 values and stride 3 there are 2 vectors, and value 4 goes to vector 4 / 3 = 1,
    // component 4 % 3 = 1, its y.
    std::vector<math::v4> vectors( values.size() / size_t( stride ), math::v4{ 0.0f, 0.0f, 0.0f, 0.0f } );
    for ( size_t i = 0; i < values.size(); ++i )
        Component( vectors[i / size_t( stride )], i % size_t( stride ) ) = values[i];
    // A second source with the same id replaces the vectors of the first.
    sources[std::string( "#" ) + id] = std::move( vectors );
    return true;
}

// Stops at the first source that is refused; an element without sources succeeds. It must run
// before any input is resolved, since inputs are looked up in this table.
bool GetSources( const TiXmlElement* element, ColladaSources& sources )
{
    for ( const TiXmlElement* source = FirstChild( element, "source" ); source != nullptr;
          source = source->NextSiblingElement( "source" ) )
    {
        if ( !GetSource( source, sources ) )
            return false;
    }
    return true;
}

// The source the input's "source" attribute names, or null.
const std::vector<math::v4>* InputSource( const TiXmlElement* input, const ColladaSources& sources )
{
    const char* key = Attribute( input, "source" );
    if ( key == nullptr )
        return nullptr;
    const auto found = sources.find( key );
    return found != sources.end() ? &found->second : nullptr;
}

// A null text equals nothing, so a missing attribute simply fails to match.
bool Is( const char* text, const char* expected )
{
    return text != nullptr && std::strcmp( text, expected ) == 0;
}

// Where an input of one semantic puts its source.
struct InputSlot
{
    const char* semantic;
    // Address of the caller's pointer. It is written only when an input has this semantic, so an
    // absent input leaves the pointer as it was and the caller must check for it.
    const std::vector<math::v4>** source;
};

// Points the slots at the sources the element's inputs name. False when the element is missing,
// or an input names a source not in the table or a semantic without a slot.
bool ReadInputs( const TiXmlElement* element, const ColladaSources& sources,
                 std::initializer_list<InputSlot> slots )
{
    if ( element == nullptr )
        return false;
    for ( const TiXmlElement* input = element->FirstChildElement( "input" ); input != nullptr;
          input = input->NextSiblingElement( "input" ) )
    {
        const char* semantic = Attribute( input, "semantic" );
        const std::vector<math::v4>* source = InputSource( input, sources );
        // An input without a semantic matches no slot and is refused below. When two inputs share
        // a semantic, the later one wins.
        const InputSlot* slot = std::find_if(
            slots.begin(), slots.end(), [&]( const InputSlot& s ) { return Is( semantic, s.semantic ); } );
        if ( source == nullptr || slot == slots.end() )
            return false;
        *slot->source = source;
    }
    return true;
}

// Takes the position by value, so the source table keeps the unflipped data; flipSign is 1 or -1.
math::v4 Flipped( math::v4 position, float flipSign )
{
    position.y *= flipSign;
    return position;
}

} // namespace

bool ColladaImporter::GetValues( const TiXmlElement* element, int count, std::vector<int>& values )
{
    return ReadValues( element, count, values );
}

bool ColladaImporter::GetValues( const TiXmlElement* element, int count, std::vector<float>& values )
{
    return ReadValues( element, count, values );
}

// [SECTION] Geometries, splines and meshes

bool ColladaGeometry::Process( const TiXmlElement* mesh, float flipSign )
{
    // The order matters: the vertices point into the sources, and the triangles need both.
    return GetSources( mesh, m_sources ) && GetVerticesInfo( mesh ) && GetPolygons( mesh, flipSign );
}

// Sets m_positions and m_normals to entries of m_sources. Missing normals are accepted here, and a
// missing position is only caught in GetTriangles, through its null position source.
bool ColladaGeometry::GetVerticesInfo( const TiXmlElement* mesh )
{
    return ReadInputs( FirstChild( mesh, "vertices" ), m_sources,
                       { { "POSITION", &m_positions }, { "NORMAL", &m_normals } } );
}

// Adds one group per triangles element, in file order. A mesh without such elements succeeds and
// has no groups.
bool ColladaGeometry::GetPolygons( const TiXmlElement* mesh, float flipSign )
{
    for ( const TiXmlElement* triangles = FirstChild( mesh, "triangles" ); triangles != nullptr;
          triangles = triangles->NextSiblingElement( "triangles" ) )
    {
        if ( !GetTriangles( triangles, flipSign ) )
            return false;
    }
    return true;
}

// The p element is a flat index list in which each vertex takes stride indices, one for each
// offset. With offsets 0, 1 and 2 the stride is 3, a triangle takes 9 indices, and the normal
// index of vertex 4 is at 4 * 3 + 1 = 13.
bool ColladaGeometry::GetTriangles( const TiXmlElement* triangles, float flipSign )
{
    // A source read at one offset of each vertex's index group.
    struct Slot
    {
        // Null means the triangles have no such input; the vertices then keep their default value
        // for it.
        const std::vector<math::v4>* source = nullptr;
        int offset = 0;
    };
    Slot position;
    Slot normal;
    Slot texcoord;
    // Wide enough for the largest int offset plus 1.
    int64_t stride = 0;
    for ( const TiXmlElement* input = triangles->FirstChildElement( "input" ); input != nullptr;
          input = input->NextSiblingElement( "input" ) )
    {
        int offset = 0;
        const char* semantic = Attribute( input, "semantic" );
        if ( !IntAttribute( input, "offset", offset ) || offset < 0 || semantic == nullptr ||
             Attribute( input, "source" ) == nullptr )
            return false;
        if ( Is( semantic, "VERTEX" ) )
        {
            // VERTEX stands for the mesh's vertices element, so one index selects both the
            // position and the normal. A separate NORMAL input writes the same slot, and the later
            // of the two inputs decides.
            position = { m_positions, offset };
            if ( m_normals != nullptr )
                normal = { m_normals, offset };
        }
        else if ( Is( semantic, "NORMAL" ) || Is( semantic, "TEXCOORD" ) )
        {
            const std::vector<math::v4>* source = InputSource( input, m_sources );
            if ( source == nullptr )
                return false;
            ( Is( semantic, "NORMAL" ) ? normal : texcoord ) = { source, offset };
        }
        // Inputs with other semantics count too, because their indices take up room in p and would
        // otherwise shift those of the following vertices.
        stride = std::max<int64_t>( stride, int64_t( offset ) + 1 );
    }
    int count = 0;
    std::vector<int> indices;
    // The count of -1 reads all of p. The position source is null when there is no VERTEX input or
    // the mesh named no POSITION.
    if ( !IntAttribute( triangles, "count", count ) || count < 0 ||
         !ColladaImporter::GetValues( FirstChild( triangles, "p" ), -1, indices ) ||
         position.source == nullptr )
        return false;
    // Every index position of the count triangles lies inside p.
    if ( uint64_t( count ) * uint64_t( stride ) > indices.size() / 3 )
        return false;
    const char* material = Attribute( triangles, "material" );
    common::StrongHandle<PrimitivesGroup> group( new PrimitivesGroup );
    group->m_material = material != nullptr ? material : "";
    group->m_flags = PrimitivesGroup::kTriangles;
    // A group without triangles carries only kTriangles. As the first group of a mesh it makes
    // GetSimpleTrinagleList report kFormatPlain.
    if ( count > 0 )
        group->m_flags |= PrimitivesGroup::kPositions |
                          ( normal.source != nullptr ? PrimitivesGroup::kNormals : 0 ) |
                          ( texcoord.source != nullptr ? PrimitivesGroup::kTexcoords : 0 );
    group->m_triangles.resize( size_t( count ) );
    // The vector at the slot's index of vertex k, or false when the index lies outside its source.
    auto read = [&]( const Slot& slot, size_t k, math::v4& value )
    {
        // In range because the offset is below the stride and k below 3 * count, which was checked
        // against the size of p. Only the index read here still needs checking.
        const int index = indices[k * size_t( stride ) + size_t( slot.offset )];
        if ( index < 0 || size_t( index ) >= slot.source->size() )
            return false;
        value = ( *slot.source )[size_t( index )];
        return true;
    };
    for ( size_t k = 0; k < 3 * size_t( count ); ++k )
    {
        // Vertex k = 7 is corner 1 of triangle 2.
        ColladaTriangle::Vertex& vertex = group->m_triangles[k / 3].v[k % 3];
        if ( !read( position, k, vertex.position ) ||
             ( normal.source != nullptr && !read( normal, k, vertex.normal ) ) ||
             ( texcoord.source != nullptr && !read( texcoord, k, vertex.texcoord ) ) )
            return false;
        vertex.position = Flipped( vertex.position, flipSign );
    }
    // Reached only when every vertex was read, so m_groups never holds a partly filled group.
    m_groups.push_back( std::move( group ) );
    return true;
}

// Needs the closed attribute, readable sources, a degree under extra/technique and the control
// vertices; if one is missing the spline is refused. The control positions are copied to m_points
// with their y flipped by flipSign.
bool ColladaSpline::Process( const TiXmlElement* spline, float flipSign )
{
    std::vector<int> degree;
    if ( !IntAttribute( spline, "closed", m_closed ) || !GetSources( spline, m_sources ) ||
         !ColladaImporter::GetValues(
             FirstChild( FirstChild( FirstChild( spline, "extra" ), "technique" ), "degree" ), 1, degree ) ||
         !GetControlVertices( spline ) )
        return false;
    m_degree = degree[0];
    // GetControlVertices has succeeded, so m_positions is not null here.
    for ( const math::v4& position : *m_positions )
        m_points.push_back( Flipped( position, flipSign ) );
    return true;
}

// Only POSITION is required. Without WEIGHTS or KNOTS their pointers stay as they were, so code
// that uses them has to check them first.
bool ColladaSpline::GetControlVertices( const TiXmlElement* spline )
{
    return ReadInputs( FirstChild( spline, "control_vertices" ), m_sources,
                       { { "POSITION", &m_positions }, { "WEIGHTS", &m_weights }, { "KNOTS", &m_knots } } ) &&
           m_positions != nullptr;
}

// Collects which material this instance gives each symbol. The symbol is what a triangles element
// names as its material, and the target is a "#" key for getMaterial. An instance without bindings
// succeeds; a symbol that is not bound matters only when the triangles are fetched.
bool ColladaMesh::Process( const TiXmlElement* instance )
{
    const TiXmlElement* technique = FirstChild( FirstChild( instance, "bind_material" ), "technique_common" );
    for ( const TiXmlElement* binding = FirstChild( technique, "instance_material" ); binding != nullptr;
          binding = binding->NextSiblingElement( "instance_material" ) )
    {
        const char* symbol = Attribute( binding, "symbol" );
        const char* target = Attribute( binding, "target" );
        if ( symbol == nullptr || target == nullptr )
            return false;
        m_bindings[symbol] = target;
    }
    return true;
}

// [SECTION] The importer

bool ColladaImporter::LoadFile( const char* path, unsigned flags )
{
    // Replaces the document of an earlier load; after a failed load m_document is null.
    m_document = std::make_unique<TinyXMLDocWrapper>();
    if ( !m_document->LoadFile( path ) )
    {
        m_document.reset();
        return false;
    }
    return ReadDocument( flags );
}

bool ColladaImporter::LoadText( const char* text, unsigned flags )
{
    m_document = std::make_unique<TinyXMLDocWrapper>();
    if ( !m_document->LoadText( text ) )
    {
        m_document.reset();
        return false;
    }
    return ReadDocument( flags );
}

// Runs the four readers on the parsed document and drops it when one of them fails. The flip
// settings come first because GetGeometries and GetNodeMatrix use them.
bool ColladaImporter::ReadDocument( unsigned flags )
{
    m_nodes.clear();
    m_flip = ( flags & kFlip ) != 0;
    // Only y can change sign; the factor 1 in w leaves the last element of the matrix as it is.
    m_translationScale = { 1.0f, m_flip ? -1.0f : 1.0f, 1.0f, 1.0f };
    // May be null. The first three readers then find nothing and succeed, and GetScene fails for
    // want of a node.
    const TiXmlElement* root = m_document->getDocument()->FirstChildElement( "COLLADA" );
    if ( GetEffects( root ) && GetMaterials( root ) && GetGeometries( root ) && GetScene( root ) )
        return true;
    m_document.reset();
    return false;
}

// Requires an id and a lambert diffuse element in each effect; an effect with another shading
// element fails the load.
bool ColladaImporter::GetEffects( const TiXmlElement* root )
{
    for ( const TiXmlElement* effect = FirstChild( FirstChild( root, "library_effects" ), "effect" );
          effect != nullptr; effect = effect->NextSiblingElement( "effect" ) )
    {
        const char* id = Attribute( effect, "id" );
        const TiXmlElement* diffuse = FirstChild(
            FirstChild( FirstChild( FirstChild( effect, "profile_COMMON" ), "technique" ), "lambert" ),
            "diffuse" );
        if ( id == nullptr || diffuse == nullptr )
            return false;
        common::StrongHandle<ColladaEffect> entry( new ColladaEffect );
        std::vector<float> colour;
        // A diffuse element without a colour of four numbers is accepted, and the entry keeps its
        // default m_diffuse.
        if ( GetValues( FirstChild( diffuse, "color" ), 4, colour ) )
            entry->m_diffuse = { colour[0], colour[1], colour[2], colour[3] };
        m_effects[std::string( "#" ) + id] = std::move( entry );
    }
    return true;
}

bool ColladaImporter::GetMaterials( const TiXmlElement* root )
{
    for ( const TiXmlElement* material = FirstChild( FirstChild( root, "library_materials" ), "material" );
          material != nullptr; material = material->NextSiblingElement( "material" ) )
    {
        const char* id = Attribute( material, "id" );
        const char* url = Attribute( FirstChild( material, "instance_effect" ), "url" );
        // An unknown effect fails the load, so a stored material always has an effect.
        // GetSimpleTrinagleList relies on this when it reads m_effect without a check.
        const common::StrongHandle<ColladaEffect> effect = url != nullptr ? getEffect( url ) : nullptr;
        if ( id == nullptr || !effect )
            return false;
        common::StrongHandle<ColladaMaterial> entry( new ColladaMaterial );
        entry->m_effect = effect;
        m_materials[std::string( "#" ) + id] = std::move( entry );
    }
    return true;
}

// Stores each geometry as a mesh or a spline, each kind in its own table, with its id standing in
// for a missing name. A geometry that holds neither fails the load.
bool ColladaImporter::GetGeometries( const TiXmlElement* root )
{
    const float flipSign = m_flip ? -1.0f : 1.0f;
    for ( const TiXmlElement* geometry = FirstChild( FirstChild( root, "library_geometries" ), "geometry" );
          geometry != nullptr; geometry = geometry->NextSiblingElement( "geometry" ) )
    {
        const char* id = Attribute( geometry, "id" );
        if ( id == nullptr )
            return false;
        const char* name = Attribute( geometry, "name" );
        const std::string key = std::string( "#" ) + id;
        if ( const TiXmlElement* mesh = FirstChild( geometry, "mesh" ) )
        {
            common::StrongHandle<ColladaGeometry> entry( new ColladaGeometry );
            entry->m_name = name != nullptr ? name : id;
            if ( !entry->Process( mesh, flipSign ) )
                return false;
            m_geometries[key] = std::move( entry );
        }
        else if ( const TiXmlElement* spline = FirstChild( geometry, "spline" ) )
        {
            common::StrongHandle<ColladaSpline> entry( new ColladaSpline );
            entry->m_name = name != nullptr ? name : id;
            if ( !entry->Process( spline, flipSign ) )
                return false;
            m_splines[key] = std::move( entry );
        }
        else
            return false;
    }
    return true;
}

// Reads the first visual scene only; a scene without nodes counts as a failure.
bool ColladaImporter::GetScene( const TiXmlElement* root )
{
    const TiXmlElement* scene = FirstChild( FirstChild( root, "library_visual_scenes" ), "visual_scene" );
    const TiXmlElement* first = FirstChild( scene, "node" );
    if ( first == nullptr )
        return false;
    for ( const TiXmlElement* element = first; element != nullptr;
          element = element->NextSiblingElement( "node" ) )
    {
        common::StrongHandle<ColladaNode> node;
        // GetNode appends the descendants to m_nodes, and the node itself follows below. A root A
        // with child B, followed by a root C, gives the list B, A, C.
        if ( !GetNode( element, math::matrix::IDENTITY, node, m_nodes ) )
            return false;
        m_nodes.push_back( std::move( node ) );
    }
    return true;
}

// Builds a node and, by recursion, all nodes below it. The descendants go to list, but the node
// itself is handed back through node, so the caller decides where it goes. On failure node is not
// set, though list may already hold some descendants. The id must be present even though it is not
// stored.
bool ColladaImporter::GetNode( const TiXmlElement* element, const math::matrix& parent,
                               common::StrongHandle<ColladaNode>& node,
                               std::vector<common::StrongHandle<ColladaNode>>& list ) const
{
    const char* name = Attribute( element, "name" );
    math::matrix local;
    if ( Attribute( element, "id" ) == nullptr || name == nullptr )
        return false;
    common::StrongHandle<ColladaNode> result( new ColladaNode );
    result->m_name = name;
    if ( const TiXmlElement* instance = FirstChild( element, "instance_geometry" ) )
    {
        // Comes after m_name is set, because the mesh takes its name from the node.
        if ( !GetInstance( instance, *result ) )
            return false;
    }
    if ( !GetNodeMatrix( element, local ) )
        return false;
    // With column vectors the right factor acts first: a point goes through the node's own matrix,
    // then through those of its ancestors.
    result->m_world = parent * local;
    for ( const TiXmlElement* child = FirstChild( element, "node" ); child != nullptr;
          child = child->NextSiblingElement( "node" ) )
    {
        common::StrongHandle<ColladaNode> childNode;
        if ( !GetNode( child, result->m_world, childNode, list ) )
            return false;
        list.push_back( std::move( childNode ) );
    }
    node = std::move( result );
    return true;
}

// Looks the url up as a mesh geometry first and then as a spline; one that is in neither table
// fails. Each instance gets its own ColladaMesh, so nodes can share a geometry and still bind
// different materials.
bool ColladaImporter::GetInstance( const TiXmlElement* instance, ColladaNode& node ) const
{
    const char* url = Attribute( instance, "url" );
    if ( url == nullptr )
        return false;
    if ( common::StrongHandle<ColladaGeometry> geometry = getGeometry( url ) )
    {
        common::StrongHandle<ColladaMesh> mesh( new ColladaMesh );
        mesh->m_name = node.m_name;
        mesh->m_geometry = std::move( geometry );
        if ( !mesh->Process( instance ) )
            return false;
        node.m_mesh = std::move( mesh );
        return true;
    }
    node.m_spline = getSpline( url );
    return bool( node.m_spline );
}

// A node without a matrix element gets the identity. A matrix that is present must have the sid
// "transform" and 16 readable numbers.
bool ColladaImporter::GetNodeMatrix( const TiXmlElement* element, math::matrix& local ) const
{
    const TiXmlElement* matrix = FirstChild( element, "matrix" );
    if ( matrix == nullptr )
    {
        local = math::matrix::IDENTITY;
        return true;
    }
    std::vector<float> c;
    if ( !Is( Attribute( matrix, "sid" ), "transform" ) || !GetValues( matrix, 16, c ) )
        return false;
    // The file writes rows of a matrix for column vectors, as this engine's matrices take them;
    // the translation is scaled (its y flipped under flip).
    math::v4 scale = m_translationScale;
    for ( int row = 0; row < 4; ++row )
    {
        for ( int column = 0; column < 3; ++column )
            local.at( row, column ) = c[size_t( 4 * row + column )];
        // Under kFlip, c[7] = 5 lands in row 1 as -5, in line with the vertex positions, whose y
        // was flipped when they were read.
        local.at( row, 3 ) = c[size_t( 4 * row + 3 )] * Component( scale, size_t( row ) );
    }
    return true;
}

// [SECTION] Lookups

namespace
{
// Null when the key is not in the table. The key must not be null, since it is converted to a
// std::string, and must include the leading "#".
template <class T>
common::StrongHandle<T> Find( const std::map<std::string, common::StrongHandle<T>>& table, const char* key )
{
    const auto found = table.find( key );
    return found != table.end() ? found->second : nullptr;
}
} // namespace

common::StrongHandle<ColladaGeometry> ColladaImporter::getGeometry( const char* key ) const
{
    return Find( m_geometries, key );
}

common::StrongHandle<ColladaSpline> ColladaImporter::getSpline( const char* key ) const
{
    return Find( m_splines, key );
}

common::StrongHandle<ColladaEffect> ColladaImporter::getEffect( const char* key ) const
{
    return Find( m_effects, key );
}

common::StrongHandle<ColladaMaterial> ColladaImporter::getMaterial( const char* key ) const
{
    return Find( m_materials, key );
}

// Compares plain names, without "#". Among nodes of the same name the first in the list is
// returned, so a child comes before its parent.
common::StrongHandle<ColladaNode> ColladaImporter::getNode( const char* name ) const
{
    for ( const common::StrongHandle<ColladaNode>& node : m_nodes )
    {
        if ( node->m_name == name )
            return node;
    }
    return nullptr;
}

// Searches the XML below element, depth first, instead of m_nodes, and builds a new node for the
// match. parent is the world matrix at element. The geometry tables must be filled already,
// because GetNode looks instances up in them.
bool ColladaImporter::FindNode( const char* name, const TiXmlElement* element,
                                common::StrongHandle<ColladaNode>& node, const math::matrix& parent ) const
{
    if ( element == nullptr )
        return false;
    for ( const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
          child = child->NextSiblingElement() )
    {
        // Elements that are not nodes pass the parent matrix on unchanged, so the search can start
        // above the scene.
        math::matrix world = parent;
        if ( Is( child->Value(), "node" ) )
        {
            if ( Is( Attribute( child, "name" ), name ) )
            {
                // GetNode needs a list for the descendants; only the node itself is returned, so
                // they are dropped here.
                std::vector<common::StrongHandle<ColladaNode>> descendants;
                // Passes parent without the node's own matrix, since GetNode multiplies that in
                // itself. The first match decides the result, even if it cannot be read.
                return GetNode( child, parent, node, descendants );
            }
            math::matrix local;
            if ( !GetNodeMatrix( child, local ) )
                return false;
            world = parent * local;
        }
        if ( FindNode( name, child, node, world ) )
            return true;
    }
    return false;
}

} // namespace lumo2d
