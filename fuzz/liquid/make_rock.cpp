// Makes a rock from outside bytes: material, closed flag, edge and fill spacing, jitter, position
// and the material's radius as raw floats, then up to 64 polygon points (duplicates, collinear,
// self-crossing, NaN, huge and tiny values all reachable). A make must end quickly, append no
// more than the capacity, place only finite particles and give every particle of its body a
// bound direction of length 1 or 0.

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialRigidBody.h"
#include "terrain/Polygon2d.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr int kCapacity = 600;
constexpr size_t kMaxPoints = 64;

fluidtest::TrivialFluidManager& Manager()
{
    static const common::StrongHandle<fluidtest::TrivialFluidManager> manager(
        new fluidtest::TrivialFluidManager( kCapacity ) );
    return *manager;
}

// Reads the next float of the input, 0 past its end.
float NextFloat( const uint8_t*& data, size_t& size )
{
    float value = 0.0f;
    if ( size >= sizeof( value ) )
    {
        std::memcpy( &value, data, sizeof( value ) );
        data += sizeof( value );
        size -= sizeof( value );
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size < 2 )
        return 0;
    const auto material = fluidtest::TrivialFluidParticleType( data[0] % fluidtest::TFP_TYPE_COUNT );
    const bool closed = ( data[1] & 1 ) != 0;
    data += 2;
    size -= 2;
    const float edge = NextFloat( data, size );
    const float fill = NextFloat( data, size );
    const float jitter = NextFloat( data, size );
    const float x = NextFloat( data, size );
    const float y = NextFloat( data, size );
    fluidtest::g_tfp_database[material].word[fluidtest::MaterialRecord::RADIUS].f = NextFloat( data, size );

    common::StrongHandle<nimbus_misc::Polygon2d> polygon( new nimbus_misc::Polygon2d() );
    polygon->setClosed( closed );
    while ( size >= 2 * sizeof( float ) && size_t( polygon->size() ) < kMaxPoints )
    {
        const float px = NextFloat( data, size );
        polygon->addPoint( { px, NextFloat( data, size ) } );
    }

    fluidtest::TrivialFluidManager& manager = Manager();
    manager.clear( 0 );
    const common::StrongHandle<fluidtest::TrivialRigidBody> body =
        manager.makeRock( { x, y }, polygon, material, edge, fill, 0, jitter );
    if ( manager.count() > manager.capacity() )
        std::abort();
    for ( int i = 0; i < manager.count(); ++i )
    {
        const fluidtest::TrivialFluidParticle& p = manager.particle( i );
        if ( !std::isfinite( p.pos.x ) || !std::isfinite( p.pos.y ) || !std::isfinite( p.prevPos.x ) ||
             !std::isfinite( p.prevPos.y ) )
            std::abort();
    }
    if ( body )
        for ( int i = 0; i < body->countParticles(); ++i )
        {
            const math::v2 d = body->particleBoundDir( i );
            const float length = d.x * d.x + d.y * d.y;
            if ( !( length == 0.0f || std::fabs( length - 1.0f ) < 1e-3f ) )
                std::abort();
        }
    return 0;
}
