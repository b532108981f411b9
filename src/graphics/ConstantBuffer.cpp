/*
 * Writes a block of shader constants straight into its mapped GPU buffer: Reserve maps it, Set
 * copies single constants by index, and Commit unmaps and may bind it.
 */
#include "graphics/ConstantBuffer.h"

#include "graphics/GfxContext.h"

#include <algorithm>
#include <cstring>

namespace kel
{

void* ConstantBuffer_c::Reserve( int size, bool bind )
{
    if ( !m_buffer || !m_layout )
        return nullptr;
    const int bytes = size < 0 ? m_layout->GetSize() : size;
    m_memory = static_cast<u8*>( GfxDeviceContext_c::Get()->Map( m_buffer, kMapWriteDiscard, 0, bytes ) );
    m_reservedSize = m_memory ? bytes : 0;
    m_bindOnCommit = m_memory && bind;
    return m_memory;
}

void ConstantBuffer_c::Set( int index, const void* data, int length )
{
    if ( !m_memory || !data || length <= 0 || index < 0 || index >= m_layout->GetConstants().Size() )
        return;
    const ConstantInfo_c& constant = m_layout->GetConstants()[index];
    // Offsets count words from the block start, while the mapped bytes begin at the first
    // constant: with a first offset of 8, a constant at 12 lands at byte 16.
    const int byteOffset = ( constant.offset - m_layout->GetConstants().Front().offset ) * 4;
    if ( byteOffset >= m_reservedSize )
        return;
    const int constantBytes =
        GetConstantElementWords( constant.type ) * std::max( constant.elementCount, 0 ) * 4;
    const int bytes = std::min( { length, constantBytes, m_reservedSize - byteOffset } );
    std::memcpy( m_memory + byteOffset, data, size_t( std::max( bytes, 0 ) ) );
}

void ConstantBuffer_c::Commit()
{
    if ( !m_memory )
        return;
    // Unmapped and marked idle before the bind, so a second Commit does nothing.
    GfxDeviceContext_c::Get()->Unmap( m_buffer );
    m_memory = nullptr;
    m_reservedSize = 0;
    if ( m_bindOnCommit )
        GfxContext_c::Get()->BindConstants( *this );
}

} // namespace kel
