#pragma once
// A body for body-group tests: sits at a settable position, answers the contact queries with
// settable values and records the fluid rules handed to it.

#include "liquid/TestBody.h"

#include <vector>

namespace liquidtest
{

class GroupMemberBody : public TestBody
{
public:
    explicit GroupMemberBody( math::v2 position = { 0.0f, 0.0f } ) : position( position ) {}

    math::v2 particlePos( int32_t ) const override { return position; }
    int32_t getNumFluidParticles( uint32_t mask ) const override { return ( mask & fluidMask ) != 0 ? 1 : 0; }
    int32_t getNextCollidedParticle( int32_t ) const override { return collidedParticle; }
    void killFluid( uint32_t mask, math::v4 area ) override { kills.push_back( { mask, area } ); }
    void moveFluid( uint32_t mask, math::v2 velocity ) override { moves.push_back( { mask, velocity } ); }

    struct Kill
    {
        uint32_t mask;
        math::v4 area;
    };
    struct Move
    {
        uint32_t mask;
        math::v2 velocity;
    };

    math::v2 position;
    uint32_t fluidMask = 0;        // materials of the free liquid touching the body
    int32_t collidedParticle = -1; // the first entry with collision records
    std::vector<Kill> kills;
    std::vector<Move> moves;
};

} // namespace liquidtest
