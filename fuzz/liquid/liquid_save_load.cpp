// Loads outside bytes as a liquid save stream into a small manager. The first byte picks the
// version the caller gives (100, 101 or 102); the rest is the stream. A load must never read
// outside the data, loop long over a count the data cannot hold or append past the capacity, and
// every particle it appends has a material of the table and a finite position.

#include "liquid/TrivialFluidManager.h"
#include "script/support/BinaryStreamer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{

constexpr int kCapacity = 40;

fluidtest::TrivialFluidManager& Manager()
{
    static const common::StrongHandle<fluidtest::TrivialFluidManager> manager(
        new fluidtest::TrivialFluidManager( kCapacity ) );
    return *manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 20 )
        return 0;
    fluidtest::g_FluidFileVersion = 100 + data[0] % 3;
    common::StrongHandle<nimbus_misc::BinaryStreamer> stream( new nimbus_misc::BinaryStreamerMemory );
    stream->pushData( data + 1, int( size - 1 ) );
    stream->seek( 0 );

    fluidtest::TrivialFluidManager& manager = Manager();
    manager.clear( 0 );
    manager.load( stream );
    if ( manager.count() > manager.capacity() )
        std::abort();
    for ( int i = 0; i < manager.count(); ++i )
    {
        const fluidtest::TrivialFluidParticle& p = manager.particle( i );
        if ( p.type < 0 || p.type >= fluidtest::TFP_TYPE_COUNT || !std::isfinite( p.pos.x ) ||
             !std::isfinite( p.pos.y ) || !std::isfinite( p.radiusBias ) )
            std::abort();
    }
    return 0;
}
