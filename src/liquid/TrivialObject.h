#pragma once
// The abstract liquid body: an object that owns particles of the liquid. The manager keeps every
// active body in its body table, hands each body the contacts of its particles once per step,
// updates it and then serves its requests (destroy, return, melt), which scripts post as flags.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "core/support/WeakHandle.h"
#include "liquid/TrivialFluidParticleType.h"

#include <cstdint>

namespace nimbus_misc
{
class BinaryStreamer;
}

namespace fluidtest
{

struct TrivialFluidParticle;
class TrivialFluidManager;
class TrivialRigidBody;

class TrivialObject : public common::StrongHandledObject<TrivialObject, true, false>
{
public:
    // Bits of the flags word.
    static constexpr uint32_t BODY_ENABLED = 0x1;
    static constexpr uint32_t BODY_REANGLE = 0x2;
    static constexpr uint32_t BODY_REPLACE = 0x4;
    static constexpr uint32_t BODY_SET_PIVOT = 0x8;
    static constexpr uint32_t BODY_RESET_LIFE = 0x10;
    static constexpr uint32_t BODY_RESET_ATTACK = 0x20;
    static constexpr uint32_t BODY_DESTROY = 0x40;
    static constexpr uint32_t BODY_RETURN = 0x80;
    static constexpr uint32_t BODY_MELT = 0x100;
    static constexpr uint32_t BODY_NO_DIST_MAP_CHECK = 0x200;
    static constexpr uint32_t BODY_NO_COLLISION = 0x400;

    // Every body gets the next unique id; ResetUniqueIdCounter sets the counter back to 0.
    static int32_t s_next_unique_id;

    // The base of every body of manager (empty for a body of no liquid), kept as a weak handle.
    explicit TrivialObject( const common::StrongHandle<TrivialFluidManager>& manager );

    // Called once per step before the collision pass.
    virtual void init() {}
    // Called once per step after the commands; serves the body's move requests.
    virtual void update() = 0;
    // Creates the body's particles and enters it into its manager's body table.
    virtual void enable() {}
    // Enters the body at position without particles.
    virtual void enableEmptyBody( math::v2 position ) { (void)position; }
    // Gives the body's particles back to the free liquid (BODY_RETURN).
    virtual void returnParticles() {}
    // Turns the body's particles into liquid of their melted material (BODY_MELT).
    virtual void melt() {}
    // Removes the body and its particles (BODY_DESTROY).
    virtual void destroy() = 0;
    // Lets go of the particle whose index the body keeps in slot.
    virtual void eraseParticle( int32_t* slot ) { (void)slot; }

    // The body's particle entries; entry arguments below run from 0 to countParticles() - 1.
    virtual int32_t countParticles() const = 0;
    // The liquid's index of the entry's particle, NO_PARTICLE when there is none.
    virtual int32_t particleIndexVirtual( int32_t entry ) const
    {
        (void)entry;
        return NO_PARTICLE;
    }
    virtual math::v2 particleOffset( int32_t entry ) const
    {
        (void)entry;
        return { 0.0f, 0.0f };
    }
    virtual math::v2 particleBoundDir( int32_t entry ) const
    {
        (void)entry;
        return { 0.0f, 0.0f };
    }
    virtual math::v2 particlePos( int32_t entry ) const
    {
        (void)entry;
        return { 0.0f, 0.0f };
    }
    virtual math::v2 centerOfGravity() const { return { 0.0f, 0.0f }; }
    virtual math::v2 calcCenterOfGravity() { return { 0.0f, 0.0f }; }

    // A reported contact of the body's particle own (index ownIndex) with other (index otherIndex),
    // owned by otherOwner or free (null).
    virtual void addCollidedParticle( int32_t ownIndex, TrivialFluidParticle& own, int32_t otherIndex,
                                      TrivialFluidParticle& other, TrivialObject* otherOwner )
    {
        (void)ownIndex, (void)own, (void)otherIndex, (void)other, (void)otherOwner;
    }
    // A contact of the body's absorbing particle with other; only absorbers act on it.
    virtual void absorb( TrivialFluidParticle& other ) { (void)other; }

    // Rules for the free liquid touching the body in the next step; masks give material m bit
    // m - 1. killParam x, y: the killer's origin, valid when w is not 0.
    virtual void killFluid( uint32_t mask, math::v4 killParam ) { (void)mask, (void)killParam; }
    virtual int32_t killFluidCounter() const { return 0; }
    virtual void convertFluid( uint32_t mask, TrivialFluidParticleType material, bool fixed )
    {
        (void)mask, (void)material, (void)fixed;
    }
    virtual void pushFluidToBody( uint32_t mask, TrivialRigidBody* target ) { (void)mask, (void)target; }
    virtual void moveFluid( uint32_t mask, math::v2 velocity ) { (void)mask, (void)velocity; }
    // What the free liquid of the mask's materials did to the body in the last step.
    virtual math::v2 getFluidVel( uint32_t mask ) const
    {
        (void)mask;
        return { 0.0f, 0.0f };
    }
    virtual int32_t getNumFluidParticles( uint32_t mask ) const
    {
        (void)mask;
        return 0;
    }

    // The next entry after entry holding collision records, -1 when none.
    virtual int32_t getNextCollidedParticle( int32_t entry ) const
    {
        (void)entry;
        return -1;
    }
    virtual void setInteractorState( int32_t state ) { m_interactorState = state; }
    // How the body's particles act on the particles they touch: 1 warms rocks, 2 clears the radius
    // bias, others nothing.
    virtual int32_t getInteractorState() const { return m_interactorState; }
    // The collision records of the last step: firstCollision starts at the entry's first record,
    // nextCollision moves on; both are false when there is no record.
    virtual bool firstCollision( int32_t entry )
    {
        (void)entry;
        return false;
    }
    virtual bool nextCollision() { return false; }
    virtual math::v2 getCollisionImpulse() const { return { 0.0f, 0.0f }; }
    virtual math::v2 getCollisionPos() const { return { 0.0f, 0.0f }; }
    virtual int32_t getCollisionType() const { return 0; }
    virtual int32_t getCollisionUserData() const { return 0; }

    // Emitters and absorbers.
    virtual void setEmission( bool on ) { (void)on; }
    virtual void setAbsorption( bool on ) { (void)on; }
    virtual void setAbsorptionType( TrivialFluidParticleType material, bool on ) { (void)material, (void)on; }
    virtual void setAbsorptionSpeed( float speed ) { (void)speed; }
    virtual int32_t getAbsorbedCount() const { return 0; }

    // Whether the liquid's save stream writes this body; no body asks to be saved.
    virtual bool isSaveNeeded() const { return false; }
    // Writes the body's record of the save stream; a body that is not saved writes nothing.
    virtual void save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const;
    // Reads the body's record of the save stream; a body that is not saved reads nothing.
    virtual void load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream );
    // Reads one body record (a single string) of the save stream. Bodies are not restored from a
    // save: the handle is always empty.
    static common::StrongHandle<TrivialObject>
    Load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream, TrivialFluidManager& manager );

    // Requests served by the next step's update.
    void replace( math::v2 position );
    void reangle( math::v2 direction ); // a unit vector
    void setPivot( math::v2 pivot );
    void resetLife( float life );
    void resetAttack( float attack );

    int32_t uniqueId() const { return m_uniqueId; }
    TrivialFluidParticleType type() const { return m_type; }
    // The liquid the body belongs to; reads null once it is gone.
    const common::WeakHandle<TrivialFluidManager>& manager() const { return m_manager; }

    uint32_t flags() const { return m_flags; }
    void setFlags( uint32_t bits ) { m_flags |= bits; }
    void clearFlags( uint32_t bits ) { m_flags &= ~bits; }
    // The request fields, read only while their flag is set.
    math::v2 pivot() const { return m_pivot; }
    math::v2 requestedPos() const { return m_requestedPos; }
    math::v2 requestedDir() const { return m_requestedDir; }
    float requestedLife() const { return m_requestedLife; }
    float requestedAttack() const { return m_requestedAttack; }

    // The body's slot in its manager's body table, -1 while it is in none.
    int32_t tableIndex() const { return m_tableIndex; }
    void setTableIndex( int32_t index ) { m_tableIndex = index; }
    // Bodies with equal tags never exchange contacts; a body hears of another only when the
    // other's tag is not 0.
    uint32_t ownerTag() const { return m_ownerTag; }
    void setOwnerTag( uint32_t tag ) { m_ownerTag = tag; }

    static constexpr int32_t NO_PARTICLE = 33333;

protected:
    int32_t m_uniqueId;
    TrivialFluidParticleType m_type = TFP_TYPE_0; // material of the body's own particles
    uint32_t m_flags = 0;
    common::WeakHandle<TrivialFluidManager> m_manager;
    uint32_t m_ownerTag = 0;
    int32_t m_tableIndex = -1;
    math::v2 m_pivot{ 0.0f, 0.0f };
    math::v2 m_requestedPos{ 0.0f, 0.0f };
    math::v2 m_requestedDir{ 0.0f, 0.0f };
    float m_requestedLife = 0.0f;
    float m_requestedAttack = 0.0f;
    int32_t m_interactorState = 0;
};

} // namespace fluidtest
