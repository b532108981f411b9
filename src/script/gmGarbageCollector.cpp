/*
 * An incremental mark-and-sweep collector that keeps an object's state as its position in one
 * doubly linked list. From head to m_gray (G) lie grey objects, from G to m_white (W) black, from
 * W to m_free (F) garbage, and from F to the tail white. Flip opens a cycle by turning unreached
 * white objects into garbage and black ones into white; Step then calls for the roots, traces grey
 * objects and last destructs garbage, within a budget per call. Persistent objects sit on a
 * separate ring that only DestructAll empties. FullCollect runs the same steps without a budget.
 */
#include "script/gmGarbageCollector.h"

#include <climits>

#include "script/gmFunctionObject.h"
#include "script/gmMachine.h"

gmint64 gmGarbageCollector::s_traceBudgetTotal = 0;

// [SECTION] Object list

gmGCColorSet::gmGCColorSet( gmGarbageCollector* collector ) : m_collector( collector ) { Clear(); }

void gmGCColorSet::Clear()
{
    m_head.m_prev = nullptr;
    m_head.m_next = &m_tail;
    m_tail.m_prev = &m_head;
    m_tail.m_next = nullptr;
    // With all three boundaries on the tail every segment is empty; the persistent ring is empty
    // when it points at itself.
    m_gray = m_white = m_free = &m_tail;
    m_persistentHead.m_next = m_persistentHead.m_prev = &m_persistentHead;
}

void gmGCColorSet::InsertBefore( gmGCObjBase* object, gmGCObjBase* position )
{
    object->m_prev = position->m_prev;
    object->m_next = position;
    position->m_prev->m_next = object;
    position->m_prev = object;
}

// Unlinks an object of the object list; boundaries that pointed at it move forward.
void gmGCColorSet::Unlink( gmGCObjBase* object )
{
    if ( m_gray == object )
    {
        m_gray = object->m_next;
    }
    if ( m_white == object )
    {
        m_white = object->m_next;
    }
    if ( m_free == object )
    {
        m_free = object->m_next;
    }
    object->m_prev->m_next = object->m_next;
    object->m_next->m_prev = object->m_prev;
}

// The object lands just before G, where Step takes its next one, so marking goes depth first.
// Unlink must come first, as it moves any boundary off the object before the object changes place.
void gmGCColorSet::GrayThisObject( gmGCObjBase* object )
{
    GM_ASSERT( object->m_persistent == 0 );
    object->m_colour = m_collector->GetCurrentColour();
    Unlink( object );
    InsertBefore( object, m_gray );
}

void gmGCColorSet::Allocate( gmGCObjBase* object )
{
    object->m_persistent = 0;
    object->m_colour = m_collector->GetCurrentColour();
    InsertBefore( object, m_white );
    // Without black objects G equals W, and an object put before W would count as grey. Moving G
    // back onto it makes it black, so it outlives this cycle without being traced.
    if ( m_gray == m_white )
    {
        m_gray = object;
    }
}

// Takes the object out of whatever segment holds it, garbage included, and makes it black as
// Allocate does; its references are not traced here.
void gmGCColorSet::Revive( gmGCObjBase* object )
{
    object->m_colour = m_collector->GetCurrentColour();
    Unlink( object );
    InsertBefore( object, m_white );
    if ( m_gray == m_white )
    {
        m_gray = object;
    }
}

void gmGCColorSet::MakePersistant( gmGCObjBase* object )
{
    if ( object->m_persistent )
    {
        return;
    }
    Unlink( object );
    object->m_persistent = 1;
    InsertBefore( object, &m_persistentHead );
}

// Linear in the number of objects. The address is only compared, never dereferenced, so a stale
// pointer may be passed.
bool gmGCColorSet::CheckReference( const void* address ) const
{
    for ( const gmGCObjBase* object = m_head.m_next; object != &m_tail; object = object->m_next )
    {
        if ( object == address )
        {
            return true;
        }
    }
    for ( const gmGCObjBase* object = m_persistentHead.m_next; object != &m_persistentHead;
          object = object->m_next )
    {
        if ( object == address )
        {
            return true;
        }
    }
    return false;
}

const gmuint8* gmGCColorSet::GetInstructionAtBreakPoint( gmuint sourceId, int line ) const
{
    // Grey, black and white objects; the garbage segment (W..F) is skipped.
    for ( const gmGCObjBase* object = m_head.m_next; object != &m_tail; object = object->m_next )
    {
        if ( object == m_white )
        {
            object = m_free;
            // The loop's own test comes after the step to m_next, which is null at the tail, so an
            // empty white segment has to end the search here.
            if ( object == &m_tail )
            {
                break;
            }
        }
        const gmFunctionObject* function = dynamic_cast<const gmFunctionObject*>( object );
        if ( function != nullptr && function->GetSourceId() == sourceId )
        {
            const gmuint8* instruction = function->GetInstructionAtLine( line );
            if ( instruction != nullptr )
            {
                return instruction;
            }
        }
    }
    return nullptr;
}

// [SECTION] Collector

gmGarbageCollector::gmGarbageCollector( gmMachine* machine, RootsCallback roots )
    : m_machine( machine ), m_rootsCallback( roots ), m_colorSet( this )
{
}

void gmGarbageCollector::ResetState()
{
    m_currentColour = 0;
    m_workLeft = 0;
    m_idle = true;
    m_rootsNeeded = true;
    m_fullMode = false;
    m_advance = true;
    m_current = nullptr;
}

// Recolours by moving boundaries and one splice, whatever the number of objects. With A B black
// and C D white the list A B C D becomes C D A B: W is at C, F at A, so C D are garbage and A B
// white. Grey and black start out empty.
void gmGarbageCollector::Flip()
{
    m_rootsNeeded = true;
    if ( m_flipCallback != nullptr )
    {
        m_flipCallback( m_machine );
    }
    m_idle = false;
    m_advance = true;
    m_current = nullptr;

    gmGCColorSet& set = m_colorSet;
    GM_ASSERT( set.m_white == set.m_free ); // the garbage segment is empty between cycles
    // White (F..tail) becomes garbage.
    set.m_white = set.m_free;
    // Black (G..W) moves to the end of the list and becomes white.
    if ( set.m_gray != set.m_white )
    {
        gmGCObjBase* first = set.m_gray;
        gmGCObjBase* last = set.m_white->m_prev;
        first->m_prev->m_next = set.m_white;
        set.m_white->m_prev = first->m_prev;
        first->m_prev = set.m_tail.m_prev;
        set.m_tail.m_prev->m_next = first;
        last->m_next = &set.m_tail;
        set.m_tail.m_prev = last;
        set.m_free = first;
        // There was no white object, so W still marks the tail; it joins F at the moved run to
        // leave the garbage segment empty.
        if ( set.m_white == &set.m_tail )
        {
            set.m_white = first;
        }
    }
    else
    {
        set.m_free = &set.m_tail;
    }
    set.m_gray = set.m_white;
    m_currentColour ^= 1;
}

int gmGarbageCollector::DestructSomeGarbage( int count )
{
    gmGCColorSet& set = m_colorSet;
    int destructed = 0;
    // At least one object goes even for a count of 0, so a sweep always progresses.
    while ( set.m_white != set.m_free && ( destructed == 0 || destructed < count ) )
    {
        gmGCObjBase* object = set.m_white;
        set.Unlink( object );
        object->Destruct( m_machine );
        ++destructed;
    }
    return destructed;
}

bool gmGarbageCollector::Collect()
{
    GM_ASSERT( !m_collecting );
    m_collecting = true;
    bool finished = Step();
    m_collecting = false;
    return finished;
}

bool gmGarbageCollector::Step()
{
    m_workLeft = m_fullMode ? INT_MAX : m_traceWorkPerStep;
    if ( !m_fullMode )
    {
        // Counts the budget granted, not the work done.
        s_traceBudgetTotal += m_traceWorkPerStep;
    }
    if ( m_rootsNeeded )
    {
        m_rootsNeeded = false;
        m_rootsCallback( m_machine, this );
        return false;
    }

    gmGCColorSet& set = m_colorSet;
    while ( set.m_head.m_next != set.m_gray )
    {
        // Moving G back over the object blackens it before its Trace. When Trace returns false,
        // the same object is traced again on the next round, which may be in a later step.
        if ( m_advance )
        {
            m_current = set.m_gray->m_prev;
            set.m_gray = m_current;
        }
        int work = 0;
        m_advance = m_current->Trace( m_machine, this, m_workLeft, work );
        m_workLeft -= work;
        if ( m_workLeft <= 0 )
        {
            return false;
        }
    }

    // A step that destructed anything reports false, so the cycle ends in a later one that finds
    // no garbage. With 5 objects and 2 per step, the fourth such step returns true.
    if ( DestructSomeGarbage( m_fullMode ? INT_MAX : m_destructWorkPerStep ) > 0 )
    {
        return false;
    }
    m_idle = true;
    return true;
}

// The first pass may only finish a cycle already under way, in which objects dropped since stay
// black. The second marks afresh from the roots, and the closing Flip turns what it missed into
// garbage. A new cycle is then open, with its roots still to be marked.
void gmGarbageCollector::FullCollect()
{
    GM_ASSERT( !m_collecting );
    m_collecting = true;
    m_fullMode = true;
    for ( int pass = 0; pass < 2; ++pass )
    {
        if ( m_idle )
        {
            Flip();
        }
        while ( !Step() )
        {
        }
    }
    if ( m_idle )
    {
        Flip();
    }
    while ( DestructSomeGarbage( INT_MAX ) > 0 )
    {
    }
    m_fullMode = false;
    m_collecting = false;
}

// Does nothing while a cycle is running; otherwise it only opens one, and later steps do the work.
void gmGarbageCollector::ReclaimObjectsAndRestartCollection()
{
    if ( m_idle )
    {
        Flip();
    }
}

void gmGarbageCollector::DestructAll()
{
    m_collecting = true;
    gmGCColorSet& set = m_colorSet;
    while ( set.m_persistentHead.m_next != &set.m_persistentHead )
    {
        gmGCObjBase* object = set.m_persistentHead.m_next;
        object->m_prev->m_next = object->m_next;
        object->m_next->m_prev = object->m_prev;
        object->Destruct( m_machine );
    }
    while ( set.m_head.m_next != &set.m_tail )
    {
        gmGCObjBase* object = set.m_head.m_next;
        set.Unlink( object );
        object->Destruct( m_machine );
    }
    set.Clear();
    ResetState();
    m_collecting = false;
}
