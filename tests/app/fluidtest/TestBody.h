#pragma once
// A liquid body for tests: counts the calls the manager makes and can post a request from its
// update.

#include "app/fluidtest/TrivialObject.h"

#include <vector>

namespace liquidtest
{

class TestBody : public fluidtest::TrivialObject
{
public:
    void init() override { ++inits; }
    void update() override
    {
        ++updates;
        setFlags( requestOnUpdate );
    }
    void destroy() override { ++destroys; }
    void returnParticles() override { ++returns; }
    void melt() override { ++melts; }
    void eraseParticle( int32_t* slot ) override { erased.push_back( slot ); }

    uint32_t requestOnUpdate = 0; // flags set by every update
    int inits = 0;
    int updates = 0;
    int destroys = 0;
    int returns = 0;
    int melts = 0;
    std::vector<int32_t*> erased;
};

} // namespace liquidtest
