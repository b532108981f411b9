// One update of 100 characters, each a sprite hierarchy of 1 + 8 + 8 × 4 = 41 nodes carrying a
// drawable each: time per update of all characters and heap allocations per update after
// warm-up (the walk stacks keep their capacity, so a steady tree allocates nothing).

#include "AllocationCount.h"
#include "display/SpriteHierarchy.h"
#include "display/SpriteMng.h"
#include "display/TouchRect.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

using common::StrongHandle;
using lumo2d::SpriteHierarchy;

constexpr int kCharacterCount = 100;
constexpr int kLimbCount = 8;
constexpr int kJointsPerLimb = 4;

StrongHandle<lumo2d::DrawableObject> NewDrawable()
{
    return StrongHandle<lumo2d::DrawableObject>( new lumo2d::TouchRect( nullptr ) );
}

StrongHandle<SpriteHierarchy> BuildCharacter( int index )
{
    StrongHandle<SpriteHierarchy> root( new SpriteHierarchy( NewDrawable() ) );
    root->m_localPos = { float( index ) * 20.0f, 100.0f };
    root->m_localAngle = 0.1f * float( index );
    for ( int limb = 0; limb < kLimbCount; ++limb )
    {
        StrongHandle<SpriteHierarchy> node =
            root->addObject( "limb" + std::to_string( limb ), NewDrawable() );
        node->m_localAngle = 0.785f * float( limb );
        for ( int joint = 0; joint < kJointsPerLimb; ++joint )
        {
            node = node->addObject( "joint", NewDrawable() );
            node->m_localPos = { 6.0f, 0.0f };
            node->m_localAngle = 0.2f;
        }
    }
    return root;
}

void BM_SpriteHierarchyUpdate( benchmark::State& state )
{
    std::vector<StrongHandle<SpriteHierarchy>> characters;
    for ( int i = 0; i < kCharacterCount; ++i )
        characters.push_back( BuildCharacter( i ) );
    for ( const StrongHandle<SpriteHierarchy>& character : characters )
        character->update(); // warm-up: the walk stacks reach the trees' depth
    const long before = AllocationCount();
    long updates = 0;
    for ( auto _ : state )
    {
        for ( const StrongHandle<SpriteHierarchy>& character : characters )
        {
            character->m_localAngle += 0.01f;
            character->update();
        }
        ++updates;
    }
    state.counters["allocs/update"] = double( AllocationCount() - before ) / double( updates );
    state.counters["nodes"] = kCharacterCount * ( 1 + kLimbCount * ( 1 + kJointsPerLimb ) );
}
BENCHMARK( BM_SpriteHierarchyUpdate )->Unit( benchmark::kMicrosecond );

} // namespace
