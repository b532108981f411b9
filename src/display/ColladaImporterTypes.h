#pragma once
// The objects a COLLADA file is read into: effects and materials (a lambert diffuse colour),
// geometries (sources and triangle groups), splines, node meshes with their material bindings,
// scene nodes, and the triangles, lines and edges the triangle list and silhouette are made of.
// Positions and matrices follow the importer's convention: a point p becomes M * p, the
// matrix's translation is its column 3.

#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"

#include <map>
#include <string>
#include <vector>

class TiXmlElement;

namespace lumo2d
{

// Sources of a mesh or spline: "#" + source id to its values grouped into vectors.
using ColladaSources = std::map<std::string, std::vector<math::v4>>;

class ColladaEffect : public common::StrongHandledObject<ColladaEffect>
{
public:
    math::v4 m_diffuse{ 1.0f, 1.0f, 1.0f, 1.0f };
};

class ColladaMaterial : public common::StrongHandledObject<ColladaMaterial>
{
public:
    common::StrongHandle<ColladaEffect> m_effect;
};

struct ColladaTriangle
{
    struct Vertex
    {
        math::v4 position{ 0.0f, 0.0f, 0.0f, 0.0f };
        math::v4 texcoord{ 0.0f, 0.0f, 0.0f, 0.0f };
        math::v4 colour{ 1.0f, 1.0f, 1.0f, 1.0f };
        math::v4 normal{ 0.0f, 0.0f, 0.0f, 0.0f };
    };
    Vertex v[3];
};

class PrimitivesGroup : public common::StrongHandledObject<PrimitivesGroup>
{
public:
    enum Flags
    {
        kPositions = 1,
        kTexcoords = 2,
        kTriangles = 4,
        kNormals = 8,
    };

    int m_flags = 0;
    std::string m_material; // the symbol a node binds to a material; may be empty
    std::vector<ColladaTriangle> m_triangles;
};

class ColladaGeometry : public common::StrongHandledObject<ColladaGeometry>
{
public:
    // Reads the mesh element: sources, vertices, then every triangles element; positions get
    // their y multiplied by flipSign.
    bool Process( const TiXmlElement* mesh, float flipSign );

    std::string m_name;
    ColladaSources m_sources;
    const std::vector<math::v4>* m_positions = nullptr; // in m_sources, or null
    const std::vector<math::v4>* m_normals = nullptr;   // in m_sources, or null
    const std::vector<math::v4>* m_third = nullptr;     // never filled
    std::vector<common::StrongHandle<PrimitivesGroup>> m_groups;

private:
    bool GetVerticesInfo( const TiXmlElement* mesh );
    bool GetPolygons( const TiXmlElement* mesh, float flipSign );
    bool GetTriangles( const TiXmlElement* triangles, float flipSign );
};

class ColladaSpline : public common::StrongHandledObject<ColladaSpline>
{
public:
    // Reads the spline element; the points are the position source with y multiplied by
    // flipSign. A spline without a POSITION source fails.
    bool Process( const TiXmlElement* spline, float flipSign );

    std::string m_name;
    ColladaSources m_sources;
    const std::vector<math::v4>* m_positions = nullptr;
    const std::vector<math::v4>* m_weights = nullptr;
    const std::vector<math::v4>* m_knots = nullptr;
    std::vector<math::v4> m_points;
    int m_closed = 0;
    int m_degree = 0;

private:
    bool GetControlVertices( const TiXmlElement* spline );
};

class ColladaMesh : public common::StrongHandledObject<ColladaMesh>
{
public:
    // Reads the material bindings of an instance_geometry element.
    bool Process( const TiXmlElement* instance );

    std::string m_name;                            // of the node instantiating it
    std::map<std::string, std::string> m_bindings; // material symbol to material key
    common::StrongHandle<ColladaGeometry> m_geometry;
};

class ColladaNode : public common::StrongHandledObject<ColladaNode>
{
public:
    std::string m_name;
    math::matrix m_world = math::matrix::IDENTITY;
    common::StrongHandle<ColladaSpline> m_spline; // at most one of the two is set
    common::StrongHandle<ColladaMesh> m_mesh;
};

struct ColladaLine
{
    math::v4 a;
    math::v4 b;
    math::v4 colour;
};

// A silhouette point; two points closer than 0.01 in x and in y are the same.
struct SilhouettePoint
{
    float x;
    float y;

    bool operator<( const SilhouettePoint& other ) const;
};

struct EdgeInfo
{
    math::v4 colour;
    float z;
    bool differs;
    int count;
};

// Sort orders of triangles by the first vertex's z, and of lines by point a's z.
bool SortTriangleFuncMin( const ColladaTriangle& a, const ColladaTriangle& b );
bool SortTriangleFuncMax( const ColladaTriangle& a, const ColladaTriangle& b );
bool SortLineFuncMin( const ColladaLine& a, const ColladaLine& b );

} // namespace lumo2d
