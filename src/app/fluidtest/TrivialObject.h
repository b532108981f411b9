#pragma once
// The abstract liquid body: an object that owns particles of the liquid. The manager keeps every
// active body in its body table, hands each body the contacts of its particles once per step,
// updates it and then serves its requests (destroy, return, melt), which scripts post as flags.

#include "engine/lib/common/StrongHandle.h"
#include "engine/lib/common/StrongHandledObject.h"
#include "engine/lib/maths/Vector.h"

#include <cstdint>

namespace nimbus_misc
{
class BinaryStreamer;
}

namespace fluidtest
{

struct TrivialFluidParticle;
class TrivialFluidManager;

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

    // Called once per step before the collision pass.
    virtual void init() {}
    // Called once per step after the commands; serves the body's move requests.
    virtual void update() = 0;
    // Gives the body's particles back to the free liquid (BODY_RETURN).
    virtual void returnParticles() {}
    // Turns the body's particles into liquid of their melted material (BODY_MELT).
    virtual void melt() {}
    // Removes the body and its particles (BODY_DESTROY).
    virtual void destroy() = 0;
    // Lets go of the particle whose index the body keeps in slot.
    virtual void eraseParticle( int32_t* slot ) { (void)slot; }
    // A reported contact of the body's particle own (index ownIndex) with other (index otherIndex),
    // owned by otherOwner or free (null).
    virtual void addCollidedParticle( int32_t ownIndex, TrivialFluidParticle& own, int32_t otherIndex,
                                      TrivialFluidParticle& other, TrivialObject* otherOwner )
    {
        (void)ownIndex, (void)own, (void)otherIndex, (void)other, (void)otherOwner;
    }
    // A contact of the body's absorbing particle with other; only absorbers act on it.
    virtual void absorb( TrivialFluidParticle& other ) { (void)other; }
    virtual void setInteractorState( int32_t state ) { m_interactorState = state; }
    // How the body's particles act on the particles they touch: 1 warms rocks, 2 clears the radius
    // bias, others nothing.
    virtual int32_t getInteractorState() const { return m_interactorState; }

    // Whether the liquid's save stream writes this body; no body asks to be saved.
    virtual bool isSaveNeeded() const { return false; }
    // Writes the body's record of the save stream; a body that is not saved writes nothing.
    virtual void save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const;
    // Reads one body record (a single string) of the save stream. Bodies are not restored from a
    // save: the handle is always empty.
    static common::StrongHandle<TrivialObject>
    Load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream, TrivialFluidManager& manager );

    // Asks the next step to move the body to position.
    void replace( math::v2 position );
    // Asks the next step to turn the body to direction (a unit vector).
    void reangle( math::v2 direction );

    uint32_t flags() const { return m_flags; }
    void setFlags( uint32_t bits ) { m_flags |= bits; }
    void clearFlags( uint32_t bits ) { m_flags &= ~bits; }
    math::v2 requestedPos() const { return m_requestedPos; }
    math::v2 requestedDir() const { return m_requestedDir; }

    // The body's slot in its manager's body table, -1 while it is in none.
    int32_t tableIndex() const { return m_tableIndex; }
    void setTableIndex( int32_t index ) { m_tableIndex = index; }
    // Bodies with equal tags never exchange contacts; a body hears of another only when the
    // other's tag is not 0.
    uint32_t ownerTag() const { return m_ownerTag; }
    void setOwnerTag( uint32_t tag ) { m_ownerTag = tag; }

protected:
    uint32_t m_flags = 0;
    int32_t m_tableIndex = -1;
    uint32_t m_ownerTag = 0;
    int32_t m_interactorState = 0;
    math::v2 m_requestedPos{ 0.0f, 0.0f }; // read only while BODY_REPLACE is set
    math::v2 m_requestedDir{ 0.0f, 0.0f }; // read only while BODY_REANGLE is set
};

} // namespace fluidtest
