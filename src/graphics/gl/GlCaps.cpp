/*
 * Keeps the shared record of OpenGL features. FromDriver builds a fresh record,
 * ApplyFallbackSettings can only take features away from it, and SetGlCaps copies it over the
 * shared one. GetGlCaps returns a reference to that, so a reference obtained earlier sees later
 * changes.
 */
#include "graphics/gl/GlCaps.h"

#include <GL/glew.h>

#include "core/config/ConfigSystem.h"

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
    // The function pointer is tested instead of an extension flag, so it does not matter which
    // extension or core version supplies it.
    caps.baseVertex = glDrawElementsBaseVertex != nullptr;
    caps.attribDivisor = glVertexAttribDivisor != nullptr;
    caps.debugMarker = GLEW_EXT_debug_marker;
    caps.debugGroups = GLEW_KHR_debug;
    return caps;
}

void GlCaps_s::ApplyFallbackSettings()
{
    ConfigSystem_c* config = ConfigSystem_c::Get();
    if ( !config )
        return;
    // Each setting is paired with a pointer to the member it clears, so a new fallback needs one
    // more row.
    const struct
    {
        const char* name;
        bool GlCaps_s::*feature;
    } kFallbacks[] = {
        { "NoUniformBuffers", &GlCaps_s::uniformBuffers },
        { "NoVertexArrayObjects", &GlCaps_s::vertexArrayObjects },
        { "NoSamplerObjects", &GlCaps_s::samplerObjects },
        { "NoDirectStateAccess", &GlCaps_s::directStateAccess },
        { "NoRangeMapping", &GlCaps_s::rangeMapping },
        { "NoPinnedMemory", &GlCaps_s::pinnedMemory },
    };
    for ( const auto& fallback : kFallbacks )
    {
        const ConfigVariable_c* setting = config->AddBoolVariable( fallback.name, "Gl", false, true, false );
        // A setting that is false leaves the driver's answer alone, so nothing unsupported gets
        // switched on.
        if ( setting && setting->GetBool() )
            this->*fallback.feature = false;
    }
}

const GlCaps_s& GetGlCaps()
{
    return s_caps;
}

void SetGlCaps( const GlCaps_s& caps )
{
    s_caps = caps;
}

} // namespace kel
