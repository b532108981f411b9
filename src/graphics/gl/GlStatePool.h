#pragma once
// The pool of one pooled OpenGL state class: at most 256 live objects, in static storage. A
// class takes its objects from it by its own operator new and delete:
//
//     static void* operator new( size_t size ) noexcept { return GlStatePool_c<Foo_c>::Allocate( size ); }
//     static void operator delete( void* slot ) { GlStatePool_c<Foo_c>::Free( slot ); }
//
// Being noexcept, that operator new makes `new Foo_c( ... )` yield null, constructing nothing,
// when the pool is full; the device's factory then returns null and the context binds the
// default state. The first time a pool runs full it says so once on standard error.

#include "core/container/StaticPool.h"

#include <cstdio>

namespace kel
{

template <typename State_t> class GlStatePool_c
{
public:
    // A free slot for size bytes; null when every slot is in use or size does not fit one.
    static void* Allocate( size_t size )
    {
        void* slot = GetPool().Allocate( size );
        if ( !slot && GetPool().FreeCount() == 0 )
            ReportFull();
        return slot;
    }
    static void Free( void* slot ) { GetPool().Free( slot ); }

    // The class's one pool, made on first use.
    static StaticPool_c<State_t>& GetPool()
    {
        static StaticPool_c<State_t> pool;
        return pool;
    }

private:
    static void ReportFull()
    {
        static bool reported = false;
        if ( reported )
            return;
        reported = true;
        std::fprintf( stderr,
                      "lantern: %d graphics states of %zu bytes are live, the most of their kind; "
                      "further ones are not made and draw with the default state\n",
                      int( StaticPool_c<State_t>::Capacity() ), sizeof( State_t ) );
    }
};

} // namespace kel
