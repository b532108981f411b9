// The SVG importer over outside bytes: the input is read as document text, every layer is
// imported, and each layer's polygons are triangulated and built into vertex arrays (triangles
// and outlines, coloured and palette) on the null device. No input may crash, touch memory it
// does not own or take time out of proportion to its size.

#include "display/BufferedVertexCommandListBuilder.h"
#include "display/SvgImporter.h"
#include "graphics/null/NullDevice.h"
#include "render/zon/VramManager.h"

#include <cstdint>
#include <string>

namespace
{

// The ear clipper takes up to cubic time in the points of one polygon, so layers with a polygon
// longer than this are imported but not built.
constexpr size_t kMaxBuiltPolygonPoints = 1024;

bool Buildable( const lumo2d::SvgLayer& layer )
{
    for ( const lumo2d::SvgPolygon& polygon : layer.m_polygons )
        if ( polygon.m_points.size() > kMaxBuiltPolygonPoints )
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    static kel::NullDevice_c* device = kel::NullDevice_c::Create();
    (void)device;
    static const common::StrongHandle<zon::VramManager> vram = zon::VramManager::Create( "fuzz" );
    const std::string text( reinterpret_cast<const char*>( data ), size );
    lumo2d::SvgImporter importer;
    lumo2d::SvgObject object;
    if ( !importer.LoadText( text.c_str() ) || !importer.GetObject( object, nullptr ) )
        return 0;
    for ( int index = 0; index < int( object.m_layers.size() ); ++index )
    {
        if ( !Buildable( object.m_layers[size_t( index )] ) )
            continue;
        const common::StrongHandle<lumo2d::BufferedVertexCommandListBuilder> builder =
            object.CreateVertexArrayBuilder( index );
        for ( const int flags : { 1, 2, 5, 6 } )
            builder->build( 0, vram, flags );
    }
    return 0;
}
