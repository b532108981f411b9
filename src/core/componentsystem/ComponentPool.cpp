#include "core/componentsystem/ComponentPool.h"

#include <algorithm>

namespace kel
{

void ComponentPool_c::DestroyComponent( Component_c* component )
{
    // Out of the list first, so nothing finds the component once it is gone.
    RemoveComponent( component );
    delete component;
}

void ComponentPool_c::AddComponent( Component_c* component )
{
    m_components.PushBack( component );
}

void ComponentPool_c::RemoveComponent( Component_c* component )
{
    Component_c** entry = std::find( m_components.Begin(), m_components.End(), component );
    if ( entry != m_components.End() )
        m_components.Erase( entry );
}

bool ComponentPool_c::HasComponent( const Component_c* component ) const
{
    return std::find( m_components.Begin(), m_components.End(), component ) != m_components.End();
}

} // namespace kel
