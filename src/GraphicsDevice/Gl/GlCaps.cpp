/*
 * Records which optional OpenGL features the driver offers. FromDriver builds a set from GLEW's
 * results and SetGlCaps stores it for GetGlCaps to share, so GLEW must be initialised on a current
 * context first.
 */
#include "GraphicsDevice/Gl/GlCaps.h"

#include <GL/glew.h>

namespace kel
{

namespace
{
GlCaps_s s_caps;
}

GlCaps_s GlCaps_s::FromDriver()
{
    GlCaps_s caps;
    caps.uniformBuffers = GLEW_ARB_uniform_buffer_object;
    caps.samplerObjects = GLEW_ARB_sampler_objects;
    caps.vertexArrayObjects = GLEW_ARB_vertex_array_object;
    caps.directStateAccess = GLEW_EXT_direct_state_access;
    caps.rangeMapping = GLEW_ARB_map_buffer_range;
    caps.pinnedMemory = GLEW_AMD_pinned_memory;
    caps.timerQuery = GLEW_ARB_timer_query;
    caps.sync = GLEW_ARB_sync;
    caps.drawBuffersBlend = GLEW_ARB_draw_buffers_blend;
    // These two features are judged by whether their entry point was loaded, not by an extension
    // flag.
    caps.baseVertex = glDrawElementsBaseVertex != nullptr;
    caps.attribDivisor = glVertexAttribDivisor != nullptr;
    caps.debugMarker = GLEW_EXT_debug_marker;
    return caps;
}

const GlCaps_s& GetGlCaps()
{
    // The reference is to the shared set, so a later SetGlCaps shows through it.
    return s_caps;
}

void SetGlCaps( const GlCaps_s& caps )
{
    s_caps = caps;
}

} // namespace kel
