#pragma once
// A body that owns exactly one particle of the liquid and acts through it. The particle's
// ownerSlot points at particleIndex, so the manager keeps the index right across compactions and
// writes NO_INDEX when the particle is removed.

#include "liquid/TrivialObject.h"

namespace fluidtest
{

class TrivialSimpleBody : public TrivialObject
{
public:
    static constexpr int32_t NO_INDEX = 0xffff;

    // A body of material without a particle.
    TrivialSimpleBody( const common::StrongHandle<TrivialFluidManager>& manager,
                       TrivialFluidParticleType material );
    // Lets go of a particle still linked, so that no particle names a freed owner.
    ~TrivialSimpleBody() override;
    TrivialSimpleBody( const TrivialSimpleBody& ) = delete;
    TrivialSimpleBody& operator=( const TrivialSimpleBody& ) = delete;

    // Serves Replace.
    void update() override;
    // Appends a particle of the body's material at position and enters the body into the table;
    // nothing when the body is enabled or in a table, or the array or the table is full.
    void enable() override;
    // Removes the particle and clears every flag.
    void destroy() override;
    // Return and Melt take the body out of the table: its particle stays as fresh free liquid
    // (FLAG_NEW), except for the materials that exist only inside bodies (10 to 16), whose
    // particle is removed.
    void returnParticles() override;
    void melt() override;

    int32_t countParticles() const override { return 1; }
    int32_t particleIndexVirtual( int32_t entry ) const override
    {
        (void)entry;
        return m_particleIndex;
    }
    math::v2 particlePos( int32_t entry ) const override
    {
        (void)entry;
        return m_position;
    }
    math::v2 centerOfGravity() const override { return m_position; }

    // Links the manager's particle of index index to the body: its owner and ownerSlot, the body's
    // position from it, and BODY_ENABLED.
    void setParticleIndex( int32_t index );
    // Serves BODY_REPLACE: the particle jumps to the requested position and carries the jump as
    // its velocity. Without a particle only the position is stored.
    void rearrangeParticle();

    // Whether the body may be given a new particle and enter the table: not enabled, in no table,
    // and room in its manager's particle array and body table.
    bool canEnable() const;
    // Room in manager's particle array and body table for one more simple body.
    static bool HasRoom( const TrivialFluidManager& manager );

    int32_t particleIndex() const { return m_particleIndex; }
    // The body's position: set when the particle is linked and by Replace, not following the
    // particle as the liquid moves it.
    math::v2 position() const { return m_position; }

protected:
    // The linked particle; null when there is none, the manager is gone or the particle's slot
    // no longer points at the body.
    TrivialFluidParticle* linkedParticle() const;
    // Unlinks the particle (if any), giving it particleFlags, and clears every flag of the body.
    void releaseParticle( uint32_t particleFlags );

    int32_t m_particleIndex = NO_INDEX;
    math::v2 m_position{ 0.0f, 0.0f };
};

} // namespace fluidtest
