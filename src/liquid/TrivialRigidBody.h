#pragma once
// The body made of many particles held at fixed offsets from a pose (a position and a unit
// direction): rocks built from polygons and bodies assembled from pushed liquid. The pose changes
// only on request (replace, reangle, setPivot), and then every particle is placed anew. Each
// particle's index lives in the body's entry; the particle's ownerSlot points at it, so the
// manager keeps it right when it moves or removes particles.

#include "liquid/LiquidCollisionCursor.h"
#include "liquid/LiquidCollisionInfo.h"
#include "liquid/TrivialFluidRules.h"
#include "liquid/TrivialObject.h"

#include <vector>

namespace fluidtest
{

class TrivialRigidBody : public TrivialObject
{
public:
    // The index of an entry without a particle.
    static constexpr int32_t NO_ENTRY_PARTICLE = 0xffff;

    struct ParticleData
    {
        ParticleData() = default;
        explicit ParticleData( int32_t particleIndex ) : index( particleIndex ) {}
        // Takes over other's fields and records; other keeps none.
        ParticleData( ParticleData&& other ) noexcept;
        // Gives this entry's records back, then takes over other's fields and records.
        ParticleData& operator=( ParticleData&& other ) noexcept;
        ~ParticleData();

        int32_t index = NO_ENTRY_PARTICLE;
        math::v2 offset{ 0.0f, 0.0f };        // from the pose position, before rotation
        math::v2 boundDir{ 0.0f, 0.0f };      // unit direction away from the nearest outline, or 0
        math::v2 rotatedOffset{ 0.0f, 0.0f }; // offset turned by the pose direction
        CollisionList collisions;             // this step's records of the particle
    };

    // A body of material; enabled at once (its particles about to be linked) when enabled is set.
    explicit TrivialRigidBody( const common::StrongHandle<TrivialFluidManager>& manager,
                               TrivialFluidParticleType material = TFP_TYPE_0, bool enabled = false );
    TrivialRigidBody( const TrivialRigidBody& ) = delete;
    TrivialRigidBody& operator=( const TrivialRigidBody& ) = delete;

    void init() override;
    void update() override;
    // Makes one particle per entry at the pose and enters the body into the table; nothing when
    // the body is enabled or in a table already, or when the particle array or table lacks room.
    void enable() override;
    // The particles collected so far keep their places and follow the pose from position on;
    // nothing unless the body is in a table and not yet enabled.
    void enableEmptyBody( math::v2 position ) override;
    void returnParticles() override;
    void melt() override;
    void destroy() override;
    void eraseParticle( int32_t* slot ) override;

    int32_t countParticles() const override { return int32_t( m_entries.size() ); }
    int32_t particleIndexVirtual( int32_t entry ) const override;
    math::v2 particleOffset( int32_t entry ) const override;
    math::v2 particleBoundDir( int32_t entry ) const override;
    math::v2 particlePos( int32_t entry ) const override;
    math::v2 centerOfGravity() const override { return m_position; }
    math::v2 calcCenterOfGravity() override;

    void addCollidedParticle( int32_t ownIndex, TrivialFluidParticle& own, int32_t otherIndex,
                              TrivialFluidParticle& other, TrivialObject* otherOwner ) override;

    void killFluid( uint32_t mask, math::v4 killParam ) override { m_rules.killFluid( mask, killParam ); }
    int32_t killFluidCounter() const override { return m_rules.killFluidCounter(); }
    void convertFluid( uint32_t mask, TrivialFluidParticleType material, bool fixed ) override
    {
        m_rules.convertFluid( mask, material, fixed );
    }
    void pushFluidToBody( uint32_t mask, TrivialRigidBody* target ) override
    {
        m_rules.pushFluidToBody( mask, target );
    }
    void moveFluid( uint32_t mask, math::v2 velocity ) override { m_rules.moveFluid( mask, velocity ); }
    math::v2 getFluidVel( uint32_t mask ) const override { return m_rules.getFluidVel( mask ); }
    int32_t getNumFluidParticles( uint32_t mask ) const override
    {
        return m_rules.getNumFluidParticles( mask );
    }

    int32_t getNextCollidedParticle( int32_t entry ) const override;
    bool firstCollision( int32_t entry ) override;
    bool nextCollision() override { return m_cursor.next(); }
    math::v2 getCollisionImpulse() const override { return m_cursor.impulse(); }
    math::v2 getCollisionPos() const override { return m_cursor.pos(); }
    int32_t getCollisionType() const override { return m_cursor.type(); }
    int32_t getCollisionUserData() const override { return m_cursor.userData(); }

    // Takes the free particle of index particleIndex into the body as a new entry, where it lies;
    // ignored while the body is in no table or for an index that names no particle in use.
    virtual void pushBack( int32_t particleIndex );

    // The pose position becomes position; the offsets are taken from where the particles lie and
    // they come to rest, turned about position by the pose direction.
    void calculateParticleOffsets( math::v2 position );
    // Sets the direction away from the outline of entry.
    void setBoundDir( int32_t entry, math::v2 direction ) { m_entries[size_t( entry )].boundDir = direction; }

    math::v2 position() const { return m_position; }
    math::v2 rot() const { return m_rot; }
    const TrivialFluidRules& rules() const { return m_rules; }

private:
    TrivialFluidManager* liveManager() const;
    // The particle of entry, null without one (or without a manager).
    TrivialFluidParticle* particleOf( const ParticleData& entry ) const;
    // The entry whose index lies at slot, -1 when slot is in none of this body's entries.
    int32_t entryOfSlot( const int32_t* slot ) const;
    void linkParticles();
    // Places every particle at position + its turned offset; at rest, or moving by the change.
    void rearrangeParticles( bool atRest );
    void manageCollisions();
    void moveBody();
    void setAverageLife( float life );
    void setAttackPower( float attack );
    void releaseAllCollisions();
    // Calls release(particle) for each particle, unlinks it from its entry and clears flags.
    template <class Release> void releaseParticles( Release release, uint32_t flags );

    std::vector<ParticleData> m_entries;
    math::v2 m_position{ 0.0f, 0.0f };
    math::v2 m_rot{ 1.0f, 0.0f };
    TrivialFluidRules m_rules;
    mutable CollisionCursor m_cursor;
};

} // namespace fluidtest
