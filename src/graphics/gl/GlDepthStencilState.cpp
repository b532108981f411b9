/*
 * Translates a depth description into OpenGL values once, at construction, so the getters only
 * hand them out.
 */
#include "graphics/gl/GlDepthStencilState.h"

#include <GL/glew.h>

namespace kel
{

u32 GetGlCompareFunction( int compareMode )
{
    // The mode itself is the index, so the entries must stay in the order of CompareMode_e, from
    // kCompareNever to kCompareAlways.
    static const u32 kFunctions[] = { GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                      GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
    return compareMode >= kCompareNever && compareMode <= kCompareAlways ? kFunctions[compareMode]
                                                                         : GL_ALWAYS;
}

GlDepthStencilState_c::GlDepthStencilState_c( const DepthStencilStateDesc_c& desc )
    : m_depthWrite( desc.depthWriteEnabled ),
      m_depthFunction( desc.depthTestEnabled ? GetGlCompareFunction( desc.depthCompare ) : GL_ALWAYS ),
      m_reserved( desc.reserved )
{
}

} // namespace kel
