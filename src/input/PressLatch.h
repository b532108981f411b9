#pragma once
// The inputs of a device that went down since its last update, and the update's edges. Devices
// are read as states once a frame, so a press that is over before the next update, or a release
// and a new press between two updates, would never be seen: the backend latches each press as
// it happens, and the update counts every latched input as down and pressed, whatever the
// previous update held, even when it is up again by then. Such an input is not released in
// that update; it is at the first later update that finds it up. Two whole presses between two
// updates are one.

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
    // The edges of an update (Count bytes each) from the state read now (current, to which the
    // latched inputs are added) and the state of the last update (previous); forgets the
    // latched inputs.
    void FormEdges( u8* current, const u8* previous, u8* pressed, u8* released )
    {
        for ( int index = 0; index < Count; ++index )
        {
            current[index] |= m_down[index];
            pressed[index] = m_down[index] || ( current[index] && !previous[index] );
            released[index] = previous[index] && !current[index];
        }
        Clear();
    }
    void Clear() { std::memset( m_down, 0, sizeof( m_down ) ); }

private:
    u8 m_down[Count] = {};
};

} // namespace kel
