#pragma once
// The wrapper's default shader: a textured program (the texture on unit 0 times the vertex
// colour) and a plain-colour one, drawn through the wrapper's model-view-projection matrix.
// Main thread only.

#include "core/container/IntrusivePtr.h"
#include "graphics/ShaderProgram.h"

namespace zon
{

class GlWrap;

class DefaultShader
{
public:
    explicit DefaultShader( GlWrap& wrap ) : m_wrap( wrap ) {}

    // Loads "lib/zon/default.vpo" with "lib/zon/default.fpo" as the textured program and
    // "lib/zon/defaultPC.vpo" with "lib/zon/defaultPC.fpo" as the plain-colour one; a program
    // whose files do not load stays null.
    void init();
    // Binds the textured or the plain-colour program and sets its "_ModelviewProjection" to
    // the wrapper's projection times model-view.
    void begin();
    void end() {}
    void setStateMatrix() {}

    // Nesting counts of the vertex and fragment stages; an end without a begin is ignored.
    // There are no stage objects to begin, so only the counts change.
    void beginVert() { ++m_vertexNesting; }
    void endVert() { m_vertexNesting = m_vertexNesting > 0 ? m_vertexNesting - 1 : 0; }
    void beginFrag() { ++m_fragmentNesting; }
    void endFrag() { m_fragmentNesting = m_fragmentNesting > 0 ? m_fragmentNesting - 1 : 0; }
    bool isVertBegun() const { return m_vertexNesting > 0; }
    bool isFragBegun() const { return m_fragmentNesting > 0; }

    void setTextured( bool on ) { m_textured = on; }
    bool isTextured() const { return m_textured; }
    const kel::IntrusivePtr_c<kel::ShaderProgram_c>& getTexturedProgram() const { return m_texturedProgram; }
    const kel::IntrusivePtr_c<kel::ShaderProgram_c>& getPlainColourProgram() const
    {
        return m_plainColourProgram;
    }

private:
    int m_vertexNesting = 0;
    int m_fragmentNesting = 0;
    GlWrap& m_wrap;
    bool m_textured = true;
    kel::IntrusivePtr_c<kel::ShaderProgram_c> m_texturedProgram;
    kel::IntrusivePtr_c<kel::ShaderProgram_c> m_plainColourProgram;
};

} // namespace zon
