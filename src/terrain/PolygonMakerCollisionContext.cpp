/*
 * Tests the meshes of script arrays against each other and remembers the latest overlapping pair,
 * which a script callback can then inspect, remove or shrink. A collision run first copies the
 * matching arrays into snapshots and holds the meshes' script tables, then works from those
 * copies, so a callback may change the arrays or start another run. The current pair is shared by
 * all runs of one context, while the depth count and the unwinding flag are shared by all
 * contexts. Selecting, removing or scaling a mesh needs an overlap found earlier.
 */
#include "terrain/PolygonMakerCollisionContext.h"

#include "script/gmMachine.h"
#include "script/gmNestedRun.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/support/StrongWrapper.h"
#include "terrain/PatternMatch.h"

#include <algorithm>
#include <cmath>

namespace tidewell
{

namespace
{

constexpr gmuint8 kCallbackPriority = 128;

// Runs of collideArrays in progress, of any context, and whether they are being abandoned: a
// callback refused for nesting too deep stops every run around it, so that callbacks that
// always run collideArrays again end instead of multiplying.
int s_runDepth = 0;
bool s_unwinding = false;
// Tries of meshTryScale before it takes the factor to at once: a step far smaller than the
// distance to go must not hold the main thread.
constexpr int kMaxScaleTries = 10000;

// The mesh a script value holds; null for any other value and for a zeroed mesh object.
PolygonMakerMesh* MeshOf( const gmVariable& value )
{
    return static_cast<PolygonMakerMesh*>( value.GetUserSafe( StrongWrapper<PolygonMakerMesh>::s_type_id ) );
}

const gmUserArray* ArrayOf( const gmVariable& value )
{
    return static_cast<const gmUserArray*>( value.GetUserSafe( GM_ARRAY ) );
}

void TraceMesh( const PolygonMakerMesh* mesh, gmGarbageCollector* collector )
{
    if ( mesh != nullptr )
        mesh->gmGcTrace( collector );
}

} // namespace

// Takes arrays under any key, where snapshotMatching wants string keys, and walks the live table
// and arrays, so visit must not run script or change them. Values that are not arrays and elements
// that are not meshes are passed over.
template <class Visit> void PolygonMakerCollisionContext::forEachMesh( Visit visit ) const
{
    int position = -2;
    while ( const gmTableNode* node = m_arrays->GetNext( position ) )
    {
        const gmUserArray* array = ArrayOf( node->m_value );
        if ( array == nullptr )
            continue;
        for ( int index = 0; index < array->m_count; ++index )
        {
            if ( PolygonMakerMesh* mesh = MeshOf( array->Get( index ) ) )
                visit( *mesh );
        }
    }
}

// An array is copied once even when it is reached again under another name or by the second
// pattern. When both patterns match just the same array, runs holds one snapshot and both match
// lists hold index 0.
void PolygonMakerCollisionContext::snapshotMatching( const char* pattern, std::vector<ArraySnapshot>& runs,
                                                     std::vector<size_t>& matches ) const
{
    int position = -2;
    while ( const gmTableNode* node = m_arrays->GetNext( position ) )
    {
        const gmVariable key = gmTableKeyToVariable( node->m_key );
        const gmUserArray* array = ArrayOf( node->m_value );
        if ( key.m_type != GM_STRING || array == nullptr || !pattern_match( key.GetCString(), pattern ) )
            continue;
        const auto known = std::find_if( runs.begin(), runs.end(),
                                         [array]( const ArraySnapshot& run ) { return run.array == array; } );
        if ( known != runs.end() )
        {
            matches.push_back( size_t( known - runs.begin() ) );
            continue;
        }
        ArraySnapshot snapshot{ array, {} };
        for ( int index = 0; index < array->m_count; ++index )
        {
            // The handle made here keeps the mesh alive even if a callback drops it from the
            // script array.
            if ( PolygonMakerMesh* mesh = MeshOf( array->Get( index ) ) )
                snapshot.meshes.emplace_back( mesh );
        }
        matches.push_back( runs.size() );
        runs.push_back( std::move( snapshot ) );
    }
}

bool PolygonMakerCollisionContext::collideArrays( const char* patternA, const char* patternB,
                                                  gmThread* thread, gmFunctionObject* callback,
                                                  const gmVariable& context )
{
    std::vector<ArraySnapshot> runs;
    std::vector<size_t> matchesA;
    std::vector<size_t> matchesB;
    snapshotMatching( patternA, runs, matchesA );
    snapshotMatching( patternB, runs, matchesB );

    gmMachine* machine = thread->GetMachine();
    // The handles in the snapshots keep the meshes alive but not their script tables, which are
    // plain pointers, so the tables need a holder known to the collector until the last callback
    // has returned.
    gmTableObject* kept = keepTables( machine, runs );
    ++s_runDepth;
    bool refused = false;
    for ( size_t a = 0; a < matchesA.size() && !refused && !s_unwinding; ++a )
    {
        for ( size_t b = 0; b < matchesB.size() && !refused && !s_unwinding; ++b )
            refused = !collidePair( runs[matchesA[a]], runs[matchesB[b]], thread, callback, context );
    }
    // Only the outermost run clears the flag; clearing it in an inner run would let the runs
    // around it carry on. Those outer runs still return true, since refused is set just where the
    // callback could not start.
    if ( --s_runDepth == 0 )
        s_unwinding = false;
    machine->RemoveCPPOwnedGMObject( kept );
    return !refused;
}

gmTableObject* PolygonMakerCollisionContext::keepTables( gmMachine* machine,
                                                         const std::vector<ArraySnapshot>& runs )
{
    gmTableObject* kept = machine->AllocTableObject();
    machine->AddCPPOwnedGMObject( kept );
    const gmVariable one( 1 );
    for ( const ArraySnapshot& snapshot : runs )
    {
        for ( const common::StrongHandle<PolygonMakerMesh>& mesh : snapshot.meshes )
        {
            // The holder is new, so without this barrier a collection cycle already under way
            // could free a table that nothing else refers to.
            mesh->gmGcBarrier( machine->GetGC() );
            for ( gmTableObject* table : { mesh->parentWall(), mesh->parentPatternLayer() } )
            {
                if ( table != nullptr )
                    kept->Set( machine, gmVariable( table ), one );
            }
        }
    }
    return kept;
}

bool PolygonMakerCollisionContext::collidePair( const ArraySnapshot& x, const ArraySnapshot& y,
                                                gmThread* thread, gmFunctionObject* callback,
                                                const gmVariable& context )
{
    // An array tested against itself starts j after i, so three meshes give the pairs (0,1), (0,2)
    // and (1,2) and no mirrored ones.
    const bool same = x.array == y.array;
    for ( size_t i = 0; i < x.meshes.size(); ++i )
    {
        const common::StrongHandle<PolygonMakerMesh>& a = x.meshes[i];
        if ( a->disabled() )
            continue;
        for ( size_t j = same ? i + 1 : 0; j < y.meshes.size(); ++j )
        {
            const common::StrongHandle<PolygonMakerMesh>& b = y.meshes[j];
            // One mesh can sit in two arrays, or twice in one, so equal handles are skipped before
            // the polygons are compared.
            if ( b == a || b->disabled() || !a->polygon()->isIntersectPolygon( *b->polygon() ) )
                continue;
            // The pair is set before the callback runs, because the callback reaches the two
            // meshes through meshGet. Without a callback the loop goes on and the last overlap
            // found stays as the pair.
            m_meshA = a;
            m_meshB = b;
            if ( callback == nullptr )
                continue;
            if ( !runCallback( thread, callback, context ) )
            {
                s_unwinding = true;
                return false;
            }
            // A run nested inside the callback was refused, so this one stops too, although its
            // own callback did start.
            if ( s_unwinding )
                return true;
        }
    }
    return true;
}

// True means the callback was started, even if it then failed or yielded; false is kept for the
// nesting limit and for a stack that cannot grow, and makes collidePair unwind.
bool PolygonMakerCollisionContext::runCallback( gmThread* thread, gmFunctionObject* callback,
                                                const gmVariable& context )
{
    if ( !gmNestedRun::Allowed( thread, "CollideArrays" ) )
        return false;
    gmMachine* machine = thread->GetMachine();
    int id = 0;
    gmThread* created = machine->CreateThread( &id, kCallbackPriority );
    if ( !created->Touch( 3 ) )
    {
        machine->Sys_SwitchState( created, gmThread::KILLED );
        LogCallError( thread, "stack overflow" );
        return false;
    }
    created->PushNull();
    created->PushFunction( callback );
    created->Push( context );
    gmNestedRun nested( thread );
    const int state = created->PushStackFrame( 1 );
    // RUNNING means a script function is set up and still has to be executed. After an exception
    // the thread is looked up by id first, so that it is killed only if the machine still knows
    // it.
    if ( state == gmThread::RUNNING )
        created->Sys_Execute();
    else if ( state == gmThread::SYS_EXCEPTION && machine->GetThread( id ) == created )
        machine->Sys_SwitchState( created, gmThread::KILLED );
    return true;
}

int PolygonMakerCollisionContext::clipOutsideBounds( const glutils::Bounds& bounds )
{
    forEachMesh(
        [&]( PolygonMakerMesh& mesh )
        {
            if ( mesh.clippable() && !mesh.polygon()->isOverlapBounds( bounds ) )
            {
                mesh.setDisabled( true );
                ++m_removedCount;
            }
        } );
    return 0;
}

PolygonMakerMesh* PolygonMakerCollisionContext::meshGet( int select ) const
{
    if ( !m_meshA || !m_meshB )
        return nullptr;
    // Surfaces are measured when a mesh is made, so a mesh shrunk since then still ranks by its
    // first size. With surfaces 4 and 4 the smaller is A and the larger is B, so the two selects
    // name different meshes.
    const bool aSmaller = m_meshA->surface() <= m_meshB->surface();
    switch ( select )
    {
    case MESH_A:
        return m_meshA.get();
    case MESH_B:
        return m_meshB.get();
    case MESH_SMALLER:
        return aSmaller ? m_meshA.get() : m_meshB.get();
    case MESH_LARGER:
        return m_meshA->surface() > m_meshB->surface() ? m_meshA.get() : m_meshB.get();
    default:
        return nullptr;
    }
}

void PolygonMakerCollisionContext::meshRemove( int select )
{
    PolygonMakerMesh* mesh = meshGet( select );
    if ( mesh == nullptr )
        return;
    mesh->setDisabled( true );
    ++m_removedCount;
}

bool PolygonMakerCollisionContext::meshTryScale( int select, float from, float to, float step )
{
    PolygonMakerMesh* mesh = meshGet( select );
    // The negated comparison also refuses a NaN step, which step <= 0 would let through.
    if ( mesh == nullptr || !( step > 0.0f ) || !std::isfinite( step ) || !std::isfinite( from ) ||
         !std::isfinite( to ) )
        return false;
    const PolygonMakerMesh& other = mesh == m_meshA.get() ? *m_meshB : *m_meshA;
    nimbus_misc::Polygon2d& polygon = *mesh->polygon();
    const math::v2 centre = polygon.computeAverageCenter();
    // The offsets are taken once, from the points as they stand on entry, so each factor applies
    // to that shape instead of building on the factor before it.
    std::vector<math::v2> offsets = polygon.points();
    for ( math::v2& offset : offsets )
        offset = offset - centre;

    float factor = from;
    // The factor moves before the test, so from itself is not tried. From 1 to 0.5 by 0.2 the
    // factors are 0.8, 0.6 and 0.5; min and max make the last one land exactly on to, which ends
    // the loop. By 0.00001 the 9999th try is still near 0.9 and the next jumps to 0.5.
    for ( int tries = 1; factor != to; ++tries )
    {
        if ( tries >= kMaxScaleTries )
            factor = to;
        else
            factor = factor < to ? std::min( factor + step, to ) : std::max( factor - step, to );
        for ( size_t index = 0; index < offsets.size(); ++index )
            polygon.points()[index] = centre + offsets[index] * factor;
        // The points were written directly, so the bounds must be marked stale before the overlap
        // test.
        polygon.markBoundsStale();
        if ( !polygon.isIntersectPolygon( *other.polygon() ) )
        {
            ++m_scaledCount;
            return true;
        }
    }
    return false;
}

void PolygonMakerCollisionContext::gmGcTrace( gmGarbageCollector* collector ) const
{
    collector->MarkObject( m_arrays );
    TraceMesh( m_meshA.get(), collector );
    TraceMesh( m_meshB.get(), collector );
}

} // namespace tidewell
