/*
 * Maps the engine's primitive numbers to OpenGL's case by case; unmatched values, quads among
 * them, fall to the default, whose result cannot be 0 because that is GL_POINTS.
 */
#include "graphics/DrawBundles.h"
#include "graphics/gl/GlTypes.h"

#include <GL/glew.h>

namespace kel
{

u32 GlTypes_c::ConvertToGlPrimitiveType( int primitive )
{
    switch ( primitive )
    {
    case kPoints:
        return GL_POINTS;
    case kLines:
        return GL_LINES;
    case kLineStrip:
        return GL_LINE_STRIP;
    case kTriangles:
        return GL_TRIANGLES;
    case kTriangleStrip:
        return GL_TRIANGLE_STRIP;
    case kTriangleFan:
        return GL_TRIANGLE_FAN;
    default:
        return kNoGlPrimitive;
    }
}

} // namespace kel
