// The COLLADA importer over outside bytes: the input is the document text (up to its first NUL)
// read with the flip set or not by its length, then every mesh node's triangle list is built
// with each combination of layering, transform and order, and its silhouette computed.

#include "display/ColladaImporter.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    const std::string text( reinterpret_cast<const char*>( data ), size );
    lumo2d::ColladaImporter importer;
    importer.LoadText( text.c_str(), unsigned( size & 1 ) );
    for ( const auto& node : importer.getNodes() )
    {
        if ( !node->m_mesh )
            continue;
        for ( int flags = 0; flags < 8; ++flags )
        {
            std::vector<lumo2d::ColladaTriangle> triangles;
            std::vector<lumo2d::ColladaLine> lines;
            lumo2d::ColladaImporter::EFormatFlags format;
            importer.GetSimpleTrinagleList( *node, triangles, format, ( flags & 1 ) != 0, ( flags & 2 ) != 0,
                                            ( flags & 4 ) != 0 );
            lumo2d::ColladaImporter::CalcSilhouette( triangles, lines );
        }
    }
    return 0;
}
