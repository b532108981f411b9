#pragma once
// The body made of many particles held at fixed offsets from a pose. Only what other bodies
// reach of it is declared so far: free liquid pushed into it.

#include "app/fluidtest/TrivialObject.h"

namespace fluidtest
{

class TrivialRigidBody : public TrivialObject
{
public:
    using TrivialObject::TrivialObject;

    // Takes the free particle of index particleIndex into the body.
    virtual void pushBack( int32_t particleIndex ) = 0;
};

} // namespace fluidtest
