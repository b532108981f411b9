#pragma once
// A body's collision record, read back by scripts: a contact with another body or a contact
// state of one of the body's particles. Records come from the global pool and are always in
// exactly one list, the pool's free list or a body's list.

#include "core/maths/Vector.h"
#include "core/support/IntrusiveList.h"

#include <cstdint>

namespace fluidtest
{

struct CollisionInfo;
using CollisionList = common::IntrusiveList<CollisionInfo, CollisionInfo>;

struct CollisionInfo : CollisionList::Node
{
    // `type` of a contact-state record: this plus the state's code.
    static constexpr int32_t CONTACT_STATE = INT32_MIN;

    math::v2 impulse{ 0.0f, 0.0f }; // body contacts: the other particle's velocity per step
    math::v2 pos{ 0.0f, 0.0f };     // body contacts: the other body's centre of gravity
    int32_t type = 0;               // the other body's unique id, or CONTACT_STATE + code
    int32_t userData = 0;           // contact state 6: the wall code, or 0
};

} // namespace fluidtest
