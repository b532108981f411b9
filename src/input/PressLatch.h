#pragma once
// The inputs of a device that went down since its last update. Devices are read as states
// once a frame, so a button pressed and released between two updates would never be seen:
// the backend latches each press as it happens, and the update counts a latched input as
// down (and so pressed, when it was up before) even when it is up again by then. It reads
// up at the next update, which gives one press for each click, however short.

#include "core/common/Types.h"

#include <cstring>

namespace kel
{

template <int Count> class PressLatch_c
{
public:
    // An index outside 0..Count-1 is ignored.
    void Latch( int index )
    {
        if ( index >= 0 && index < Count )
            m_down[index] = 1;
    }
    // Marks every latched input down in state (Count bytes) and forgets them.
    void MergeInto( u8* state )
    {
        for ( int index = 0; index < Count; ++index )
            state[index] |= m_down[index];
        Clear();
    }
    void Clear() { std::memset( m_down, 0, sizeof( m_down ) ); }

private:
    u8 m_down[Count] = {};
};

} // namespace kel
