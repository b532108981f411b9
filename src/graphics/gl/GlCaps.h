#pragma once
// The optional OpenGL features in use: read once from the driver after GLEW starts, then
// narrowed by the device (uniform buffers need shading language 1.30 and 32 binding points;
// immutable texture storage is never used) and by the "Gl" settings that force a fallback.
// Every OpenGL class asks this record, never GLEW's flags, so each fallback path also runs on
// a driver that has everything.

namespace kel
{

struct GlCaps_s
{
    bool uniformBuffers = false;     // ARB_uniform_buffer_object
    bool samplerObjects = false;     // ARB_sampler_objects
    bool vertexArrayObjects = false; // ARB_vertex_array_object
    bool directStateAccess = false;  // EXT_direct_state_access
    bool rangeMapping = false;       // ARB_map_buffer_range
    bool pinnedMemory = false;       // AMD_pinned_memory
    bool timerQuery = false;         // ARB_timer_query
    bool sync = false;               // ARB_sync
    bool drawBuffersBlend = false;   // ARB_draw_buffers_blend
    bool baseVertex = false;         // ARB_draw_elements_base_vertex
    bool attribDivisor = false;      // glVertexAttribDivisor
    bool debugMarker = false;        // EXT_debug_marker
    bool debugGroups = false;        // KHR_debug, for markers without EXT_debug_marker
    bool textureStorage = false;     // ARB_texture_storage; always off
    // Shading language version, major x 100 + minor x 10 (450 for "4.50"); 0 when unknown.
    int shadingLanguageVersion = 0;

    // What the current context's driver offers; needs GLEW started on it.
    static GlCaps_s FromDriver();
    // Switches off each feature whose bool setting in the configuration namespace "Gl" is set:
    // "NoUniformBuffers", "NoVertexArrayObjects", "NoSamplerObjects", "NoDirectStateAccess",
    // "NoRangeMapping", "NoPinnedMemory". Nothing without a configuration system.
    void ApplyFallbackSettings();
};

// The features in force: all off until the device's Initialise sets them.
const GlCaps_s& GetGlCaps();
void SetGlCaps( const GlCaps_s& caps );

} // namespace kel
