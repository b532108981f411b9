// The weakly held touch elements of kel::TouchElementCollection_c.

#include "input/TouchElementCollection.h"

namespace kel
{

void TouchElementCollection_c::AddTouchElement( TouchElement_c* element )
{
    // Duplicates are not checked: an element added twice is updated twice a frame, and each
    // removal takes out one entry.
    m_elements.PushBack( WeakPtr_c<TouchElement_c>( element ) );
}

bool TouchElementCollection_c::RemoveTouchElement( TouchElement_c* element )
{
    for ( WeakPtr_c<TouchElement_c>& entry : m_elements )
        if ( entry.Get() == element )
        {
            m_elements.EraseUnordered( &entry );
            return true;
        }
    return false;
}

void TouchElementCollection_c::UpdateTouchElements( float seconds )
{
    for ( s32 i = 0; i < m_elements.Size(); ++i )
        if ( TouchElement_c* element = m_elements[i].Get() )
            element->Update( seconds );
    // Erasing puts the last entry into the gap, so the index stays put to test that one too. Doing
    // this in a second pass keeps the update order undisturbed.
    for ( s32 i = 0; i < m_elements.Size(); )
    {
        if ( m_elements[i].Get() )
            ++i;
        else
            m_elements.EraseUnordered( &m_elements[i] );
    }
}

TouchElement_c* TouchElementCollection_c::GetTouchElement( int index ) const
{
    // Entries of destroyed elements count towards the size until the next update, so a valid index
    // can still give null.
    return index >= 0 && index < m_elements.Size() ? m_elements[index].Get() : nullptr;
}

} // namespace kel
