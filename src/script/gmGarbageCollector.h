// Incremental tri-colour collector. All collectable objects sit in one list split by three
// boundaries into grey (head..G), black (G..W), garbage (W..F) and white (F..tail). Objects are
// born black; a flip turns white into garbage and black into white and toggles the colour, so an
// object needs greying exactly when it is not persistent and its colour differs from the current
// one. Table writes grey overwritten and removed references (deletion barrier), which keeps every
// object reachable at the start of a cycle alive until the cycle ends.
#pragma once

#include "script/gmConfig.h"

class gmMachine;
class gmGarbageCollector;

class gmGCObjBase
{
public:
    gmGCObjBase() = default;
    gmGCObjBase( const gmGCObjBase& ) = delete;
    gmGCObjBase& operator=( const gmGCObjBase& ) = delete;
    virtual ~gmGCObjBase() = default;

    // Releases what the object owns and returns it to the machine's pool.
    virtual void Destruct( gmMachine* ) {}
    // Greys what the object references and adds the work done; true when the object is finished.
    virtual bool Trace( gmMachine*, gmGarbageCollector*, int, int& workDone )
    {
        ++workDone;
        return true;
    }

    gmGCObjBase* m_prev = nullptr;   // object list or persistent list
    gmGCObjBase* m_next = nullptr;
    gmuint8 m_colour = 0;            // compared with the collector's current colour
    gmuint8 m_persistent = 0;        // 1: never collected
};

class gmGCColorSet
{
public:
    explicit gmGCColorSet( gmGarbageCollector* collector );

    // Sets the current colour and moves the object to just before G. Callers test NeedsGray first.
    void GrayThisObject( gmGCObjBase* object );
    // A new object: current colour, just before W.
    void Allocate( gmGCObjBase* object );
    // An existing object found again: current colour, just before W.
    void Revive( gmGCObjBase* object );
    void MakePersistant( gmGCObjBase* object );
    // Whether an object at this address is in the object list or the persistent list.
    bool CheckReference( const void* address ) const;
    // Code position of the first line-table entry of that line in a live function of that source.
    const gmuint8* GetInstructionAtBreakPoint( gmuint sourceId, int line ) const;

private:
    friend class gmGarbageCollector;
    friend class gmHeapChecker;

    void Unlink( gmGCObjBase* object );
    static void InsertBefore( gmGCObjBase* object, gmGCObjBase* position );
    void Clear();

    gmGarbageCollector* m_collector;   // owner, for the current colour
    gmGCObjBase m_head;                // sentinels bounding the object list
    gmGCObjBase m_tail;
    gmGCObjBase* m_gray;               // G: first black object (or W when none)
    gmGCObjBase* m_white;              // W: first garbage object (or F when none)
    gmGCObjBase* m_free;               // F: first white object (or the tail when none)
    gmGCObjBase m_persistentHead;      // sentinel of the persistent list (circular)
};

class gmGarbageCollector
{
public:
    typedef void ( *RootsCallback )( gmMachine*, gmGarbageCollector* );
    typedef void ( *FlipCallback )( gmMachine* );

    gmGarbageCollector( gmMachine* machine, RootsCallback roots );

    gmGCColorSet& GetColorSet() { return m_colorSet; }
    const gmGCColorSet& GetColorSet() const { return m_colorSet; }
    gmuint8 GetCurrentColour() const { return m_currentColour; }

    // Greying test.
    bool NeedsGray( const gmGCObjBase* object ) const
    {
        return object->m_persistent == 0 && object->m_colour != m_currentColour;
    }
    // Greys the object when it passes the greying test (used by traces, roots and barriers).
    void MarkObject( gmGCObjBase* object )
    {
#if GM_DEBUG_GC
        if ( m_checkVisitor != nullptr )
        {
            m_checkVisitor( m_checkContext, object );
            return;
        }
#endif
        if ( NeedsGray( object ) )
        {
            m_colorSet.GrayThisObject( object );
        }
    }
    // Write barrier for a reference that is being dropped while a cycle runs.
    void WriteBarrier( gmGCObjBase* object )
    {
        if ( !m_idle )
        {
            MarkObject( object );
        }
    }

    // One step; true when it finished a cycle.
    bool Collect();
    void FullCollect();
    void Flip();
    // Starts a new cycle when idle.
    void ReclaimObjectsAndRestartCollection();
    // Destructs up to count (at least one) garbage objects; returns how many were destructed.
    int DestructSomeGarbage( int count );
    // Destructs every object, persistent ones first, and returns to the defaults.
    void DestructAll();

    bool IsIdle() const { return m_idle; }
    bool IsFullMode() const { return m_fullMode; }
    bool IsCollecting() const { return m_collecting; }
    void SetTraceWorkPerStep( int work ) { m_traceWorkPerStep = work; }
    void SetDestructWorkPerStep( int work ) { m_destructWorkPerStep = work; }
    int GetTraceWorkPerStep() const { return m_traceWorkPerStep; }
    int GetDestructWorkPerStep() const { return m_destructWorkPerStep; }
    void SetFlipCallback( FlipCallback callback ) { m_flipCallback = callback; }

    static gmint64 s_traceBudgetTotal;   // sum of the trace budgets of incremental steps (statistics)

#if GM_DEBUG_GC
    // Debug: while set, MarkObject reports each reference to the visitor instead of greying it.
    typedef void ( *CheckVisitor )( void* context, gmGCObjBase* object );
    void SetCheckVisitor( CheckVisitor visitor, void* context )
    {
        m_checkVisitor = visitor;
        m_checkContext = context;
    }
#endif

private:
    friend class gmHeapChecker;

    void ResetState();
    bool Step();

    gmMachine* m_machine;                  // owner, handed to traces, destructs and the roots scan
    RootsCallback m_rootsCallback;         // greys the machine's roots
    FlipCallback m_flipCallback = nullptr; // called at every flip when set
    gmGCColorSet m_colorSet;               // the object list
    gmuint8 m_currentColour = 0;           // toggled at every flip
    int m_traceWorkPerStep = GM_GC_DEFAULT_WORK;     // trace work units one step may spend
    int m_destructWorkPerStep = GM_GC_DEFAULT_WORK;  // objects one step may destruct
    int m_workLeft = 0;                    // budget of the step in progress
    bool m_idle = true;                    // no cycle in progress
    bool m_rootsNeeded = true;             // the next step scans the roots
    bool m_fullMode = false;               // steps have an unlimited budget
    bool m_advance = true;                 // the current object is finished
    bool m_collecting = false;             // a step or full collection is running (no re-entry)
    gmGCObjBase* m_current = nullptr;      // object being traced
#if GM_DEBUG_GC
    CheckVisitor m_checkVisitor = nullptr; // heap checker hook
    void* m_checkContext = nullptr;
#endif
};
