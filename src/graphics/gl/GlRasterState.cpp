/*
 * Translates cull and fill modes in the constructor, so the getters just return stored values.
 */
#include "graphics/gl/GlRasterState.h"

#include <GL/glew.h>

namespace kel
{

namespace
{
u32 GetGlFrontFace( int cullMode )
{
    switch ( cullMode )
    {
    case kCullClockwise:
        return GL_CW;
    case kCullCounterClockwise:
        return GL_CCW;
    default:
        // No culling and unknown modes both end here; 0 is neither GL_CW nor GL_CCW, so it cannot
        // be mistaken for a winding.
        return 0;
    }
}

u32 GetGlPolygonMode( int fillMode )
{
    switch ( fillMode )
    {
    case kFillPoints:
        return GL_POINT;
    case kFillLines:
        return GL_LINE;
    default:
        return GL_FILL;
    }
}
} // namespace

GlRasterState_c::GlRasterState_c( const RasterStateDesc_c& desc )
    : m_frontFace( GetGlFrontFace( desc.cullMode ) ), m_polygonMode( GetGlPolygonMode( desc.fillMode ) ),
      m_scissorTest( desc.scissorEnabled != 0 ), m_lineSmooth( desc.lineAntialiasing != 0 )
{
}

} // namespace kel
