/*
 * Supplies the base bindable: binding changes no state, and chaining holds a strong handle.
 */
#include "display/BindableObject.h"

namespace lumo2d
{

void BindableObject::bind( bool )
{
}

void BindableObject::unbind( bool )
{
}

void BindableObject::setNextBindable( BindableObject* next )
{
    m_nextBindable = common::StrongHandle<BindableObject>( next );
}

} // namespace lumo2d
