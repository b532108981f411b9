/*
 * Labels each object in the collector's list with its segment, then replays traces and the roots
 * scan with a visitor in place of greying, so that each reported reference can be judged against
 * the labels. All labels must exist before the first trace, because a reference may point anywhere
 * in the list. One CheckState on the stack carries the labels and the current referrer from Check
 * through MarkObject to VisitReference.
 */
#include "script/gmHeapChecker.h"

#if GM_DEBUG_GC

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "script/gmMachine.h"

namespace
{
// Kept in list order, because Check compares segments with <= and uses them to index
// s_segmentNames.
enum Segment
{
    SEGMENT_GREY,
    SEGMENT_BLACK,
    SEGMENT_GARBAGE,
    SEGMENT_WHITE,
};

const char* const s_segmentNames[] = { "grey", "black", "garbage", "white" };

struct CheckState
{
    std::unordered_map<const gmGCObjBase*, Segment> m_segments;   // every object of the list
    bool m_markingComplete;                                       // no grey object and roots scanned
    const char* m_source;                                         // what is being checked
    int m_sourceSegment;                                          // segment of the referring object, -1 for roots
};

[[noreturn]] void Fail( const char* what, const gmGCObjBase* object, const CheckState& state )
{
    std::fprintf( stderr, "gm heap check failed: %s (object %p, referenced from %s)\n", what,
                  static_cast<const void*>( object ), state.m_source );
    std::abort();
}

void VisitReference( void* context, gmGCObjBase* object )
{
    CheckState& state = *static_cast<CheckState*>( context );
    // Persistent objects sit in a list of their own and have no entry in m_segments, so they must
    // be accepted before the lookup.
    if ( object->m_persistent )
    {
        return;
    }
    auto found = state.m_segments.find( object );
    if ( found == state.m_segments.end() )
    {
        Fail( "reference to an object outside the collector", object, state );
    }
    if ( found->second == SEGMENT_GARBAGE )
    {
        Fail( "reference to a garbage object", object, state );
    }
    // A white referrer has not been reached by marking itself, so its references to other white
    // objects prove nothing and pass.
    bool fromBlackOrRoot = state.m_sourceSegment == -1 || state.m_sourceSegment == SEGMENT_BLACK;
    if ( state.m_markingComplete && fromBlackOrRoot && found->second == SEGMENT_WHITE )
    {
        Fail( "black or root reference to a white object after marking", object, state );
    }
}
} // namespace

void gmHeapChecker::Check( gmMachine* machine )
{
    gmGarbageCollector& collector = machine->m_gc;
    gmGCColorSet& set = collector.m_colorSet;
    CheckState state;
    Segment segment = SEGMENT_GREY;
    for ( gmGCObjBase* object = set.m_head.m_next; object != &set.m_tail; object = object->m_next )
    {
        // The three tests run in this order because empty segments make boundaries coincide, and
        // one object may then step through several. With objects A, B, C and G = W = A, F = B, A
        // goes from grey through black to garbage, and B and C become white.
        if ( object == set.m_gray && segment == SEGMENT_GREY )
        {
            segment = SEGMENT_BLACK;
        }
        if ( object == set.m_white && segment <= SEGMENT_BLACK )
        {
            segment = SEGMENT_GARBAGE;
        }
        if ( object == set.m_free )
        {
            segment = SEGMENT_WHITE;
        }
        state.m_segments[object] = segment;
        bool current = object->m_colour == collector.m_currentColour;
        if ( object->m_persistent || ( ( segment == SEGMENT_GREY || segment == SEGMENT_BLACK ) && !current ) ||
             ( segment == SEGMENT_WHITE && current ) )
        {
            state.m_source = s_segmentNames[segment];
            Fail( "object with the wrong colour or persistence for its segment", object, state );
        }
    }
    state.m_markingComplete = set.m_head.m_next == set.m_gray && !collector.m_rootsNeeded;

    collector.SetCheckVisitor( VisitReference, &state );
    for ( auto& [object, where] : state.m_segments )
    {
        // An object the collector has only partly traced is left out, so that no extra Trace call
        // lands in the middle of its own.
        bool partial = object == collector.m_current && !collector.m_advance;
        if ( where == SEGMENT_GARBAGE || partial )
        {
            continue;
        }
        state.m_source = s_segmentNames[where];
        state.m_sourceSegment = where;
        int work = 0;
        const_cast<gmGCObjBase*>( object )->Trace( machine, &collector, 1 << 30, work );
    }
    state.m_source = "roots";
    state.m_sourceSegment = -1;
    // The static callback is cleared during the roots scan so that nothing runs through it while
    // the visitor is set, then put back.
    gmMachineCallback callback = gmMachine::s_machineCallback;
    gmMachine::s_machineCallback = nullptr;
    gmMachine::ScanRootsCallBack( machine, &collector );
    gmMachine::s_machineCallback = callback;
    collector.SetCheckVisitor( nullptr, nullptr );
}

#endif
