#pragma once
// The icicle of the liquid's scan line; the rest of the scan line's state is in the manager.

#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialSimpleBody.h"

namespace fluidtest
{

struct TrivialFluidManager::Icicle
{
    static constexpr int32_t PHASE_NEW = 0;
    static constexpr int32_t PHASE_CLIMBING = 1;
    static constexpr int32_t PHASE_DROPPED_BACK = 2;
    static constexpr int32_t PHASE_ATTACHED = 3;

    int32_t pass;    // scanPass at creation
    math::v2 anchor; // where it was created
    float spacing;   // row spacing at creation: how far it may climb
    float timer;     // seconds until the next drop
    int32_t phase;
    common::StrongHandle<TrivialSimpleBody> body;
};

} // namespace fluidtest
