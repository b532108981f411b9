#pragma once
// Render state a drawable is drawn with. Bindables form a chain through their next bindable;
// a sprite manager makes one draw command per bindable of a drawable's chain and binds each
// only when it differs from the one bound before. Main thread only.

#include "core/support/StrongHandle.h"

#include <cstdint>

namespace lumo2d
{

class BindableObject : public common::StrongHandledObject<BindableObject, true, false>
{
public:
    // Depth state and pass: 0 test and writes off, 1 test on and writes off, 2 test and writes
    // on (drawn in pass 0); any other value leaves the depth state alone (drawn in pass 1).
    enum DepthMode : int32_t
    {
        DEPTH_OFF = 0,
        DEPTH_TEST = 1,
        DEPTH_TEST_WRITE = 2,
    };

    BindableObject() = default;
    ~BindableObject() override = default;

    // keepState asks the bindable to leave the render state as it is.
    virtual void bind( bool keepState );
    virtual void unbind( bool keepState );

    // Holds next (may be null) and lets go of the previous next bindable.
    void setNextBindable( BindableObject* next );
    BindableObject* getNextBindable() const { return m_nextBindable.get(); }

    int32_t m_depthMode = DEPTH_OFF;

protected:
    BindableObject( const BindableObject& ) = default;

private:
    common::StrongHandle<BindableObject> m_nextBindable; // drawn after this one; may be null
};

} // namespace lumo2d
