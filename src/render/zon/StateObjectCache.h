#pragma once
// Device state objects kept by the description they were made from, so that setting the same
// state again reuses the object instead of making a new one. The cache holds at most
// kCapacity objects and forgets them all when a new one would not fit, which keeps it from
// filling the device's state pools when descriptions keep changing.

#include "core/container/IntrusivePtr.h"
#include "graphics/BlendState.h"
#include "graphics/DepthStencilState.h"
#include "graphics/RasterState.h"

#include <utility>
#include <vector>

namespace zon::glwrap_internal
{

bool sameDesc( const kel::BlendStateDesc_c& a, const kel::BlendStateDesc_c& b );
bool sameDesc( const kel::DepthStencilStateDesc_c& a, const kel::DepthStencilStateDesc_c& b );
bool sameDesc( const kel::RasterStateDesc_c& a, const kel::RasterStateDesc_c& b );

template <class Desc, class State> class StateObjectCache
{
public:
    static constexpr int kCapacity = 32;

    // The object made from a description equal to desc, else make() kept for next time; a null
    // make() is returned and not kept.
    template <class Make> kel::IntrusivePtr_c<State> get( const Desc& desc, Make make )
    {
        for ( const Entry_s& entry : m_entries )
            if ( sameDesc( entry.desc, desc ) )
                return entry.state;
        kel::IntrusivePtr_c<State> state = make();
        if ( !state )
            return state;
        if ( int( m_entries.size() ) == kCapacity )
            m_entries.clear();
        m_entries.push_back( { desc, state } );
        return state;
    }

    int size() const { return int( m_entries.size() ); }
    void clear() { m_entries.clear(); }

private:
    struct Entry_s
    {
        Desc desc;
        kel::IntrusivePtr_c<State> state;
    };

    std::vector<Entry_s> m_entries; // oldest first
};

} // namespace zon::glwrap_internal
