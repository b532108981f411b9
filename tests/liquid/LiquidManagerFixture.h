#pragma once
// A small liquid manager with a grid and the material table saved and restored around it, and
// helpers to place particles, owners and reported pairs.

#include "LiquidScene.h"
#include "LiquidTestDevice.h"
#include "TestBody.h"
#include "liquid/TrivialFluidManager.h"

#include <memory>

namespace liquidtest
{

struct LiquidManagerFixture
{
    explicit LiquidManagerFixture( int capacity = 64, int cellsX = 4, int cellsY = 4 )
        : manager( new TrivialFluidManager( capacity ) )
    {
        manager->initVramStuff( cellsX, cellsY, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f },
                                LiquidTestDevice::Vram() );
        manager->seedRandom( 1u );
    }

    // Appends a particle and returns its index; forward maps it to itself, as after an update.
    int add( int type, math::v2 pos = { 10.0f, 10.0f } )
    {
        TrivialFluidParticle p( TrivialFluidParticleType( type ), pos );
        p.forward = manager->count();
        manager->addParticle( p );
        return manager->count() - 1;
    }

    // Appends a particle of the body owner.
    int addOwned( int type, TrivialObject* owner, math::v2 pos = { 10.0f, 10.0f } )
    {
        const int index = add( type, pos );
        at( index ).owner = owner;
        return index;
    }

    TrivialFluidParticle& at( int i ) { return manager->particle( i ); }

    // Appends particles and makes them live, as a step's commit does.
    void commit() { manager->commitAddedParticles(); }

    // A body entered in the table.
    common::StrongHandle<TestBody> body( uint32_t tag = 1 )
    {
        common::StrongHandle<TestBody> b( new TestBody() );
        b->setOwnerTag( tag );
        manager->addRigidBody( b );
        return b;
    }

    // Reports the pair (a, b) in cell 0.
    void report( int a, int b )
    {
        LiquidGrid& grid = manager->grid();
        grid.pairList( 0 )[grid.pairCount( 0 )++] = { uint16_t( a ), uint16_t( b ) };
    }

    LiquidTestDevice device;
    MaterialTableGuard table;
    common::StrongHandle<TrivialFluidManager> manager;
};

} // namespace liquidtest
