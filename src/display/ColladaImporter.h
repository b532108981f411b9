#pragma once
// Reads a subset of COLLADA: lambert diffuse colours of effects and materials, triangle meshes
// and splines of geometries, and the first visual scene's node tree, flattened into a node
// list in post-order (children before their parent). For a mesh node it builds the triangle
// list, optionally transformed by the node's world matrix and sorted into colour layers, and
// the silhouette of such a list. Every failure returns false and logs nothing. Main thread only.

#include "display/ColladaImporterTypes.h"
#include "display/TinyXMLDocWrapper.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumo2d
{

class ColladaImporter
{
public:
    enum EFormatFlags
    {
        kFormatPlain = 0,
        kFormatTexcoord = 1,
    };
    enum LoadFlags : unsigned
    {
        kFlip = 1, // y of positions and of node translations changes sign
    };

    ColladaImporter() = default;

    // Loads the file at the virtual data path and reads it. On failure the document is
    // dropped, the tables keep what was read and the node list the nodes finished before.
    bool LoadFile( const char* path, unsigned flags );
    // The same for a document already in memory.
    bool LoadText( const char* text, unsigned flags );

    // Appends the mesh node's triangles with their material colours; format tells whether
    // they carry texture coordinates. transform applies the world matrix; sortIntoLayers
    // flattens each triangle's z and gives each run of one colour and depth its own small
    // depth, ascending or descending. False, keeping what was appended, for a node without a
    // mesh or a group whose material symbol is not bound to a known material.
    bool GetSimpleTrinagleList( const ColladaNode& node, std::vector<ColladaTriangle>& triangles,
                                EFormatFlags& format, bool sortIntoLayers, bool transform,
                                bool ascending ) const;
    // Appends the outline and colour-border edges of the triangles, sorted by z. Always true.
    static bool CalcSilhouette( const std::vector<ColladaTriangle>& triangles,
                                std::vector<ColladaLine>& lines );

    // Null when the key ("#" + id) is not in the table.
    common::StrongHandle<ColladaGeometry> getGeometry( const char* key ) const;
    common::StrongHandle<ColladaSpline> getSpline( const char* key ) const;
    common::StrongHandle<ColladaEffect> getEffect( const char* key ) const;
    common::StrongHandle<ColladaMaterial> getMaterial( const char* key ) const;
    // The first node of the list with the name, or null.
    common::StrongHandle<ColladaNode> getNode( const char* name ) const;
    const std::vector<common::StrongHandle<ColladaNode>>& getNodes() const { return m_nodes; }

    // Searches the elements below element depth first for the node named name and reads it
    // (with its descendants) under the matrices of the nodes on the way. False when there is
    // none or a node on the way fails. Its recursion, like GetNode's, is bounded by the
    // document's nesting.
    bool FindNode( const char* name, const TiXmlElement* element, common::StrongHandle<ColladaNode>& node,
                   const math::matrix& parent ) const;

    // Appends count numbers (all with count -1) read from the element's text. False when the
    // element or its text is missing, a token does not convert or fewer than count are there.
    static bool GetValues( const TiXmlElement* element, int count, std::vector<int>& values );
    static bool GetValues( const TiXmlElement* element, int count, std::vector<float>& values );

private:
    // The reading steps on the loaded document; drops the document on failure.
    bool ReadDocument( unsigned flags );
    bool GetEffects( const TiXmlElement* root );
    bool GetMaterials( const TiXmlElement* root );
    bool GetGeometries( const TiXmlElement* root );
    bool GetScene( const TiXmlElement* root );
    // Reads the node element and its descendants, appending the descendants to list in
    // post-order. The recursion is bounded by the document's nesting, which the loader limits.
    bool GetNode( const TiXmlElement* element, const math::matrix& parent,
                  common::StrongHandle<ColladaNode>& node,
                  std::vector<common::StrongHandle<ColladaNode>>& list ) const;
    bool GetNodeMatrix( const TiXmlElement* element, math::matrix& local ) const;
    bool GetInstance( const TiXmlElement* instance, ColladaNode& node ) const;

    std::unique_ptr<TinyXMLDocWrapper> m_document;
    std::map<std::string, common::StrongHandle<ColladaEffect>> m_effects;
    std::map<std::string, common::StrongHandle<ColladaMaterial>> m_materials;
    std::map<std::string, common::StrongHandle<ColladaGeometry>> m_geometries;
    std::map<std::string, common::StrongHandle<ColladaSpline>> m_splines;
    std::vector<common::StrongHandle<ColladaNode>> m_nodes;
    bool m_flip = false;
    math::v4 m_translationScale{ 1.0f, 1.0f, 1.0f, 1.0f };
};

} // namespace lumo2d
