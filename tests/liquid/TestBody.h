#pragma once
// A liquid body for tests: counts the calls the manager makes and can post a request from its
// update.

#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialObject.h"

#include <vector>

namespace liquidtest
{

class TestBody : public fluidtest::TrivialObject
{
public:
    explicit TestBody( const common::StrongHandle<fluidtest::TrivialFluidManager>& manager = nullptr )
        : TrivialObject( manager )
    {
    }

    void init() override { ++inits; }
    void update() override
    {
        ++updates;
        setFlags( requestOnUpdate );
    }
    void destroy() override { ++destroys; }
    int32_t countParticles() const override { return 0; }
    void returnParticles() override { ++returns; }
    void melt() override { ++melts; }
    void eraseParticle( int32_t* slot ) override { erased.push_back( slot ); }
    void addCollidedParticle( int32_t ownIndex, fluidtest::TrivialFluidParticle&, int32_t otherIndex,
                              fluidtest::TrivialFluidParticle&,
                              fluidtest::TrivialObject* otherOwner ) override
    {
        collided.push_back( { ownIndex, otherIndex, otherOwner } );
    }
    void absorb( fluidtest::TrivialFluidParticle& ) override { ++absorbed; }

    // One contact handed to the body.
    struct Contact
    {
        int32_t ownIndex;
        int32_t otherIndex;
        fluidtest::TrivialObject* otherOwner;
    };

    uint32_t requestOnUpdate = 0; // flags set by every update
    int inits = 0;
    int updates = 0;
    int destroys = 0;
    int returns = 0;
    int melts = 0;
    int absorbed = 0;
    std::vector<int32_t*> erased;
    std::vector<Contact> collided;
};

} // namespace liquidtest
