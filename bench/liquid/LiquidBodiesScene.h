#pragma once
// B4, bodies in the water box: water filling the bottom of the B1 box, square rocks of about 200
// particles on small orbits above it, bullets in formations of body groups circling through the
// pool, water emitters over the pool and absorbers on its floor. Each step the rocks and the
// groups post their replace requests, which the step serves.

#include "LiquidBoxScene.h"

#include "liquid/TrivialBullet.h"
#include "liquid/TrivialParticleAbsorber.h"
#include "liquid/TrivialParticleEmitter.h"
#include "liquid/TrivialRigidBody.h"
#include "liquid/TrivialSimpleBodyGroup.h"
#include "terrain/Polygon2d.h"

#include <cmath>
#include <vector>

namespace liquidtest
{

// The bodies of the scene: by default 1060 of the table's 1500; FullTable() fills it with bullets.
struct BodiesSceneSize
{
    int water = 12000;
    int groups = 10;
    int bulletsPerGroup = 100;
    int rocks = 50;
    int emitters = 5;
    int absorbers = 5;

    static BodiesSceneSize FullTable()
    {
        BodiesSceneSize size;
        size.bulletsPerGroup = 144;
        return size;
    }
};

constexpr float kBodyRadius = 1.5f; // as SetTFPDatabase takes it: 5.25 units of contact
constexpr TrivialFluidParticleType kBulletMaterial = TFP_BODY_11;
constexpr TrivialFluidParticleType kRockMaterial = TFP_ROCK_A;

// The body materials (absorber, emitter, bullets, rocks) as a script would set them: held, no
// gravity, pushing water and pushed by it; bullet and absorber contacts with water reported.
inline void SetBodyMaterials()
{
    for ( const TrivialFluidParticleType type :
          { TFP_ABSORBER, TFP_EMITTER, kBulletMaterial, kRockMaterial } )
    {
        MaterialRecord& record = g_tfp_database[type];
        const float radius = kBodyRadius * 3.5f;
        record.word[MaterialRecord::RADIUS].f = radius;
        record.word[MaterialRecord::INV_RADIUS].f = 1.0f / radius;
        record.word[MaterialRecord::FIXED_RADIUS_BIAS].f = 0.5f;
        record.word[MaterialRecord::MASS].f = 2.0f;
        record.word[MaterialRecord::DAMPING].f = 2.0f;
        record.word[MaterialRecord::MAX_VELOCITY].f = 10.0f;
        record.word[MaterialRecord::INITIAL_TEMPERATURE].f = 20.0f;
        record.word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
        record.word[MaterialRecord::MASS_FACTOR + TFP_WATER].f = 3.0f;
        g_tfp_database[TFP_WATER].word[MaterialRecord::MASS_FACTOR + type].f = 6.0f;
    }
    for ( const TrivialFluidParticleType type : { TFP_ABSORBER, kBulletMaterial } )
    {
        g_tfp_database[type].word[MaterialRecord::REPORT_FLAGS + TFP_WATER].i = 1;
        g_tfp_database[TFP_WATER].word[MaterialRecord::REPORT_FLAGS + type].i = 1;
    }
}

// A closed square of the given side about the origin.
inline common::StrongHandle<nimbus_misc::Polygon2d> Square( float side )
{
    common::StrongHandle<nimbus_misc::Polygon2d> square( new nimbus_misc::Polygon2d() );
    const float h = 0.5f * side;
    for ( const math::v2 corner :
          { math::v2{ -h, -h }, math::v2{ h, -h }, math::v2{ h, h }, math::v2{ -h, h } } )
        square->addPoint( corner );
    square->setClosed( true );
    return square;
}

// A point on the circle of radius about centre at turn (1 = once round).
inline math::v2 Orbit( math::v2 centre, float radius, float turn )
{
    const float angle = 6.2831853f * turn;
    return { centre.x + radius * std::cos( angle ), centre.y + radius * std::sin( angle ) };
}

class BodiesScene
{
public:
    // Rock sides in contact radii: an outline every radius and a fill every 0.8 x 2 radii give
    // about 200 particles.
    static constexpr float ROCK_SIDE_RADII = 18.5f;
    static constexpr float ROCK_EDGE_SPACING = 1.0f;
    static constexpr float ROCK_FILL_SPACING = 0.8f;

    explicit BodiesScene( const BodiesSceneSize& size )
    {
        const LiquidBoxScene box = SceneB1( size.water );
        m_manager = MakeManager( box );
        TrivialFluidManager& manager = *m_manager;
        const float radius = g_tfp_database[kRockMaterial].radius();
        const common::StrongHandle<nimbus_misc::Polygon2d> rock = Square( ROCK_SIDE_RADII * radius );

        // Rocks in rows of ten above the pool.
        for ( int i = 0; i < size.rocks; ++i )
        {
            const math::v2 home{ box.width * ( float( i % 10 ) + 0.5f ) / 10.0f,
                                 80.0f + 120.0f * float( i / 10 ) };
            const common::StrongHandle<TrivialRigidBody> body =
                manager.makeRock( home, rock, kRockMaterial, ROCK_EDGE_SPACING, ROCK_FILL_SPACING, 0, 0.0f );
            if ( !body )
                continue;
            m_rockParticles += body->countParticles();
            m_rocks.push_back( { body, home } );
        }
        // Formations of bullets 10 apart circling in the pool.
        const int side = int( std::ceil( std::sqrt( float( size.bulletsPerGroup ) ) ) );
        for ( int g = 0; g < size.groups; ++g )
        {
            const math::v2 centre{ box.width * ( float( g ) + 0.5f ) / float( size.groups ),
                                   box.height - 200.0f };
            common::StrongHandle<TrivialSimpleBodyGroup> group(
                new TrivialSimpleBodyGroup( size.bulletsPerGroup, centre ) );
            for ( int b = 0; b < size.bulletsPerGroup; ++b )
            {
                const math::v2 offset{ 10.0f * float( b % side - side / 2 ),
                                       10.0f * float( b / side - side / 2 ) };
                const common::StrongHandle<TrivialBullet> bullet =
                    manager.makeBullet( centre + offset, kBulletMaterial, 0 );
                if ( bullet )
                    group->pushBody( common::StrongHandle<TrivialObject>( bullet.get() ) );
            }
            m_groups.push_back( { group, centre } );
        }
        // Emitters pouring water from over the pool, absorbers on its floor.
        for ( int i = 0; i < size.emitters; ++i )
        {
            const float x = box.width * ( float( i ) + 0.5f ) / float( size.emitters );
            const common::StrongHandle<TrivialParticleEmitter> emitter =
                manager.makeParticleEmitter( { x, 640.0f }, { 0.0f, 2.0f }, TFP_WATER );
            if ( emitter )
                m_others.push_back( common::StrongHandle<TrivialObject>( emitter.get() ) );
        }
        for ( int i = 0; i < size.absorbers; ++i )
        {
            const float x = box.width * ( float( i ) + 0.5f ) / float( size.absorbers );
            const common::StrongHandle<TrivialParticleAbsorber> absorber =
                manager.makeParticleAbsorber( { x, box.height - 10.0f }, TFP_ABSORBER );
            if ( !absorber )
                continue;
            absorber->setAbsorptionType( TFP_WATER, true );
            absorber->setAbsorptionSpeed( 0.5f );
            m_others.push_back( common::StrongHandle<TrivialObject>( absorber.get() ) );
        }
    }

    TrivialFluidManager& manager() { return *m_manager; }
    int rocks() const { return int( m_rocks.size() ); }
    int rockParticles() const { return m_rockParticles; }

    // The requests of the step: each rock on an orbit of 8 units once in 360 steps, each formation
    // on one of 60 units once in 240 steps.
    void move( int step )
    {
        for ( size_t i = 0; i < m_rocks.size(); ++i )
            m_rocks[i].body->replace(
                Orbit( m_rocks[i].home, 8.0f, float( step ) / 360.0f + 0.1f * float( i ) ) );
        for ( size_t g = 0; g < m_groups.size(); ++g )
        {
            m_groups[g].group->replace(
                Orbit( m_groups[g].centre, 60.0f, float( step ) / 240.0f + 0.1f * float( g ) ) );
            m_groups[g].group->update();
        }
    }

private:
    struct Rock
    {
        common::StrongHandle<TrivialRigidBody> body;
        math::v2 home;
    };
    struct Group
    {
        common::StrongHandle<TrivialSimpleBodyGroup> group;
        math::v2 centre;
    };

    common::StrongHandle<TrivialFluidManager> m_manager;
    std::vector<Rock> m_rocks;
    std::vector<Group> m_groups;
    std::vector<common::StrongHandle<TrivialObject>> m_others;
    int m_rockParticles = 0;
};

} // namespace liquidtest
