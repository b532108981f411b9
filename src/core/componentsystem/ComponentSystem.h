#pragma once
// Keeps the component classes, each served by a pool, with declared update dependencies
// between them, and updates the pools in an order where every class comes after the
// classes it depends on and independent classes keep registration order. Disabled pools
// are left out of the order. Main thread only.

#include "core/common/Types.h"
#include "core/componentsystem/ComponentPool.h"
#include "core/container/Vector.h"
#include "core/engine/EngineSystem.h"

namespace kel
{

class Object_c;

class ComponentSystem_c : public TEngineSystem_c<ComponentSystem_c>
{
public:
    // One registered class.
    struct ComponentClass_s
    {
        ComponentPool_c* pool;      // not owned
        Vector_c<s32> dependencies; // classes to update before this one
        bool inOrder;               // placed in the update order (while building it)
        bool visiting;              // on the current dependency path (while building it)
    };

    // Makes the system and registers it with the engine, not per frame.
    static ComponentSystem_c* Create();

    // Appends the pool's class (its index is the number of classes so far) and sets the
    // pool up; nothing for a pool that is registered already.
    void RegisterComponentClass( const char* name, ComponentPool_c* pool, s32 setupValue, bool setupFlag );
    // Makes classIndex update after dependencyIndex; false for an unknown class.
    bool DeclareClassDependency( s32 classIndex, s32 dependencyIndex );
    // Rebuilds the update order. A dependency cycle is broken where the path meets itself.
    void BuildUpdateDependencyList();
    // Updates every enabled pool in the update order, rebuilding the order if needed.
    void Update( float seconds ) override;
    void UpdateSingleComponentPool( s32 classIndex, float seconds );
    // A new component of the class with its owner set, or null.
    Component_c* ConstructComponent( Object_c* owner, s32 classIndex );
    // Has the component's pool destroy it, after the component's OnDestroy.
    void DestroyComponent( Component_c* component );
    // Whether the pool of the component's class holds it.
    bool IsComponentValid( const Component_c* component ) const;
    // Shuts every pool down, in registration order.
    void Shutdown() override;
    void OutputComponentPoolDebugInfo();

private:
    ComponentSystem_c() = default;
    ComponentPool_c* GetPool( s32 classIndex ) const;
    void Visit( s32 classIndex );

    Vector_c<ComponentClass_s> m_classes;     // by class index
    Vector_c<ComponentPool_c*> m_updateOrder; // pools in update order
    bool m_orderValid = false;                // m_updateOrder matches the classes and dependencies
};

} // namespace kel
