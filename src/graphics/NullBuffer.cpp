#include "graphics/NullBuffer.h"

#include <cstring>

namespace kel
{

std::atomic<u32> NullBuffer_c::ms_NextDataId = 0;

NullBuffer_c::NullBuffer_c( const GfxBufferDesc_c& desc )
    : m_bytes( desc.size > 0 ? desc.size : 0, u8( 0 ) ), m_dataId( ++ms_NextDataId )
{
    if ( desc.data && m_bytes.Size() > 0 )
        std::memcpy( m_bytes.Begin(), desc.data, size_t( m_bytes.Size() ) );
}

void* NullBuffer_c::DeviceMap( MapAccess_e access, int offset, int size )
{
    if ( !IsRangeInside( offset, size, GetSize() ) )
        return nullptr;
    if ( access != kMapRead )
        m_dataId = ++ms_NextDataId;
    return m_bytes.Begin() + offset;
}

void NullBuffer_c::DeviceBufferData( const void* data, int offset, int size )
{
    void* target = DeviceMap( offset == 0 ? kMapWriteDiscard : kMapWriteNoOverwrite, offset, size );
    if ( target && data )
        std::memcpy( target, data, size_t( size ) );
}

} // namespace kel
