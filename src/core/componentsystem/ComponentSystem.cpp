/*
 * Keeps component pools by class index and updates them in dependency order. Registering a class
 * or declaring a dependency only marks the order as out of date; the next Update rebuilds it by a
 * depth-first walk and then runs the pools. Constructing, destroying and checking a component go
 * through the pool that its class index selects.
 */
#include "core/componentsystem/ComponentSystem.h"

namespace kel
{

ComponentSystem_c* ComponentSystem_c::Create()
{
    ComponentSystem_c* system = new ComponentSystem_c;
    system->RegisterSystem( false );
    return system;
}

ComponentPool_c* ComponentSystem_c::GetPool( s32 classIndex ) const
{
    return classIndex >= 0 && classIndex < m_classes.Size() ? m_classes[classIndex].pool : nullptr;
}

void ComponentSystem_c::RegisterComponentClass( const char* name, ComponentPool_c* pool, s32 setupValue,
                                                bool setupFlag )
{
    if ( !pool )
        return;
    for ( const ComponentClass_s& registered : m_classes )
    {
        if ( registered.pool == pool )
            return;
    }
    const s32 classIndex = m_classes.Size();
    // The index is set before Setup, so the pool can already answer GetClassIndex there; GetPool
    // finds the class only after Setup has returned.
    pool->m_classIndex = classIndex;
    pool->Setup( name, classIndex, setupValue, setupFlag );
    ComponentClass_s& added = m_classes.PushBack();
    added.pool = pool;
    added.inOrder = false;
    added.visiting = false;
    m_orderValid = false;
}

bool ComponentSystem_c::DeclareClassDependency( s32 classIndex, s32 dependencyIndex )
{
    if ( !GetPool( classIndex ) || !GetPool( dependencyIndex ) )
        return false;
    m_classes[classIndex].dependencies.PushBack( dependencyIndex );
    m_orderValid = false;
    return true;
}

void ComponentSystem_c::BuildUpdateDependencyList()
{
    for ( ComponentClass_s& componentClass : m_classes )
    {
        componentClass.inOrder = false;
        componentClass.visiting = false;
    }
    m_updateOrder.Clear();
    for ( s32 i = 0; i < m_classes.Size(); ++i )
        Visit( i );
    m_orderValid = true;
}

// Places a class after its dependencies. If class 0 depends on 2, Visit( 0 ) appends 2 and then 0,
// and the order of three enabled classes becomes 2, 0, 1.
void ComponentSystem_c::Visit( s32 classIndex )
{
    ComponentClass_s& componentClass = m_classes[classIndex];
    // Meeting a class that is still being visited means a cycle: with 0 and 1 depending on each
    // other, 1 is placed first, then 0.
    if ( !componentClass.pool->IsEnabled() || componentClass.inOrder || componentClass.visiting )
        return;
    componentClass.visiting = true;
    for ( s32 dependency : componentClass.dependencies )
        Visit( dependency );
    m_updateOrder.PushBack( componentClass.pool );
    componentClass.inOrder = true;
    componentClass.visiting = false;
}

void ComponentSystem_c::Update( float seconds )
{
    if ( !m_orderValid )
        BuildUpdateDependencyList();
    for ( ComponentPool_c* pool : m_updateOrder )
    {
        // A pool may have been disabled since the order was built.
        if ( pool->IsEnabled() )
            pool->Update( seconds );
    }
}

// Runs the one pool even if it is disabled, and does not run its dependencies.
void ComponentSystem_c::UpdateSingleComponentPool( s32 classIndex, float seconds )
{
    if ( ComponentPool_c* pool = GetPool( classIndex ) )
        pool->Update( seconds );
}

Component_c* ComponentSystem_c::ConstructComponent( Object_c* owner, s32 classIndex )
{
    ComponentPool_c* pool = GetPool( classIndex );
    Component_c* component = pool ? pool->CreateComponent() : nullptr;
    if ( component )
        component->SetOwner( owner );
    return component;
}

void ComponentSystem_c::DestroyComponent( Component_c* component )
{
    ComponentPool_c* pool = component ? GetPool( component->GetClassIndex() ) : nullptr;
    if ( !pool )
        return;
    // OnDestroy comes first, while the component is still whole; the pool's call then ends its
    // life.
    component->OnDestroy();
    pool->DestroyComponent( component );
}

bool ComponentSystem_c::IsComponentValid( const Component_c* component ) const
{
    const ComponentPool_c* pool = component ? GetPool( component->GetClassIndex() ) : nullptr;
    return pool && pool->HasComponent( component );
}

void ComponentSystem_c::Shutdown()
{
    for ( ComponentClass_s& componentClass : m_classes )
        componentClass.pool->Shutdown();
}

void ComponentSystem_c::OutputComponentPoolDebugInfo()
{
    for ( ComponentClass_s& componentClass : m_classes )
        componentClass.pool->OutputDebugInfo();
}

} // namespace kel
