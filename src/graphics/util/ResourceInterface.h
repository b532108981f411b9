#pragma once
// The graphics objects the engine's 2D drawing shares: the standard vertex declarations, a
// plain white texture, and the screen quads built from them. An engine system, made once the
// device exists; Get returns it from its construction until its destruction. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/engine/EngineSystem.h"
#include "graphics/Texture.h"
#include "graphics/VertexArray.h"
#include "graphics/VertexDeclaration.h"

namespace kel
{

// One vertex of a textured screen quad: position, then texture coordinate.
struct VertexPos2Tex_s
{
    float x, y;
    float u, v;
};

class ResourceInterface_c : public TEngineSystem_c<ResourceInterface_c>
{
public:
    // The standard declarations, all on stream 0, attributes in the order named; a colour is
    // four normalised bytes.
    enum Declaration_e
    {
        kPos2 = 0,
        kPos2Tex,
        kPos2Colour,
        kPos3Colour,
        kPos2TexColour,
        kPos3TexColour,
        kPos3TexColourAlso, // the same layout as kPos3TexColour
        kPos2Tex2Colour,
        kPos3Tex2Colour,
        kPos3NormalTex,
        kDeclarationCount,
    };
    static constexpr int kQuadVertexCount = 4;

    // Registers the material resource class with the resource system when there is one, makes
    // the system, its declarations and white texture, and registers it with the engine (not per
    // frame).
    static ResourceInterface_c* Create();

    // Gets the white texture and makes the declarations from the device (null members without
    // one), then registers the system.
    void CreateDefaultVertexDeclarations();

    const IntrusivePtr_c<VertexDeclaration_c>& GetDeclaration( Declaration_e which ) const
    {
        return m_declarations[which];
    }
    const IntrusivePtr_c<Texture_c>& GetWhiteTexture() const { return m_whiteTexture; }

    // The four triangle-strip corners (x0, y1), (x1, y1), (x0, y0), (x1, y0) with texture
    // coordinates (u0, v0) to (u1, v1), moved by the device's pixel-centre offset in a target of
    // width × height pixels (not moved for a size below 1).
    static void CreateQuad( VertexPos2Tex_s* vertices, int width, int height, float x0, float y0, float x1,
                            float y1, float u0, float v0, float u1, float v1 );
    // The same quad in a new static buffer, as a vertex array over kPos2Tex; null when the
    // device cannot make it.
    IntrusivePtr_c<VertexArray_c> CreateQuad( int width, int height, float x0, float y0, float x1, float y1,
                                              float u0, float v0, float u1, float v1 ) const;

private:
    ResourceInterface_c() = default;

    // Released in reverse order: the declarations, last first, then the white texture.
    IntrusivePtr_c<Texture_c> m_whiteTexture;
    IntrusivePtr_c<VertexDeclaration_c> m_declarations[kDeclarationCount];
};

} // namespace kel
