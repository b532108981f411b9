#pragma once
// One constant block: its layout and the GPU buffer holding it. A block is idle, or reserved
// between Reserve and Commit, when its buffer is mapped (through the calling thread's device
// context) and constants are written by index. Writes stay inside the written constant and the
// reserved bytes.

#include "core/container/IntrusivePtr.h"
#include "graphics/ConstantLayout.h"
#include "graphics/GfxBuffer.h"

namespace kel
{

class ConstantBuffer_c
{
public:
    ConstantBuffer_c() = default;
    ConstantBuffer_c( const IntrusivePtr_c<GfxBuffer_c>& buffer, const ConstantLayout_c* layout )
        : m_buffer( buffer ), m_layout( layout )
    {
    }

    // Maps size bytes of the buffer for writing, dropping the old contents; a negative size
    // means the layout's size. With bind, Commit binds the block on the calling thread's
    // graphics context. Null, leaving the block idle, when it has no buffer or layout or the
    // buffer cannot map that much.
    void* Reserve( int size, bool bind );
    // Copies length bytes of data into constant index, at most the constant's size and never
    // past the reserved bytes. Nothing for an index outside the layout or an idle block.
    void Set( int index, const void* data, int length );
    // The layout's index of the constant named id; -1 without a layout.
    int GetIndex( const StrId_c& id ) const { return m_layout ? m_layout->GetIndex( id ) : -1; }
    // Unmaps a reserved block, then binds it when reserved to; nothing for an idle one.
    void Commit();

    const IntrusivePtr_c<GfxBuffer_c>& GetBuffer() const { return m_buffer; }
    const ConstantLayout_c* GetLayout() const { return m_layout; }
    bool IsReserved() const { return m_memory != nullptr; }
    // The mapped bytes, null when idle.
    void* GetMemory() const { return m_memory; }
    int GetReservedSize() const { return m_reservedSize; }

private:
    IntrusivePtr_c<GfxBuffer_c> m_buffer;       // the GPU copy
    const ConstantLayout_c* m_layout = nullptr; // owned by the shader or the program
    int m_reservedSize = 0;                     // bytes mapped
    u8* m_memory = nullptr;                     // mapped bytes, null when idle
    bool m_bindOnCommit = false;                // Commit binds the block
};

} // namespace kel
