// Script machine: thread creation, the state lists, Execute, run groups, signals and blocks.
//
// Cursor rule: while Execute runs priority p, m_nextThread is the thread to run next. A thread
// appended to list p while the cursor is at that list's end becomes the cursor, so it runs in the
// same pass; a thread leaving the run list while it is the cursor moves the cursor past itself.

#include "script/gmMachine.h"

#include <new>

// [SECTION] Thread objects and ids

gmThread* gmMachine::AllocThread()
{
    // KillThreadObject puts threads at the front, so the most recently killed object is reused
    // first. CreateThread resets it again with its new id.
    if ( !m_freeThreads.IsEmpty() )
    {
        gmThread* thread = gmListDouble<gmThread>::Get( m_freeThreads.First() );
        gmListDouble<gmThread>::Remove( thread );
        --m_freeThreadCount;
        return thread;
    }
    return new gmThread( this );
}

// Starts at the most recently freed thread, so a thread just killed is the first to be deleted
// once the list is over its limit. Don't use a thread pointer after switching it to KILLED, unless
// it is the current thread.
void gmMachine::TrimFreeThreads()
{
    gmListNode* node = m_freeThreads.First();
    while ( m_freeThreadCount > GM_MAX_FREE_THREADS && m_freeThreads.IsValid( node ) )
    {
        gmThread* thread = gmListDouble<gmThread>::Get( node );
        node = node->m_next;
        // A thread can be killed while its own Sys_Execute is still on the native stack. Deleting
        // it here would pull the object from under that call.
        if ( thread != m_currentThread )
        {
            gmListDouble<gmThread>::Remove( thread );
            --m_freeThreadCount;
            delete thread;
        }
    }
}

void gmMachine::ThreadIdInsert( gmThread* thread )
{
    // Chains are kept in ascending id order, which lets GetThread stop early. With 128 buckets,
    // ids 2 and 130 both land in bucket 2, and 130 is linked after 2.
    gmThread** link = &m_threadIds[gmuint( thread->m_id ) & ( THREAD_BUCKETS - 1 )];
    while ( *link != nullptr && ( *link )->m_id < thread->m_id )
    {
        link = &( *link )->m_hashNext;
    }
    thread->m_hashNext = *link;
    *link = thread;
    ++m_threadCount;
}

void gmMachine::ThreadIdRemove( gmThread* thread )
{
    for ( gmThread** link = &m_threadIds[gmuint( thread->m_id ) & ( THREAD_BUCKETS - 1 )]; *link != nullptr;
          link = &( *link )->m_hashNext )
    {
        if ( *link == thread )
        {
            *link = thread->m_hashNext;
            thread->m_hashNext = nullptr;
            --m_threadCount;
            return;
        }
    }
}

gmThread* gmMachine::GetThread( int id ) const
{
    for ( gmThread* thread = m_threadIds[gmuint( id ) & ( THREAD_BUCKETS - 1 )]; thread != nullptr;
          thread = thread->m_hashNext )
    {
        // The first id not below the one sought settles the search: looking for 130 in a chain of
        // 2 and 258 stops at 258 and gives null.
        if ( thread->m_id >= id )
        {
            return thread->m_id == id ? thread : nullptr;
        }
    }
    return nullptr;
}

int gmMachine::NewThreadId()
{
    // Skips 0, which Signal takes to mean any target, and ids that a live thread still holds.
    do
    {
        ++m_lastThreadId;
    } while ( m_lastThreadId == 0 || GetThread( m_lastThreadId ) != nullptr );
    return m_lastThreadId;
}

gmThread* gmMachine::CreateThread( int* threadId, gmuint8 priority )
{
    gmThread* thread = AllocThread();
    // The id must be set before ThreadIdInsert, which picks the bucket and the chain position from
    // it.
    thread->Sys_Reset( NewThreadId() );
    if ( threadId != nullptr )
    {
        *threadId = thread->m_id;
    }
    ThreadIdInsert( thread );
    thread->m_priority = priority;
    // Start times are taken from the group's clock, not m_time, so thread time stands still while
    // the group's clock does.
    thread->m_startTime = m_runGroups[thread->m_group].m_clock;
    // Posing as KILLED makes the switch below a real change of state, yet one that skips the
    // clean-up and unlinking of an old list. The thread is on no list at this point.
    thread->m_state = gmThread::KILLED;
    Sys_SwitchState( thread, gmThread::RUNNING );
    return thread;
}

gmThread* gmMachine::CreateThread( const gmVariable& thisValue, const gmVariable& function, int* threadId,
                                   gmuint8 priority )
{
    gmThread* thread = nullptr;
    try
    {
        thread = CreateThread( threadId, priority );
        thread->Push( thisValue );
        thread->Push( function );
        int result = thread->PushStackFrame( 0 );
        // A failed first call raises its exception here and the caller gets null. The id already
        // written to threadId is not cleared.
        if ( result == gmThread::SYS_EXCEPTION )
        {
            thread->RaiseException( nullptr );
        }
        return result == gmThread::RUNNING ? thread : nullptr;
    }
    catch ( const std::bad_alloc& )
    {
        m_log.LogEntry( "out of memory" );
        // The thread is null if creating it was what ran out of memory. Otherwise the half-started
        // thread is killed, so that it does not stay in a run list.
        if ( thread != nullptr )
        {
            Sys_SwitchState( thread, gmThread::KILLED );
        }
        return nullptr;
    }
}

// [SECTION] State lists

void gmMachine::RunListAppend( gmThread* thread )
{
    gmListDouble<gmThread>& list = m_runLists[thread->m_priority];
    // Example: the last thread of the list is running, so the cursor is at the end. If it creates
    // B and then C, B becomes the cursor, and C is reached afterwards through B's next link.
    bool cursorAtEnd = m_executing && m_executingPriority == thread->m_priority && m_nextThread == list.End();
    list.InsertLast( thread );
    if ( cursorAtEnd )
    {
        m_nextThread = thread;
    }
}

void gmMachine::LeaveRunList( gmThread* thread )
{
    // The next link must be read before Remove. Without this step, a running thread that kills or
    // puts to sleep its successor would leave Execute following a node that is no longer on the
    // run list.
    if ( m_nextThread == thread )
    {
        m_nextThread = thread->m_next;
    }
    gmListDouble<gmThread>::Remove( thread );
}

// Keeps the list in ascending order of wake time, which Execute relies on to stop at the first
// sleeper not yet due. Equal times queue behind each other. The thread's m_group and m_timeStamp
// must be set before the call.
void gmMachine::SleepListInsert( gmThread* thread )
{
    gmListDouble<gmThread>& list = m_sleepLists[thread->m_group];
    gmListNode* node = list.First();
    while ( list.IsValid( node ) && gmListDouble<gmThread>::Get( node )->m_timeStamp <= thread->m_timeStamp )
    {
        node = node->m_next;
    }
    gmListDouble<gmThread>::InsertBefore( thread, node );
}

// Takes the thread off the list of its old state, then enters the new one. The target list is
// chosen from m_priority or m_group, so set those first. Asking for the current state does
// nothing, so it cannot be used to re-sort a thread.
void gmMachine::Sys_SwitchState( gmThread* thread, int state )
{
    int old = thread->m_state;
    if ( state == old )
    {
        return;
    }
    if ( old == gmThread::RUNNING )
    {
        // Queued signals last only until the thread next stops running; those that Sys_Block has
        // not consumed by then are dropped.
        Sys_RemoveSignals( thread );
        LeaveRunList( thread );
    }
    else
    {
        // A pending thread is still on m_blockedList and still holds its block records, so it is
        // cleaned up just like a blocked one.
        if ( old == gmThread::BLOCKED || old == gmThread::SYS_PENDING )
        {
            Sys_RemoveBlocks( thread );
        }
        if ( thread->IsLinked() && old != gmThread::KILLED )
        {
            gmListDouble<gmThread>::Remove( thread );
        }
    }

    thread->m_state = gmThread::State( state );
    switch ( state )
    {
    case gmThread::RUNNING:
        RunListAppend( thread );
        break;
    case gmThread::SLEEPING:
        SleepListInsert( thread );
        break;
    case gmThread::BLOCKED:
        m_blockedList.InsertLast( thread );
        break;
    case gmThread::EXCEPTION:
        m_exceptionList.InsertLast( thread );
        break;
    case gmThread::KILLED:
        KillThreadObject( thread );
        break;
    default:
        break;
    }
}

void gmMachine::KillThreadObject( gmThread* thread )
{
    // A kill always completes; out of memory, its cleanup or death signal may be lost.
    try
    {
        thread->Sys_SignalDeath();
    }
    catch ( const std::bad_alloc& )
    {
        m_log.LogEntry( "out of memory" );
    }
    // The host is told while the thread still has its id and can be found by GetThread. The
    // callback's return value is ignored.
    if ( s_machineCallback != nullptr )
    {
        s_machineCallback( this, MC_THREAD_DESTROY, thread );
    }
    // Must come before Sys_Reset, because the bucket is computed from the id that the reset
    // replaces with 0.
    ThreadIdRemove( thread );
    thread->Sys_Reset( 0 );
    // The object may be deleted or reused from here on, so no pointer to it may stay behind.
    if ( m_lastExceptionThread == thread )
    {
        m_lastExceptionThread = nullptr;
    }
    m_freeThreads.InsertFirst( thread );
    ++m_freeThreadCount;
    TrimFreeThreads();
}

void gmMachine::Sys_SwitchPriority( gmThread* thread, gmuint8 priority )
{
    if ( thread->m_priority == priority )
    {
        return;
    }
    // The run list depends on the priority, so the thread leaves under the old value and joins
    // under the new one. While Execute runs priority 5, a thread moved to 7 still gets its turn in
    // that call if hi allows, but one moved to 3 waits for the next call.
    if ( thread->m_state == gmThread::RUNNING )
    {
        LeaveRunList( thread );
        thread->m_priority = priority;
        RunListAppend( thread );
        return;
    }
    thread->m_priority = priority;
}

void gmMachine::KillThread( int id )
{
    gmThread* thread = GetThread( id );
    if ( thread != nullptr )
    {
        Sys_SwitchState( thread, gmThread::KILLED );
    }
}

void gmMachine::KillExceptionThreads()
{
    // Takes the head afresh each time, since the kill unlinks the thread and may delete it.
    while ( !m_exceptionList.IsEmpty() )
    {
        Sys_SwitchState( gmListDouble<gmThread>::Get( m_exceptionList.First() ), gmThread::KILLED );
    }
}

void gmMachine::ForEachThread( bool ( *callback )( gmThread*, void* ), void* context )
{
    auto visit = [&]( gmListDouble<gmThread>& list ) {
        for ( gmListNode* node = list.First(); list.IsValid( node ); )
        {
            // The next node is saved first, so the callback may kill or move the thread it is
            // given, but must not unlink the one after it. A thread moved to a list that comes
            // later in the walk is visited again.
            gmListNode* next = node->m_next;
            if ( !callback( gmListDouble<gmThread>::Get( node ), context ) )
            {
                return false;
            }
            node = next;
        }
        return true;
    };
    for ( gmListDouble<gmThread>& list : m_runLists )
    {
        if ( !visit( list ) )
        {
            return;
        }
    }
    if ( !visit( m_blockedList ) )
    {
        return;
    }
    for ( int group = 0; group < m_runGroupCount; ++group )
    {
        if ( !visit( m_sleepLists[group] ) )
        {
            return;
        }
    }
    visit( m_exceptionList );
}

// [SECTION] Execute and run groups

int gmMachine::Execute( gmuint delta, gmuint8 lo, gmuint8 hi )
{
    m_time += delta;
    UpdateRunModeGroupTime( delta );
    // Clocks advance before sleepers are tested, so a sleeper wakes in the call that reaches its
    // time: with the clock at 140, a delta of 10 wakes a stamp of 150. Sleepers of a group whose
    // clock is stopped stay asleep.
    for ( int group = 0; group < m_runGroupCount; ++group )
    {
        gmListDouble<gmThread>& sleepers = m_sleepLists[group];
        while ( !sleepers.IsEmpty() &&
                gmListDouble<gmThread>::Get( sleepers.First() )->m_timeStamp <= m_runGroups[group].m_clock )
        {
            Sys_SwitchState( gmListDouble<gmThread>::Get( sleepers.First() ), gmThread::RUNNING );
        }
    }

    m_executing = true;
    // The counter is an int because a gmuint8 could never exceed a hi of 255 and the loop would
    // not end. Lower numbers run first.
    for ( int priority = lo; priority <= hi; ++priority )
    {
        m_executingPriority = priority;
        gmListDouble<gmThread>& list = m_runLists[priority];
        gmListNode* node = list.First();
        while ( list.IsValid( node ) )
        {
            // The cursor is set before the thread runs, because that thread may leave the list or
            // be destroyed during the call. The node must not be read afterwards; RunListAppend
            // and LeaveRunList keep the cursor valid meanwhile.
            m_nextThread = node->m_next;
            gmListDouble<gmThread>::Get( node )->Sys_Execute( nullptr );
            // Signal puts pending threads at the front, so testing the first entry is enough.
            // Released threads join their run lists at once and can still run in this Execute.
            if ( !m_blockedList.IsEmpty() &&
                 gmListDouble<gmThread>::Get( m_blockedList.First() )->m_state == gmThread::SYS_PENDING )
            {
                Sys_UnblockPending();
            }
            node = m_nextThread;
        }
    }
    m_executing = false;
    m_nextThread = nullptr;

    // A delta of 0 runs threads without a collection step. The count returned below includes
    // sleeping, blocked and exception threads, which keep their ids until they are killed.
    if ( delta != 0 )
    {
        CollectGarbage( false );
    }
    return m_threadCount;
}

void gmMachine::UpdateRunModeGroupTime( gmuint delta )
{
    for ( int group = 0; group < m_runGroupCount; ++group )
    {
        // A group with mask 2 stands still while the run mode is 1, and one with mask 0 never
        // advances.
        if ( ( m_runGroups[group].m_mask & m_runMode ) != 0 )
        {
            m_runGroups[group].m_clock += delta;
        }
    }
}

int gmMachine::CreateRunGroup( gmuint mask )
{
    if ( m_runGroupCount >= GM_MAX_RUN_GROUPS )
    {
        return -1;
    }
    int group = m_runGroupCount++;
    m_runGroups[group].m_clock = 0;
    m_runGroups[group].m_mask = mask & GM_RUN_MODE_MASK;
    // Adding the mask to the run mode starts the new group's clock ticking at once, unless the
    // mask is 0.
    m_runMode |= m_runGroups[group].m_mask;
    return group;
}

bool gmMachine::SetThreadGroup( gmThread* thread, int group )
{
    if ( !IsValidRunGroup( group ) )
    {
        return false;
    }
    gmuint oldClock = m_runGroups[thread->m_group].m_clock;
    gmuint newClock = m_runGroups[group].m_clock;
    // Shifting by the clock difference keeps the elapsed time. With old clock 1000, start 400 and
    // new clock 50, the start wraps to 550 below zero, and 50 minus that is still 600. Unsigned
    // wraparound makes this work.
    thread->m_startTime += newClock - oldClock;
    thread->m_mask = m_runGroups[group].m_mask;
    if ( thread->m_state != gmThread::SLEEPING )
    {
        thread->m_group = gmuint8( group );
        return true;
    }
    gmint remaining = gmint( thread->m_timeStamp - oldClock );
    // The thread has to leave SLEEPING, because a switch from SLEEPING to SLEEPING is ignored and
    // would leave it in the old group's list. A stamp of 1200 on a clock of 1000 leaves 200, so on
    // a new clock of 50 it becomes 250. With nothing remaining, the thread simply stays running.
    Sys_SwitchState( thread, gmThread::RUNNING );
    thread->m_group = gmuint8( group );
    if ( remaining > 0 )
    {
        thread->m_timeStamp = newClock + gmuint( remaining );
        Sys_SwitchState( thread, gmThread::SLEEPING );
    }
    return true;
}

// [SECTION] Signals and blocks

gmuint gmMachine::BlockBucket( const gmVariable& value )
{
    // A reference's two lowest identity bits are dropped before the bucket is chosen: identities
    // 0x40 and 0x44 go to buckets 16 and 17.
    gmuint64 word = value.IsReference() ? value.GetIdentity() >> 2 : value.GetIdentity();
    return gmuint( word ) & ( BLOCK_BUCKETS - 1 );
}

// The value's block list, or null; link receives the chain position where it is or would go.
gmBlockList* gmMachine::FindBlockList( const gmVariable& value, gmBlockList*** link )
{
    // The walk stops at the first key not below the value, so a new list inserted at link keeps
    // the chain sorted. The link is good only until the chain changes.
    gmBlockList** position = &m_blockLists[BlockBucket( value )];
    gmuint64 identity = value.GetIdentity();
    while ( *position != nullptr )
    {
        const gmVariable& key = ( *position )->m_block;
        if ( key.m_type > value.m_type || ( key.m_type == value.m_type && key.GetIdentity() >= identity ) )
        {
            break;
        }
        position = &( *position )->m_hashNext;
    }
    *link = position;
    if ( *position != nullptr && ( *position )->m_block.IsSame( value ) )
    {
        return *position;
    }
    return nullptr;
}

int gmMachine::Sys_Block( gmThread* thread, int count, const gmVariable* values )
{
    // Signals that arrived while the thread was already pending are tried first, newest first.
    // Each one taken is used up, and those matching no value are discarded. With B queued, waiting
    // on A and B returns 1 and makes no blocks.
    while ( thread->m_signals != nullptr )
    {
        gmSignal* signal = thread->m_signals;
        thread->m_signals = signal->m_next;
        gmVariable signalled = signal->m_signal;
        m_fixedSet.Free( signal );
        for ( int index = 0; index < count; ++index )
        {
            if ( values[index].IsSame( signalled ) )
            {
                return index;
            }
        }
    }

    bool blocked = false;
    for ( int index = 0; index < count; ++index )
    {
        // Null cannot be waited on. If every value is null, or count is 0, the result is -2.
        if ( values[index].IsNull() )
        {
            continue;
        }
        gmBlockList** link;
        gmBlockList* list = FindBlockList( values[index], &link );
        if ( list == nullptr )
        {
            list = static_cast<gmBlockList*>(
                m_fixedSet.AllocCounted( int( sizeof( gmBlockList ) ), gmMemFixedSet::CountedBytes( 32 ) ) );
            list->m_block = values[index];
            list->m_first = list->m_last = nullptr;
            list->m_hashNext = *link;
            *link = list;
        }
        gmBlock* block = static_cast<gmBlock*>(
            m_fixedSet.AllocCounted( int( sizeof( gmBlock ) ), gmMemFixedSet::CountedBytes( 64 ) ) );
        block->m_list = list;
        block->m_thread = thread;
        block->m_block = values[index];
        block->m_signalled = 0;
        block->m_srcThreadId = 0;
        block->m_listNext = nullptr;
        block->m_listPrev = list->m_last;
        if ( list->m_last != nullptr )
        {
            list->m_last->m_listNext = block;
        }
        else
        {
            list->m_first = block;
        }
        list->m_last = block;
        // Each block is on two lists: the value's, which Signal walks, and the thread's, which
        // Sys_RemoveBlocks walks. This method does not change the thread's state.
        block->m_threadNext = thread->m_blocks;
        thread->m_blocks = block;
        blocked = true;
    }
    return blocked ? -1 : -2;
}

// Returns false if no matching thread is blocked on the value; the signal is then not kept for
// later. A target of 0 reaches every thread blocked on it.
bool gmMachine::Signal( const gmVariable& value, int dstThreadId, int srcThreadId )
{
    gmBlockList** link;
    gmBlockList* list = FindBlockList( value, &link );
    if ( list == nullptr )
    {
        return false;
    }
    bool handled = false;
    for ( gmBlock* block = list->m_first; block != nullptr; block = block->m_listNext )
    {
        gmThread* thread = block->m_thread;
        if ( dstThreadId != 0 && thread->m_id != dstThreadId )
        {
            continue;
        }
        // The thread has already been released by another signal but has not resumed, so this one
        // is queued for its next Sys_Block.
        if ( thread->m_state == gmThread::SYS_PENDING )
        {
            gmSignal* signal = static_cast<gmSignal*>(
                m_fixedSet.AllocCounted( int( sizeof( gmSignal ) ), gmMemFixedSet::CountedBytes( 32 ) ) );
            signal->m_signal = value;
            signal->m_srcThreadId = srcThreadId;
            signal->m_dstThreadId = dstThreadId;
            signal->m_next = thread->m_signals;
            thread->m_signals = signal;
        }
        else
        {
            block->m_signalled = 1;
            block->m_srcThreadId = srcThreadId;
            // The state is set directly because Sys_SwitchState would free the block this loop
            // stands on, along with the record of which value fired. Inserting at the front keeps
            // pending threads ahead of blocked ones; threads that blocked in the order A, B are
            // therefore released as B, A.
            thread->m_state = gmThread::SYS_PENDING;
            gmListDouble<gmThread>::Remove( thread );
            m_blockedList.InsertFirst( thread );
        }
        handled = true;
        if ( dstThreadId != 0 )
        {
            break;
        }
    }
    return handled;
}

void gmMachine::Sys_UnblockPending()
{
    while ( !m_blockedList.IsEmpty() )
    {
        gmThread* thread = gmListDouble<gmThread>::Get( m_blockedList.First() );
        if ( thread->m_state != gmThread::SYS_PENDING )
        {
            break;
        }
        gmBlock* block = thread->m_blocks;
        while ( block != nullptr && !block->m_signalled )
        {
            block = block->m_threadNext;
        }
        // An external wait leaves the stack untouched. Otherwise the signalled value replaces the
        // top stack slot, and this must happen before the switch below frees the blocks.
        if ( thread->m_external )
        {
            thread->m_external = 0;
        }
        else if ( block != nullptr && thread->m_top > 0 )
        {
            thread->m_stack[thread->m_top - 1] = block->m_block;
        }
        Sys_SwitchState( thread, gmThread::RUNNING );
    }
}

void gmMachine::Sys_RemoveSignals( gmThread* thread )
{
    while ( thread->m_signals != nullptr )
    {
        gmSignal* signal = thread->m_signals;
        thread->m_signals = signal->m_next;
        m_fixedSet.Free( signal );
    }
}

void gmMachine::Sys_RemoveBlocks( gmThread* thread )
{
    while ( thread->m_blocks != nullptr )
    {
        gmBlock* block = thread->m_blocks;
        thread->m_blocks = block->m_threadNext;
        // The list pointer is saved because the block is freed before the list is examined.
        gmBlockList* list = block->m_list;
        ( block->m_listPrev != nullptr ? block->m_listPrev->m_listNext : list->m_first ) = block->m_listNext;
        ( block->m_listNext != nullptr ? block->m_listNext->m_listPrev : list->m_last ) = block->m_listPrev;
        m_fixedSet.Free( block );
        // An empty list is removed at once, so finding a list means that a thread is blocked on
        // the value. The hash chain has only forward links, so the position must be looked up
        // again to unlink it.
        if ( list->m_first == nullptr )
        {
            gmBlockList** link;
            FindBlockList( list->m_block, &link );
            GM_ASSERT( *link == list );
            *link = list->m_hashNext;
            m_fixedSet.Free( list );
        }
    }
}
