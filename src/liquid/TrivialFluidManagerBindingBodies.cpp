// The manager's bodies: picking, and the owner tags that keep bodies of one owner from touching.

#include "liquid/TrivialFluidManagerBindingMethods.h"
#include "liquid/TrivialObjectBinding.h"

#include <cstring>

namespace fluidtest::manager_script
{

namespace
{

// The tag of a script value: the 32-bit payload of an inline value, the low half of the address
// of an object (whose first payload word is always 0), so distinct live objects give distinct tags.
uint32_t OwnerTagOf( const gmVariable& value )
{
    if ( !value.IsReference() )
        return value.m_value.m_words[0];
    uint32_t low = 0;
    std::memcpy( &low, &value.m_value.m_words[1], sizeof( low ) );
    return low;
}

} // namespace

// manager.PickRock( pos ): the next step picks the body at pos
int PickRock( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 pos;
    if ( self == nullptr || !args.point( 0, "pos", pos ) )
        return GM_EXCEPTION;
    self->pickRock( pos );
    return GM_OK;
}

// manager.GetPickedRock(): the body the last step picked, or null
int GetPickedRock( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->getPickedRock() ) );
    return GM_OK;
}

// RegisterRB( rb, value ): value becomes the body's owner tag; `this` is not used
int RegisterRB( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialObject* body = args.object<TrivialObject>( 0, "rb", kBodyClassName );
    if ( body == nullptr )
        return GM_EXCEPTION;
    body->setOwnerTag( OwnerTagOf( thread->Param( 1 ) ) );
    return GM_OK;
}

// UnregisterRB( rb ): the body's owner tag becomes 0; `this` is not used
int UnregisterRB( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialObject* body = args.object<TrivialObject>( 0, "rb", kBodyClassName );
    if ( body == nullptr )
        return GM_EXCEPTION;
    body->setOwnerTag( 0 );
    return GM_OK;
}

} // namespace fluidtest::manager_script
