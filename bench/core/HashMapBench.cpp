// HashMap_c against std::unordered_map: building a map of N keys (ns per insert) and
// finding every key of a built map (ns per lookup), with integer and string keys.

#include "core/common/String.h"
#include "core/container/HashMap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

using namespace kel;

namespace
{
// The integer benchmarks and the string benchmarks all walk the same number of keys, and SetPerKey
// multiplies by the same constant, so their rates can be compared directly.
constexpr int kKeyCount = 10000;

// Scattered 32-bit keys, as name hashes are.
const std::vector<u32>& IntKeys()
{
    // A function-local static is built once, on the first call; later calls return the same
    // vector, so both maps see identical keys in identical order.
    static const std::vector<u32> keys = []
    {
        std::vector<u32> made;
        // The product wraps modulo 2^32. The multiplier is odd, so different i give different keys
        // and none is a duplicate: 0, 1 and 2 give 0, 2654435761 and 1013904226.
        for ( u32 i = 0; i < kKeyCount; ++i )
            made.push_back( i * 2654435761u );
        return made;
    }();
    return keys;
}

// Resource-like path names, 20 to 30 characters.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> made;
        char name[64];
        for ( int i = 0; i < kKeyCount; ++i )
        {
            // The running number i keeps every name unique, while i % 37 spreads them over 37
            // folders, so many share a long prefix. For i = 40 the name is
            // Textures/Level03/Item00040.dds, 30 characters, well inside the buffer.
            std::snprintf( name, sizeof( name ), "Textures/Level%02d/Item%05d.dds", i % 37, i );
            made.push_back( name );
        }
        return made;
    }();
    return names;
}

// Made from Names(), so String_c keys carry the same text in the same order as the std::string
// keys. The conversion happens once, when the vector is built.
const std::vector<String_c>& StringKeys()
{
    static const std::vector<String_c> keys = []
    {
        std::vector<String_c> made;
        for ( const std::string& name : Names() )
            made.push_back( String_c( name.c_str() ) );
        return made;
    }();
    return keys;
}

// Reports items per second; one item is one key inserted or found.
void SetPerKey( benchmark::State& state )
{
    // Call it after the timed loop, when iterations() holds the full count. 200 iterations give
    // 2,000,000 items. The cast comes first so that the product is computed in 64 bits.
    state.SetItemsProcessed( int64_t( state.iterations() ) * kKeyCount );
}

void HashMapInsertInt( benchmark::State& state )
{
    for ( auto _ : state )
    {
        // The map is created and destroyed inside the iteration, so the time covers growth from
        // empty and teardown as well as the inserts.
        HashMap_c<u32, int> map;
        for ( u32 key : IntKeys() )
            map.Insert( { key, 1 } );
        benchmark::DoNotOptimize( map.Size() );
    }
    SetPerKey( state );
}

void UnorderedMapInsertInt( benchmark::State& state )
{
    for ( auto _ : state )
    {
        std::unordered_map<u32, int> map;
        for ( u32 key : IntKeys() )
            map.insert( { key, 1 } );
        benchmark::DoNotOptimize( map.size() );
    }
    SetPerKey( state );
}

// The map is filled before the loop, so only lookups are timed.
void HashMapLookupInt( benchmark::State& state )
{
    HashMap_c<u32, int> map;
    for ( u32 key : IntKeys() )
        map.Insert( { key, 1 } );
    for ( auto _ : state )
    {
        int found = 0;
        for ( u32 key : IntKeys() )
            found += map.Lookup( key )->m_value;
        benchmark::DoNotOptimize( found );
    }
    SetPerKey( state );
}

void UnorderedMapLookupInt( benchmark::State& state )
{
    std::unordered_map<u32, int> map;
    for ( u32 key : IntKeys() )
        map.insert( { key, 1 } );
    for ( auto _ : state )
    {
        int found = 0;
        for ( u32 key : IntKeys() )
            found += map.find( key )->second;
        benchmark::DoNotOptimize( found );
    }
    SetPerKey( state );
}

void HashMapInsertString( benchmark::State& state )
{
    for ( auto _ : state )
    {
        HashMap_c<String_c, int> map;
        for ( const String_c& key : StringKeys() )
            map.Insert( { key, 1 } );
        benchmark::DoNotOptimize( map.Size() );
    }
    SetPerKey( state );
}

void UnorderedMapInsertString( benchmark::State& state )
{
    for ( auto _ : state )
    {
        // The pair built for each insert owns a copy of its std::string key, so copying the text
        // is part of the measured cost.
        std::unordered_map<std::string, int> map;
        for ( const std::string& key : Names() )
            map.insert( { key, 1 } );
        benchmark::DoNotOptimize( map.size() );
    }
    SetPerKey( state );
}

void HashMapLookupString( benchmark::State& state )
{
    HashMap_c<String_c, int> map;
    for ( const String_c& key : StringKeys() )
        map.Insert( { key, 1 } );
    for ( auto _ : state )
    {
        int found = 0;
        for ( const String_c& key : StringKeys() )
            found += map.Lookup( key )->m_value;
        benchmark::DoNotOptimize( found );
    }
    SetPerKey( state );
}

void UnorderedMapLookupString( benchmark::State& state )
{
    std::unordered_map<std::string, int> map;
    for ( const std::string& key : Names() )
        map.insert( { key, 1 } );
    for ( auto _ : state )
    {
        int found = 0;
        for ( const std::string& key : Names() )
            found += map.find( key )->second;
        benchmark::DoNotOptimize( found );
    }
    SetPerKey( state );
}
} // namespace

// Each HashMap_c benchmark is registered just before its std::unordered_map counterpart, which
// puts the two results next to each other in the report.
BENCHMARK( HashMapInsertInt );
BENCHMARK( UnorderedMapInsertInt );
BENCHMARK( HashMapLookupInt );
BENCHMARK( UnorderedMapLookupInt );
BENCHMARK( HashMapInsertString );
BENCHMARK( UnorderedMapInsertString );
BENCHMARK( HashMapLookupString );
BENCHMARK( UnorderedMapLookupString );
