#pragma once
// The vertex container drawing code fills every frame: a CPU store of records of one attribute
// layout with a fixed capacity, a device vertex buffer that receives the filled records at end,
// and draws from it with any primitive. Usage USAGE_READ_BACK makes a CPU-only array, which has
// no device objects and is only filled, read and copied from. The ring of buffers has a single
// slot. A preset outside the layout table gives an array without records or device objects.
// Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Vector.h"
#include "core/memory/ZeroedBlock.h"
#include "core/support/StrongHandle.h"
#include "graphics/GfxBuffer.h"
#include "render/zon/Caps.h"
#include "render/zon/VertexArray.h"
#include "render/zon/VertexLayout.h"
#include "render/zon/VramManager.h"

#include <cstdint>
#include <new>

namespace lumo2d
{

class NBufferedVertexArray : public common::StrongHandledObject<NBufferedVertexArray, true, false>
{
public:
    // The first argument is not used. A negative capacity, or one whose store would not fit in
    // an int of bytes, gives an array of capacity 0.
    NBufferedVertexArray( int ringSize, int capacity, common::StrongHandle<zon::VramManager> vram,
                          zon::VertexArraySpec::AttribPreset preset, zon::Caps usage );
    ~NBufferedVertexArray() override = default;

    // A new fill in the next ring slot: the count becomes 0.
    void begin();
    // The count becomes 0 in the current slot.
    void clear() { m_count = 0; }
    // Appends one record; false, appending nothing, when the store is full or the record is
    // not one vertex of this layout. The record is copied in place by its type, which lets the
    // compiler store its fields straight into the store.
    template <class Record> bool pushBack( const Record& record )
    {
        if ( m_count >= m_capacity || sizeof( Record ) != size_t( m_stride ) )
            return false;
        ::new ( m_bytes + size_t( m_count ) * sizeof( Record ) ) Record( record );
        ++m_count;
        return true;
    }
    // Uploads the filled records to the current slot's buffer, also when there are none.
    // Nothing for a CPU-only array.
    void end();
    // Flushes the render-state wrapper and draws count vertices from first with the primitive
    // (kel::PrimitiveType_e) from the buffer, which keeps what was uploaded through a clear or a
    // begin; a negative count means every vertex of the current fill from first. Vertices past
    // those ever uploaded are not drawn. Nothing without a wrapper or for a CPU-only array. With
    // one ring slot the ring offset selects nothing.
    void render( int primitive, int first, int count, int ringOffset );
    // Takes other's records and uploads them; false, changing nothing, when other is null or
    // its capacity or layout differs.
    bool Copy( const common::StrongHandle<NBufferedVertexArray>& other );

    // The box is kept as x, y, width, height; nothing computes it from the vertices.
    void setBoundingBox( const math::v2& min, const math::v2& max );
    const math::v4& getBoundingBox() const { return m_boundingBox; }

    // For fillers that write records in place and then set the count: the store of capacity
    // records.
    uint8_t* data() { return m_bytes; }
    const uint8_t* data() const { return m_bytes; }
    // False, changing nothing, outside 0 to the capacity.
    bool setCount( int count );

    int size() const { return m_count; }
    int getCapacity() const { return m_capacity; }
    // Records that still fit.
    int room() const { return m_capacity - m_count; }
    int getStride() const { return m_stride; }
    zon::VertexArraySpec::AttribPreset getPreset() const { return m_preset; }
    zon::Caps getUsage() const { return m_usage; }
    bool isCpuOnly() const { return m_usage == zon::USAGE_READ_BACK; }
    int getRingSize() const { return kRingSize; }
    int getCurrentSlot() const { return m_currentSlot; }
    const common::StrongHandle<zon::VramManager>& getVramManager() const { return m_vram; }
    // The current slot's vertex buffer and the vertex array drawing it; null for a CPU-only
    // array.
    const common::StrongHandle<zon::VertexBufferRef>& getBuffer() const { return m_buffer; }
    const common::StrongHandle<zon::VertexArray>& getVertexArray() const { return m_array; }

private:
    static constexpr int kRingSize = 1;

    int m_currentSlot = 0;
    int m_count = 0;    // records filled since the last begin or clear
    int m_uploaded = 0; // the most records any end uploaded: the buffer holds that many
    int m_capacity = 0; // records the store holds
    common::StrongHandle<zon::VramManager> m_vram;
    // The ring's slot: a vertex buffer of the store's size and the preset's shared layout over it.
    common::StrongHandle<zon::VertexBufferRef> m_buffer;
    common::StrongHandle<zon::VertexArray> m_array;
    // The store of capacity records: the device buffer's own memory when the device keeps its
    // contents in CPU memory (the null device), so that end copies nothing; otherwise a block
    // whose pages no fill has reached take no memory.
    kel::ZeroedBlock_c m_store;
    kel::IntrusivePtr_c<kel::GfxBuffer_c> m_residentBuffer; // holds the store when it is the buffer's
    uint8_t* m_bytes = nullptr;
    zon::VertexArraySpec::AttribPreset m_preset;
    int m_stride; // bytes a record
    zon::Caps m_usage;
    math::v4 m_boundingBox{ 1e9f, 1e9f, -2e9f, -1e9f };
};

} // namespace lumo2d
