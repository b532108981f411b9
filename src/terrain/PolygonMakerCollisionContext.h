#pragma once
// Goes over named script arrays of meshes, hands every overlapping pair to a script callback
// that may remove one of the two meshes or shrink it until the overlap goes, and disables
// meshes that lie outside a rectangle. The table of arrays is a plain reference that the
// context's script object reports to the collector, together with the tables of the meshes the
// context holds. Main thread only.
//
// The pair (meshA, meshB) is the last overlap found; a callback reads it through the context
// while it runs. A callback that yields goes on later as an ordinary thread, and by then the pair
// may be another one. A callback may edit the arrays or run collideArrays again: each run goes
// over the meshes the matching arrays held when it began, skipping those disabled since, and
// keeps them and their tables until it ends.

#include "render/glutils/Bounds.h"
#include "script/gmVariable.h"
#include "terrain/PolygonMakerMesh.h"

#include <vector>

class gmFunctionObject;
class gmMachine;
class gmThread;

namespace tidewell
{

class PolygonMakerCollisionContext
    : public common::StrongHandledObject<PolygonMakerCollisionContext, true, false>
{
public:
    // Which mesh of the pair a call means.
    enum MeshSelect
    {
        MESH_A = 0,
        MESH_B = 1,
        MESH_SMALLER = 2, // meshA when the surfaces are equal
        MESH_LARGER = 3,  // meshB when the surfaces are equal
        MESH_SELECT_COUNT = 4,
    };

    explicit PolygonMakerCollisionContext( gmTableObject* arrays ) : m_arrays( arrays ) {}

    // Tests every pair of meshes of the arrays whose names match patternA and patternB
    // (wildcards '?' and '*'); each overlap becomes the pair and, when callback is not null,
    // calls it at once on a new thread of priority 128 with the script value context as its only
    // argument. False, with the message logged on thread, when callbacks nest too deep; every
    // run around that one then stops after its callback returns.
    bool collideArrays( const char* patternA, const char* patternB, gmThread* thread,
                        gmFunctionObject* callback, const gmVariable& context );
    // Disables every clippable mesh of the arrays whose polygon does not touch bounds. Returns 0.
    int clipOutsideBounds( const glutils::Bounds& bounds );

    // The selected mesh of the pair; null before any overlap or for a select outside 0..3.
    PolygonMakerMesh* meshGet( int select ) const;
    // Disables the selected mesh and counts it.
    void meshRemove( int select );
    // Scales the selected mesh about its average centre, from the factor from by step toward to,
    // until it no longer overlaps the other mesh of the pair; false when to is reached first
    // (the polygon then stays at the last factor tried), for a step that is not above 0, for
    // factors that are not finite, and without a pair.
    bool meshTryScale( int select, float from, float to, float step );

    int removedCount() const { return m_removedCount; }
    int scaledCount() const { return m_scaledCount; }

    // Greys the table of arrays and the tables of the pair.
    void gmGcTrace( gmGarbageCollector* collector ) const;

private:
    using MeshList = std::vector<common::StrongHandle<PolygonMakerMesh>>;
    struct ArraySnapshot
    {
        const void* array; // the script array, for telling an array from itself
        MeshList meshes;   // its mesh elements, in order
    };

    // The arrays whose string keys match pattern, as snapshots in runs (an array already there is
    // taken from it); their indices in runs are appended to matches.
    void snapshotMatching( const char* pattern, std::vector<ArraySnapshot>& runs,
                           std::vector<size_t>& matches ) const;
    // A new table, held from the collector until released, holding the tables of the meshes of runs.
    static gmTableObject* keepTables( gmMachine* machine, const std::vector<ArraySnapshot>& runs );
    // Tests x against y; false when a callback could not be run.
    bool collidePair( const ArraySnapshot& x, const ArraySnapshot& y, gmThread* thread,
                      gmFunctionObject* callback, const gmVariable& context );
    bool runCallback( gmThread* thread, gmFunctionObject* callback, const gmVariable& context );
    // Calls visit( mesh ) for every mesh of every array of the table.
    template <class Visit> void forEachMesh( Visit visit ) const;

    gmTableObject* m_arrays; // name -> script array of meshes
    int m_removedCount = 0;
    int m_scaledCount = 0;
    common::StrongHandle<PolygonMakerMesh> m_meshA;
    common::StrongHandle<PolygonMakerMesh> m_meshB;
};

} // namespace tidewell
