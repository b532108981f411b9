#pragma once
// Holds and updates the components of one class. The subclass makes components, sets
// itself up when the component system registers the class and updates its components;
// the base keeps the list of live components, each at most once.

#include "core/common/Types.h"
#include "core/componentsystem/Component.h"
#include "core/container/Vector.h"

namespace kel
{

class ComponentPool_c
{
public:
    static constexpr s32 kNoClassIndex = -1;

    virtual ~ComponentPool_c() = default;
    // Called once, when the class is registered; setupValue and setupFlag are the
    // registration's own.
    virtual void Setup( const char* className, s32 classIndex, s32 setupValue, bool setupFlag ) = 0;
    virtual void Shutdown() = 0;
    // A new component of the class, or null.
    virtual Component_c* CreateComponent() = 0;
    // Takes the component out of the list and deletes it.
    virtual void DestroyComponent( Component_c* component );
    virtual void AddComponent( Component_c* component );
    // Removes the first occurrence, keeping the order of the others.
    virtual void RemoveComponent( Component_c* component );
    virtual void Update( float seconds ) = 0;
    virtual void OutputDebugInfo() = 0;

    bool HasComponent( const Component_c* component ) const;
    s32 GetClassIndex() const { return m_classIndex; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled( bool enabled ) { m_enabled = enabled; }

protected:
    Vector_c<Component_c*> m_components; // live components of the class

private:
    friend class ComponentSystem_c;
    s32 m_classIndex = kNoClassIndex; // set when the class is registered
    bool m_enabled = true;            // disabled pools are left out of the update order
};

} // namespace kel
