// The liquid's save stream, big-endian: the strings "TrivialFluidManager" and "ParticleList", the
// particle count and its 21-byte records, then the string "RigidBodyList", the body count and the
// body records. Versions 101 and 102 follow with a second body list, whose marker text is not
// fixed. A load takes a stream whole or not at all.

#include "liquid/TrivialFluidManager.h"
#include "script/support/BinaryStreamer.h"

#include <string>

namespace fluidtest
{

int g_FluidFileVersion = 0;

namespace
{

constexpr const char* kManagerMarker = "TrivialFluidManager";
constexpr const char* kParticleListMarker = "ParticleList";
constexpr const char* kBodyListMarker = "RigidBodyList";

bool IsSaved( const TrivialFluidParticle& p )
{
    if ( ( p.flags & TrivialFluidParticle::FLAG_NO_SAVE ) != 0 )
        return false;
    switch ( p.type )
    {
    case TFP_WATER:
    case TFP_MAGMA:
    case TFP_LAVA:
    case TFP_ICE:
    case TFP_TYPE_5:
    case TFP_ROCK_A:
    case TFP_ROCK_B:
    case TFP_MAGNETIC:
        return true;
    default:
        return false;
    }
}

bool HasSecondBodyList( int version )
{
    return version == 101 || version == 102;
}

} // namespace

bool TrivialFluidManager::save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const
{
    if ( !stream )
        return false;
    stream->pushString( kManagerMarker );
    stream->pushString( kParticleListMarker );
    int32_t saved = 0;
    forEachParticleInUse( [&saved]( const TrivialFluidParticle& p ) { saved += IsSaved( p ) ? 1 : 0; } );
    stream->pushInt( saved );
    forEachParticleInUse(
        [&stream]( const TrivialFluidParticle& p )
        {
            if ( IsSaved( p ) )
                p.save( stream );
        } );

    stream->pushString( kBodyListMarker );
    int32_t savedBodies = 0;
    for ( int i = 0; i < m_bodyCount; ++i )
        savedBodies += m_bodies[size_t( i )]->isSaveNeeded() ? 1 : 0;
    stream->pushInt( savedBodies );
    for ( int i = 0; i < m_bodyCount; ++i )
    {
        if ( m_bodies[size_t( i )]->isSaveNeeded() )
            m_bodies[size_t( i )]->save( stream );
    }
    return !stream->failed();
}

bool TrivialFluidManager::load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream )
{
    if ( !stream || stream->failed() )
        return false;
    const int32_t countBefore = m_count;
    const bool whole = loadParticleList( stream ) && loadBodyList( stream, kBodyListMarker ) &&
                       ( !HasSecondBodyList( g_FluidFileVersion ) || loadBodyList( stream, nullptr ) );
    if ( !whole )
        m_count = countBefore;
    return whole;
}

bool TrivialFluidManager::loadParticleList( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream )
{
    if ( stream->popString() != kManagerMarker || stream->popString() != kParticleListMarker )
        return false;
    // Every record takes its 21 bytes, so a count larger than the stream ends with it.
    const int32_t records = stream->popInt();
    for ( int32_t i = 0; i < records; ++i )
    {
        TrivialFluidParticle particle( TFP_TYPE_0, { 0.0f, 0.0f } );
        if ( !particle.load( stream ) )
            return false;
        if ( m_count < m_capacity )
            addParticle( particle );
    }
    return !stream->failed();
}

bool TrivialFluidManager::loadBodyList( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream,
                                        const char* marker )
{
    const std::string text = stream->popString();
    if ( marker != nullptr && text != marker )
        return false;
    const int32_t records = stream->popInt();
    for ( int32_t i = 0; i < records && !stream->failed(); ++i )
    {
        const common::StrongHandle<TrivialObject> body = TrivialObject::Load( stream, *this );
        if ( body )
            addRigidBody( body );
    }
    return !stream->failed();
}

} // namespace fluidtest
