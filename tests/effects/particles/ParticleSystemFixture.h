#pragma once
// Particle systems on the recording null device; the shared programs and vertex buffers are
// released after each test.

#include "effects/particles/ParticleSystem.h"
#include "render/VertexArrayDeviceFixture.h"

class ParticleSystemFixture : public VertexArrayDeviceFixture
{
protected:
    void TearDown() override
    {
        windmere::particles::ParticleSystem::Shutdown();
        VertexArrayDeviceFixture::TearDown();
    }

    // A system after init(), as scripts get it.
    static common::StrongHandle<windmere::particles::ParticleSystem> Make( int capacity,
                                                                           bool useTrees = false )
    {
        common::StrongHandle<windmere::particles::ParticleSystem> system(
            new windmere::particles::ParticleSystem( "test", capacity, 0.0f, useTrees,
                                                     zon::DefaultVramManager::Get() ) );
        system->init();
        return system;
    }
};
