/*
 * Keeps buffer contents in CPU memory and marks possible writes with ids from one counter shared
 * by all these buffers. DeviceBufferData goes through DeviceMap, which checks the range and takes
 * the new id.
 */
#include "graphics/NullBuffer.h"

#include <cstring>

namespace kel
{

std::atomic<u32> NullBuffer_c::ms_NextDataId = 0;

NullBuffer_c::NullBuffer_c( const GfxBufferDesc_c& desc )
    : m_size( desc.size > 0 ? desc.size : 0 ), m_bytes( size_t( m_size ) ), m_dataId( ++ms_NextDataId )
{
    if ( desc.data && m_size > 0 )
        std::memcpy( m_bytes.Begin(), desc.data, size_t( m_size ) );
}

void* NullBuffer_c::DeviceMap( MapAccess_e access, int offset, int size )
{
    if ( !IsRangeInside( offset, size, GetSize() ) )
        return nullptr;
    // Taken when mapping, before the caller writes through the returned pointer.
    if ( access != kMapRead )
        m_dataId = ++ms_NextDataId;
    return m_bytes.Begin() + offset;
}

void NullBuffer_c::DeviceBufferData( const void* data, int offset, int size )
{
    void* target = DeviceMap( offset == 0 ? kMapWriteDiscard : kMapWriteNoOverwrite, offset, size );
    if ( target && data && target != data )
        std::memcpy( target, data, size_t( size ) );
}

} // namespace kel
