#pragma once
// The layout of one interleaved vertex: which attribute slots are used, with how many
// components of which type at which byte offset, and the device vertex declaration made from
// it. The 35 fixed layouts are shared through a per-preset cache. drawArrayInline draws
// vertices straight from CPU memory through a streamed buffer the layout keeps.
// Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/support/StrongHandle.h"
#include "graphics/GfxBuffer.h"
#include "graphics/VertexArray.h"
#include "graphics/VertexDeclaration.h"

#include <cstdint>

namespace zon
{

class GlWrap;

// Inline draws refused: an unknown primitive, no vertices, no data or an empty layout.
extern int wtfi;

class VertexArraySpec : public common::StrongHandledObject<VertexArraySpec, true, false>
{
public:
    // Slot indices; slots 1 and 4 to 7 are never used.
    enum AttribType
    {
        POSITION = 0,
        NORMAL = 2,
        COLOR = 3,
        TEXCOORD0 = 8,
        TEXCOORD1 = 9,
        TEXCOORD2 = 10,
        TEXCOORD3 = 11,
        TEXCOORD7 = 15,
        SLOT_COUNT = 16,
    };

    enum AttribPreset
    {
        POSITION_2F,
        POSITION_3F,
        POSITION_4F,
        POSITION_4H,
        TEXCOORD0_2F,
        TEXCOORD0_2H,
        TEXCOORD0_3F,
        TEXCOORD0_4F,
        TEXCOORD0_4H,
        TEXCOORD1_2F,
        TEXCOORD1_3F,
        TEXCOORD1_4F,
        COLOR_2F,
        COLOR_3F,
        COLOR_4F,
        COLOR_4H,
        NORMAL_3F,
        POSITION_4F_COLOR_4F,
        POSITION_4F_COLOR_4H,
        POSITION_3F_NORMAL_3F,
        POSITION_4F_NORMAL_4F,
        POSITION_2F_TEXCOORD0_2F,
        POSITION_2F_TEXCOORD0_3F,
        POSITION_2F_TEXCOORD0_4F,
        POSITION_3F_TEXCOORD0_2F,
        POSITION_4F_TEXCOORD0_4F,
        POSITION_4F_TEXCOORD2_4F,
        POSITION_4F_TEXCOORD0_4F_TEXCOORD1_4F,
        POSITION_4F_TEXCOORD1_4F,
        POSITION_4F_NORMAL_4F_TEXCOORD0_4F,
        POSITION_4F_COLOR_4F_TEXCOORD0_4F,
        POSITION_4F_COLOR_4H_TEXCOORD0_4F,
        POSITION_4F_COLOR_4F_TEXCOORD1_4F,
        POSITION_4F_COLOR_4F_TEXCOORD0_4F_TEXCOORD1_4F,
        TEXCOORD0_4F_TEXCOORD1_4F_TEXCOORD2_4F_TEXCOORD3_4F,
        PRESET_COUNT,
    };

    // Component types.
    enum
    {
        FLOAT32 = 0,
        HALF16 = 1,
    };

    struct Attrib
    {
        int count = 0;       // components
        int type = 0;        // FLOAT32 or HALF16
        int stride = 0;      // bytes
        intptr_t offset = 0; // base address + byte offset
        int declType = 0;    // the declaration's component type, equal to type
    };

    // Empty slots and a new empty declaration.
    VertexArraySpec();
    // The preset's slots; none for a preset outside the table.
    explicit VertexArraySpec( int preset );
    ~VertexArraySpec() override = default;

    // The shared layout of preset, made on first use; null outside the table.
    static common::StrongHandle<VertexArraySpec> Get( int preset );
    // Releases every shared layout.
    static void Shutdown();
    // Bytes of one vertex of preset; 0 outside the table.
    static int FormatSize( int preset );

    // Fills the preset's slots with their offsets added to base and marks them used; other
    // slots stay as they were.
    void attribInfo( int preset, intptr_t base );
    // Sets one slot (0 to 15) and marks it used.
    void setAttrib( int slot, const Attrib& attrib );
    // Marks the slots used in the wrapper and brings the declaration up to date.
    void apply_state( GlWrap& wrap );
    void clear_state( GlWrap& wrap ) const;
    // The declaration for the used slots, rebuilt when a slot was set since the last call. The
    // declaration packs attributes in slot order, as every preset does; slots laid out otherwise
    // get no declaration (null) and one line on standard error, and draw nothing.
    const kel::IntrusivePtr_c<kel::VertexDeclaration_c>& declare();

    // Draws count vertices of data laid out as this layout says, with any primitive;
    // quads draw whole quads only. A refused draw draws nothing and counts in wtfi.
    void drawArrayInline( GlWrap& wrap, int primitive, int count, const void* data );

    const Attrib& getAttrib( int slot ) const { return m_attribs[slot]; }
    int getMask() const { return m_mask; }

private:
    kel::IntrusivePtr_c<kel::VertexDeclaration_c> m_declaration;
    bool m_redeclare = false; // slots changed since the declaration was made
    Attrib m_attribs[SLOT_COUNT];
    int m_mask = 0; // bit n: slot n used
    kel::IntrusivePtr_c<kel::VertexArray_c> m_inlineArray;
    kel::IntrusivePtr_c<kel::GfxBuffer_c> m_inlineBuffer;
    int m_inlineCapacity = 0; // bytes of m_inlineBuffer
};

} // namespace zon
