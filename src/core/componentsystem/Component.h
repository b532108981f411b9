#pragma once
// A component: a piece of an object's behaviour that lives in the pool of its class. It
// knows its owner and answers its class index, which finds that pool.

#include "core/common/Types.h"

namespace kel
{

class Object_c;

class Component_c
{
public:
    virtual ~Component_c() = default;
    // Index of the component's class in the component system.
    virtual s32 GetClassIndex() const = 0;
    // Called by the component system just before the pool destroys the component.
    virtual void OnDestroy() {}

    Object_c* GetOwner() const { return m_owner; }
    void SetOwner( Object_c* owner ) { m_owner = owner; }

private:
    Object_c* m_owner = nullptr; // not owned
};

} // namespace kel
