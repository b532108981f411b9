// Loads outside bytes as a distance-field file into a small 8-bit field with user bytes and a
// float field without. A load must never read outside the data or hang on a huge size, and a
// refused load must leave the field as it was.

#include "script/support/BinaryStreamer.h"
#include "terrain/DistanceFieldStorage.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

template <class Cell> std::vector<float> CellsOf( const fluidtest::DistanceFieldStorage<Cell>& field )
{
    std::vector<float> cells;
    for ( int j = 0; j < field.height(); ++j )
        for ( int i = 0; i < field.width(); ++i )
            cells.push_back( field.get_at( i, j ) );
    return cells;
}

template <class Cell>
void LoadInto( fluidtest::DistanceFieldStorage<Cell>& field, const uint8_t* data, size_t size )
{
    common::StrongHandle<nimbus_misc::BinaryStreamer> stream( new nimbus_misc::BinaryStreamerMemory );
    stream->pushData( data, int( size ) );
    stream->seek( 0 );
    field.clear( 33.0f );
    const std::vector<float> before = CellsOf( field );
    if ( !field.load( stream ) )
    {
        if ( CellsOf( field ) != before )
            std::abort();
        return;
    }
    // Sampling after any load stays inside the cells.
    field.pickVal( { 1.5f, 2.5f } );
    field.pickUserData( { 0.5f, 0.5f } );
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 20 )
        return 0;
    fluidtest::DistanceFieldStorage<unsigned char> bytes( 5, 3, true );
    LoadInto( bytes, data, size );
    fluidtest::DistanceFieldStorage<float> floats( 3, 4, false );
    LoadInto( floats, data, size );
    return 0;
}
