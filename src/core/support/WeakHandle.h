#pragma once
// Non-owning handle to a StrongHandledObject. It shares the object's weak block, so it
// reads the object while the object lives and null after it is destroyed; the block is
// recycled when the object and every weak handle on it are gone. T may be incomplete where the
// handle is only declared, copied or dropped.

#include "core/support/StrongHandledObject.h"

#include <utility>

namespace common
{

template <class T> class WeakHandle
{
    using Block = handle_internal::WeakHandleBase::TypedData;

public:
    WeakHandle() = default;
    explicit WeakHandle( T* object ) : m_block( object != nullptr ? block_of( object ) : nullptr )
    {
        acquire( m_block );
    }
    WeakHandle( const WeakHandle& other ) : m_block( other.m_block ) { acquire( m_block ); }
    ~WeakHandle() { release( m_block ); }

    WeakHandle& operator=( const WeakHandle& other )
    {
        acquire( other.m_block );
        release( std::exchange( m_block, other.m_block ) );
        return *this;
    }

    // The object, or null when there is none or it has been destroyed.
    template <class U = T> T* get() const
    {
        if ( m_block == nullptr )
            return nullptr;
        return static_cast<T*>( static_cast<typename U::HandledBase*>( m_block->object ) );
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    using Blocks = handle_internal::WeakHandleBase;

    // The object's block, made on first use; the object holds one reference to it.
    template <class U = T> static Block* block_of( U* object )
    {
        typename U::HandledBase* base = object;
        if ( base->m_weakBlock == nullptr )
        {
            Block* block = Blocks::alloc_data_base();
            block->object = base;
            Blocks::add_ref( block );
            base->m_weakBlock = block;
        }
        return base->m_weakBlock;
    }
    static void acquire( Block* block )
    {
        if ( block != nullptr )
            Blocks::add_ref( block );
    }
    static void release( Block* block )
    {
        if ( block != nullptr )
            Blocks::release( block );
    }

    Block* m_block = nullptr; // the object's weak block, or null
};

} // namespace common
