#pragma once
// The touch elements the input system updates every frame, held by weak pointer: the
// entry of an element that was destroyed reads null and is dropped at the next update.

#include "core/container/Vector.h"
#include "core/container/WeakPtr.h"
#include "input/TouchElement.h"

namespace kel
{

class TouchElementCollection_c
{
public:
    void AddTouchElement( TouchElement_c* element );
    // Removes the first entry of the element (the last entry takes its place); false when none.
    bool RemoveTouchElement( TouchElement_c* element );
    // Updates every live element in order, then drops the entries of destroyed ones.
    void UpdateTouchElements( float seconds );
    int GetNumberOfTouchElements() const { return m_elements.Size(); }
    // The element of an entry, or null when it is gone or the index is out of range.
    TouchElement_c* GetTouchElement( int index ) const;

private:
    Vector_c<WeakPtr_c<TouchElement_c>> m_elements;
};

} // namespace kel
