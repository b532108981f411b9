#pragma once
// A depth state translated once into OpenGL terms. A disabled depth test is the function
// "always", which the context turns into a disabled test.

#include "core/common/Types.h"
#include "graphics/DepthStencilState.h"
#include "graphics/gl/GlStatePool.h"

namespace kel
{

// The OpenGL depth function of a CompareMode_e; always for a value outside the list.
u32 GetGlCompareFunction( int compareMode );

class GlDepthStencilState_c : public DepthStencilState_c
{
public:
    // Objects live in the class's pool of 256; new yields null when it is full.
    static void* operator new( size_t size ) noexcept
    {
        return GlStatePool_c<GlDepthStencilState_c>::Allocate( size );
    }
    static void operator delete( void* slot ) { GlStatePool_c<GlDepthStencilState_c>::Free( slot ); }

    explicit GlDepthStencilState_c( const DepthStencilStateDesc_c& desc );

    bool GetDepthWrite() const { return m_depthWrite; }
    u32 GetDepthFunction() const { return m_depthFunction; }
    int GetReserved() const { return m_reserved; }

private:
    bool m_depthWrite;
    u32 m_depthFunction; // OpenGL; always when the test is disabled
    int m_reserved;      // the description's spare value, kept unused
};

} // namespace kel
