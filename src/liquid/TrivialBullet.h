#pragma once
// A one-particle body that scripts move: it records the bodies and contact states its particle
// touched and applies the fluid rules to the free liquid it hits. A bullet of material 11 with
// interactor state 2 is a regulator: it clears the radius bias of what it touches.

#include "liquid/LiquidCollisionCursor.h"
#include "liquid/LiquidCollisionInfo.h"
#include "liquid/TrivialFluidRules.h"
#include "liquid/TrivialSimpleBody.h"

namespace fluidtest
{

class TrivialBullet : public TrivialSimpleBody
{
public:
    TrivialBullet( const common::StrongHandle<TrivialFluidManager>& manager,
                   TrivialFluidParticleType material );
    // Gives the records back to the pool.
    ~TrivialBullet() override;

    // Re-use with a new particle of material: records back, interactor state 0, statistics and
    // rules (but the queued conversions) dropped.
    void init( TrivialFluidParticleType material );

    // Start of a step: records back, statistics and kill counter cleared.
    void init() override;
    // Replace, the contact-state records (unless BODY_NO_DIST_MAP_CHECK), then the rules' end of
    // step.
    void update() override;
    void destroy() override;

    // A body's particle gives a record; a free particle gets the fluid rules, with the bullet's
    // conversions to water (see ConvertToWater).
    void addCollidedParticle( int32_t ownIndex, TrivialFluidParticle& own, int32_t otherIndex,
                              TrivialFluidParticle& other, TrivialObject* otherOwner ) override;
    // A conversion to water leaves water water with its freezing suspended, and ice ice with a
    // melt counter of at least 1; other conversions are the common ones.
    static void ConvertToWater( TrivialFluidParticle& particle, const TrivialFluidRules::ConvertRule& rule );

    void killFluid( uint32_t mask, math::v4 killParam ) override { m_rules.killFluid( mask, killParam ); }
    int32_t killFluidCounter() const override { return m_rules.killFluidCounter(); }
    void convertFluid( uint32_t mask, TrivialFluidParticleType material, bool fixed ) override
    {
        m_rules.convertFluid( mask, material, fixed );
    }
    // Only a body in a table takes particles: one outside would hold particles the liquid no longer
    // drives, and nothing keeps it alive until the next step.
    void pushFluidToBody( uint32_t mask, TrivialRigidBody* target ) override;
    void moveFluid( uint32_t mask, math::v2 velocity ) override { m_rules.moveFluid( mask, velocity ); }
    math::v2 getFluidVel( uint32_t mask ) const override { return m_rules.getFluidVel( mask ); }
    int32_t getNumFluidParticles( uint32_t mask ) const override
    {
        return m_rules.getNumFluidParticles( mask );
    }

    // The bullet has one list: any entry reads it; 0 while it holds a record, else -1.
    int32_t getNextCollidedParticle( int32_t entry ) const override;
    bool firstCollision( int32_t entry ) override;
    bool nextCollision() override { return m_cursor.next(); }
    math::v2 getCollisionImpulse() const override { return m_cursor.impulse(); }
    math::v2 getCollisionPos() const override { return m_cursor.pos(); }
    int32_t getCollisionType() const override { return m_cursor.type(); }
    int32_t getCollisionUserData() const override { return m_cursor.userData(); }

private:
    void releaseRecords();

    TrivialFluidRules m_rules;
    CollisionList m_records;
    CollisionCursor m_cursor;
};

} // namespace fluidtest
