/*
 * Applies a body's rules to the free liquid particles touching it and gathers a count and a
 * velocity for each material. The setters only store masks and parameters; apply then tests the
 * particle's material bit against them. Calls must run in the order beginStep, which clears the
 * sums, apply for the contacts, then endStep, which averages the sums and drops the rules. The
 * queries are meant for the time after endStep, when velocitySum holds a mean and no longer a sum.
 */
#include "liquid/TrivialFluidRules.h"

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialRigidBody.h"

#include <bit>

namespace fluidtest
{

namespace
{

constexpr float MIN_MOVE_SPEED = 0.000001f;

template <class Visit> void ForEachMaterialBit( uint32_t mask, Visit visit )
{
    // bits &= bits - 1 drops the lowest set bit, so 0b101 visits 0 and then 2. The number visited
    // is an index into m_stats, one less than the material.
    for ( uint32_t bits = mask & TrivialFluidRules::MATERIAL_BITS; bits != 0; bits &= bits - 1 )
        visit( std::countr_zero( bits ) );
}

} // namespace

void TrivialFluidRules::Convert( TrivialFluidParticle& particle, const ConvertRule& rule )
{
    particle.type = rule.material;
    particle.temperature = particle.nextTemperature = g_tfp_database[rule.material].initialTemperature();
    if ( rule.fixed )
    {
        // With prevPos equal to pos the particle has no displacement left and so starts at rest. A
        // particle that is not fixed keeps its prevPos, and with it its velocity.
        particle.flags |= TrivialFluidParticle::FLAG_FIXED;
        particle.prevPos = particle.pos;
    }
    else
        particle.flags &= ~TrivialFluidParticle::FLAG_FIXED;
}

void TrivialFluidRules::beginStep()
{
    for ( FluidStat& stat : m_stats )
    {
        stat.velocitySum = { 0.0f, 0.0f };
        stat.count = 0;
    }
    // Cleared here and not in endStep, so the count of kills can still be read between two steps.
    m_killCounter = 0;
}

void TrivialFluidRules::endStep()
{
    for ( FluidStat& stat : m_stats )
        if ( stat.count > 0 )
            stat.velocitySum = stat.velocitySum * ( 1.0f / float( stat.count ) );
    m_killMask = 0;
    m_moveMask = 0;
    m_convertCount = 0;
    m_pushTarget = nullptr;
    m_pushMask = 0;
}

void TrivialFluidRules::reset()
{
    m_stats.fill( FluidStat{} );
    m_killMask = 0;
    m_killCounter = 0;
    m_moveMask = 0;
    m_pushTarget = nullptr;
    m_pushMask = 0;
}

void TrivialFluidRules::apply( TrivialFluidParticle& particle, int32_t particleIndex,
                               const common::WeakHandle<TrivialFluidManager>& manager, Converter convert )
{
    if ( particle.type < 1 || particle.type >= TFP_TYPE_COUNT )
        return;
    // k and bit stay those of the material on entry: a particle converted below is still moved and
    // pushed by the rules of its old material.
    const int k = particle.type - 1;
    const uint32_t bit = 1u << k;
    FluidStat& stat = m_stats[size_t( k )];
    stat.count += 1;
    stat.velocitySum = stat.velocitySum + ( particle.pos - particle.prevPos );

    if ( m_killMask & bit )
    {
        // A particle already marked for removal still enters the statistics above, but it is not
        // reported or counted as a kill again.
        if ( particle.flags & TrivialFluidParticle::FLAG_REMOVE )
            return;
        particle.flags |= TrivialFluidParticle::FLAG_REMOVE;
        OnParticleKilled( particle, manager, m_killParam );
        ++m_killCounter;
        return;
    }
    for ( int i = 0; i < m_convertCount; ++i )
        if ( m_convertRules[size_t( i )].mask & bit )
        {
            convert( particle, m_convertRules[size_t( i )] );
            break;
        }
    // Velocity is pos - prevPos, so this sets it outright: with pos (5, 0) and moveVelocity (2,
    // 0), prevPos becomes (3, 0).
    if ( m_moveMask & bit )
        particle.prevPos = particle.pos - stat.moveVelocity;
    if ( ( m_pushMask & bit ) && !( particle.flags & TrivialFluidParticle::FLAG_REMOVE ) &&
         particle.owner != m_pushTarget )
    {
        m_pushTarget->pushBack( particleIndex );
        particle.flags &= ~TrivialFluidParticle::FLAG_NEW;
    }
}

void TrivialFluidRules::killFluid( uint32_t mask, math::v4 killParam )
{
    m_killMask = mask & MATERIAL_BITS;
    m_killParam = killParam;
}

void TrivialFluidRules::convertFluid( uint32_t mask, TrivialFluidParticleType material, bool fixed )
{
    if ( m_convertCount >= MAX_CONVERT_RULES || material < 0 || material >= TFP_TYPE_COUNT )
        return;
    m_convertRules[size_t( m_convertCount++ )] = { mask & MATERIAL_BITS, material, fixed };
}

void TrivialFluidRules::pushFluidToBody( uint32_t mask, TrivialRigidBody* target )
{
    // Without a target the mask is 0, so apply never gets to its call through the null pointer.
    m_pushMask = target != nullptr ? mask & MATERIAL_BITS : 0;
    m_pushTarget = target;
}

void TrivialFluidRules::moveFluid( uint32_t mask, math::v2 velocity )
{
    const bool moving = length( velocity ) > MIN_MOVE_SPEED;
    ForEachMaterialBit( mask,
                        [&]( int k )
                        {
                            m_stats[size_t( k )].moveVelocity = velocity;
                            if ( moving )
                                m_moveMask |= 1u << k;
                            else
                                m_moveMask &= ~( 1u << k );
                        } );
}

math::v2 TrivialFluidRules::getFluidVel( uint32_t mask ) const
{
    math::v2 sum{ 0.0f, 0.0f };
    int bits = 0;
    ForEachMaterialBit( mask,
                        [&]( int k )
                        {
                            sum = sum + m_stats[size_t( k )].velocitySum;
                            ++bits;
                        } );
    // The means are not weighted by their counts: water at (2, 0) and untouched magma give (1, 0).
    return bits > 0 ? sum * ( 1.0f / float( bits ) ) : sum;
}

int32_t TrivialFluidRules::getNumFluidParticles( uint32_t mask ) const
{
    uint32_t count = 0;
    ForEachMaterialBit( mask, [&]( int k ) { count += m_stats[size_t( k )].count; } );
    return int32_t( count );
}

} // namespace fluidtest
