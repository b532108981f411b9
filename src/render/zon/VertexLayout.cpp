/*
 * Turns a table of attribute slots into a device vertex declaration and draws CPU-side vertices
 * with it. setAttrib records a slot and flags the declaration as stale; declare, reached directly
 * or through apply_state, rebuilds it once for all the slots set since. The slots in use are also
 * marked as bits in the wrapper, which clear_state takes out again. drawArrayInline runs that
 * whole path for one draw, copying the vertices into a stream buffer that the layout keeps and
 * grows.
 */
#include "render/zon/VertexLayout.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayoutPresets.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>

namespace zon
{

int wtfi = 0;

namespace
{
using kel::VertexDeclaration_c;

// The declaration attribute of a slot; kNoAttribute for the unused slots.
int SlotAttribute( int slot )
{
    switch ( slot )
    {
    case VertexArraySpec::POSITION:
        return VertexDeclaration_c::kPosition;
    case VertexArraySpec::NORMAL:
        return VertexDeclaration_c::kNormal;
    case VertexArraySpec::COLOR:
        return VertexDeclaration_c::kColour;
    default:
        return slot >= VertexArraySpec::TEXCOORD0 && slot <= VertexArraySpec::TEXCOORD7
                   ? VertexDeclaration_c::kTexCoord
                   : VertexDeclaration_c::kNoAttribute;
    }
}

kel::IntrusivePtr_c<VertexDeclaration_c> NewDeclaration()
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    return device ? device->CreateVertexDeclaration() : nullptr;
}

// True when the used slots lie one after another in slot order from the first one's offset,
// which is how the declaration lays them out.
bool PacksInSlotOrder( const VertexArraySpec& layout )
{
    // The first used slot may start at any offset, so a non-zero base passes. Three position
    // floats at 0 give next = 0 + 3 * 4 = 12, so two texture-coordinate floats must start at 12; a
    // gap or an overlap fails.
    bool first = true;
    intptr_t next = 0;
    for ( int slot = 0; slot < VertexArraySpec::SLOT_COUNT; ++slot )
    {
        if ( ( layout.getMask() & 1 << slot ) == 0 ||
             SlotAttribute( slot ) == VertexDeclaration_c::kNoAttribute )
            continue;
        const VertexArraySpec::Attrib& attrib = layout.getAttrib( slot );
        if ( !first && attrib.offset != next )
            return false;
        first = false;
        next = attrib.offset +
               intptr_t( attrib.count ) * VertexDeclaration_c::GetComponentSize( attrib.declType );
    }
    return true;
}

common::StrongHandle<VertexArraySpec> s_shared[VertexArraySpec::PRESET_COUNT];
} // namespace

VertexArraySpec::VertexArraySpec() : m_declaration( NewDeclaration() )
{
}

VertexArraySpec::VertexArraySpec( int preset ) : VertexArraySpec()
{
    attribInfo( preset, 0 );
}

common::StrongHandle<VertexArraySpec> VertexArraySpec::Get( int preset )
{
    if ( preset < 0 || preset >= PRESET_COUNT )
        return nullptr;
    // One object per preset goes to every caller, so a setAttrib on it changes the layout for all
    // of them.
    common::StrongHandle<VertexArraySpec>& shared = s_shared[preset];
    if ( !shared )
        shared = common::StrongHandle<VertexArraySpec>( new VertexArraySpec( preset ) );
    return shared;
}

void VertexArraySpec::Shutdown()
{
    // Empties the cache only; a later Get makes a fresh layout.
    for ( common::StrongHandle<VertexArraySpec>& shared : s_shared )
        shared = nullptr;
}

int VertexArraySpec::FormatSize( int preset )
{
    return vertex_presets::Find( preset ).size;
}

void VertexArraySpec::attribInfo( int preset, intptr_t base )
{
    const vertex_presets::Preset& layout = vertex_presets::Find( preset );
    for ( int i = 0; i < layout.attribCount; ++i )
    {
        const vertex_presets::PresetAttrib& source = layout.attribs[i];
        // With base 64, POSITION_3F_TEXCOORD0_2F puts slot 0 at 64 and slot 8 at 76, both with
        // stride 20.
        setAttrib( source.slot,
                   { source.count, source.type, layout.size, base + source.offset, source.type } );
    }
}

void VertexArraySpec::setAttrib( int slot, const Attrib& attrib )
{
    assert( slot >= 0 && slot < SLOT_COUNT );
    m_attribs[slot] = attrib;
    m_mask |= 1 << slot;
    m_redeclare = true;
}

void VertexArraySpec::apply_state( GlWrap& wrap )
{
    wrap.m_enabledAttributes |= uint32_t( m_mask );
    declare();
}

void VertexArraySpec::clear_state( GlWrap& wrap ) const
{
    wrap.m_enabledAttributes &= ~uint32_t( m_mask );
}

const kel::IntrusivePtr_c<VertexDeclaration_c>& VertexArraySpec::declare()
{
    if ( !m_redeclare )
        return m_declaration;
    // Cleared before the work, so a layout that gets no declaration is not tried again, and its
    // message not repeated, until a slot is set.
    m_redeclare = false;
    // The inline array was made from the old declaration. The inline buffer holds plain bytes and
    // can stay.
    m_inlineArray = nullptr;
    if ( !PacksInSlotOrder( *this ) )
    {
        std::fprintf( stderr, "vertex attributes are not packed in slot order: nothing is declared\n" );
        m_declaration = nullptr;
        return m_declaration;
    }
    m_declaration = NewDeclaration();
    if ( !m_declaration )
        return m_declaration;
    for ( int slot = 0; slot < SLOT_COUNT; ++slot )
    {
        const int attribute = SlotAttribute( slot );
        if ( ( m_mask & 1 << slot ) != 0 && attribute != VertexDeclaration_c::kNoAttribute )
            m_declaration->AddAttribute( 0, attribute, m_attribs[slot].declType, m_attribs[slot].count, 0 );
    }
    m_declaration->Create();
    return m_declaration;
}

void VertexArraySpec::drawArrayInline( GlWrap& wrap, int primitive, int count, const void* data )
{
    // Must come before the size is read, because it rebuilds the declaration that the size comes
    // from.
    apply_state( wrap );
    const int vertexSize = m_declaration ? m_declaration->GetVertexSize() : 0;
    // 10 vertices become 8; 3 become 0 and are refused below.
    if ( primitive == kel::kQuads )
        count -= count % 4;
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // The division keeps count * vertexSize within int for the byte count below. A missing device
    // is refused here as well.
    if ( primitive < kel::kPoints || primitive > kel::kQuads || count <= 0 || !data || vertexSize <= 0 ||
         count > INT_MAX / vertexSize || !device )
    {
        ++wtfi;
        clear_state( wrap );
        return;
    }
    const int bytes = count * vertexSize;
    // With a capacity of 1000 bytes, a draw of 1200 makes a buffer of 2000 and a draw of 5000
    // makes one of 5000.
    if ( bytes > m_inlineCapacity )
    {
        // Grows by doubling, so a run of draws of similar size stops making buffers.
        const int capacity =
            std::max( bytes, m_inlineCapacity <= INT_MAX / 2 ? m_inlineCapacity * 2 : INT_MAX );
        m_inlineBuffer = device->CreateBuffer(
            kel::GfxBufferDesc_c( kel::kBufferVertex, kel::kUsageStream, capacity, nullptr ) );
        // A capacity of 0 after a failure makes the next draw try to create the buffer again.
        m_inlineCapacity = m_inlineBuffer ? capacity : 0;
        m_inlineArray = nullptr;
    }
    // Null here after either the buffer or the declaration was replaced, so the array matches
    // both.
    if ( m_inlineBuffer && !m_inlineArray )
        m_inlineArray = device->CreateVertexArray( m_declaration, &m_inlineBuffer, 1 );
    if ( m_inlineArray )
    {
        // The program bound at the time draws these vertices.
        wrap.flushState();
        kel::GfxContext_c* context = kel::GfxContext_c::Get();
        kel::GfxDeviceContext_c& deviceContext = context->GetDeviceContext();
        deviceContext.BufferData( m_inlineBuffer, data, 0, bytes );
        context->BindVertexArray( m_inlineArray );
        context->PrepareDraw();
        deviceContext.Draw( primitive, 0, count );
    }
    clear_state( wrap );
}

} // namespace zon
