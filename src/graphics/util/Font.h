#pragma once
// A bitmap font: the glyphs of a ".fnt" file and a material over its glyph page texture (the
// file's name with ".dds"). An engine resource, loaded through the resource system by name
// once its class is registered (FontSystem_c::Create does that).

#include "core/container/IntrusivePtr.h"
#include "core/resource/Resource.h"
#include "graphics/util/FontFile.h"
#include "graphics/util/Material.h"

namespace kel
{

class Font_c : public Resource_c
{
public:
    static constexpr const char* kClassName = "Font_c";

    s32 GetId() const override { return ms_classId; }
    // Frees the glyphs and the table and drops the material.
    void ReleaseResources() override;

    // Reads the whole file through the file system, makes the material, then reads the
    // glyphs. False when the file does not load or is damaged.
    bool Load( const char* path );
    // A new material drawing pass 0 with "Shaders/vs_2D" and "Shaders/ps_2D", the texture of
    // path with its extension replaced by ".dds" on map 0 with point filtering and no mips, no
    // depth writes or tests, and alpha blending.
    void CreateMaterial( const char* path );

    // The glyph of c; null when c is past the table or its table entry is past the glyphs.
    const FontGlyph_s* GetGlyph( unsigned char c ) const;
    // Offset plus advance of c's glyph, 0 without one.
    int GetGlyphWidth( unsigned char c ) const;
    int GetGlyphHeight() const { return m_file.glyphHeight; }
    Material_c* GetMaterial() const { return m_material.Get(); }

    static s32 GetClassId() { return ms_classId; }
    static void SetClassId( s32 classId ) { ms_classId = classId; }

private:
    static inline s32 ms_classId = -1; // from the resource system; -1 until registered

    FontFile_s m_file;                     // the glyphs, the table and the glyph height
    IntrusivePtr_c<Material_c> m_material; // over the glyph page
};

} // namespace kel
