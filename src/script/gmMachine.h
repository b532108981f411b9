// The script machine: owns every script object, thread, type record and pooled block, the
// globals, the interned strings, the message log, the source table and the collector. Everything
// in it is used from the thread that created it. Memory use is the nominal object bytes plus the
// size-class allocator's counted bytes; the collector is paced against the soft and hard limits.
#pragma once

#include "script/gmFunctionObject.h"
#include "script/gmGarbageCollector.h"
#include "script/gmListDouble.h"
#include "script/gmLog.h"
#include "script/gmMemChain.h"
#include "script/gmMemFixedSet.h"
#include "script/gmOperators.h"
#include "script/gmStringObject.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"

class gmStream;

// One binding: a script name for a native function with its user data.
struct gmFunctionEntry
{
    const char* m_name;
    gmCFunction m_function;
    const void* m_userData;   // stored on the function object
};

// Codes handed to gmMachine::s_machineCallback.
enum gmMachineCommand
{
    MC_COLLECT_GARBAGE = 0,   // before the collector marks the roots
    MC_THREAD_EXCEPTION = 1,  // a thread raised an exception
    MC_THREAD_CREATE = 2,     // a thread makes its first call
    MC_THREAD_DESTROY = 3,    // a thread is destroyed
};

typedef bool ( *gmUserTraceCallback )( gmMachine*, gmUserObject*, gmGarbageCollector*, int workLeft, int& workDone );
typedef void ( *gmUserDestructCallback )( gmMachine*, gmUserObject* );
typedef void ( *gmAsStringCallback )( gmMachine*, gmUserObject*, char* buffer, int size );
typedef void ( *gmUserIteratorCallback )( gmThread*, const gmUserObject*, int& position, gmVariable* key,
                                          gmVariable* value );
typedef bool ( *gmMachineCallback )( gmMachine*, gmMachineCommand, const void* );
typedef void ( *gmPrintCallback )( gmMachine*, const char* );
typedef void ( *gmStackDumpCallback )();

void gmDefaultPrintCallback( gmMachine*, const char* );

// A signal that reached a pending thread (32-byte class).
struct gmSignal
{
    gmSignal* m_next;         // next queued signal of the thread
    gmVariable m_signal;      // the signalled value
    int m_srcThreadId;        // signaller
    int m_dstThreadId;        // target, 0 = any
};

struct gmBlockList;

// One thread blocked on one value (64-byte class).
struct gmBlock
{
    gmBlock* m_listNext;      // next block of the same value's list
    gmBlock* m_listPrev;
    gmBlockList* m_list;      // the value's block list
    gmThread* m_thread;       // blocked thread
    gmBlock* m_threadNext;    // next block of the same thread
    gmVariable m_block;       // the value blocked on
    int m_signalled;          // 1 once a signal released this block
    int m_srcThreadId;        // the signaller
};

// The threads blocked on one value (32-byte class).
struct gmBlockList
{
    gmBlockList* m_hashNext;  // block-table chain, sorted by type then identity
    gmVariable m_block;       // the key value
    gmBlock* m_first;         // blocks in order of blocking
    gmBlock* m_last;
};

class gmMachine
{
public:
    // Per-type record.
    struct Type
    {
        gmStringObject* m_name;                             // permanent
        gmOperatorFunction m_nativeOperators[O_MAXOPERATORS];
        gmFunctionObject* m_operators[O_MAXOPERATORS];      // script operators
        gmTableObject* m_variables;                         // method table
        gmUserDestructCallback m_destruct;
        gmUserTraceCallback m_trace;
        gmAsStringCallback m_asString;
        gmUserIteratorCallback m_iterator;
    };

    // A run group: a clock that advances while its mask meets the machine's run mode.
    struct RunGroup
    {
        gmuint m_clock;   // milliseconds
        gmuint m_mask;    // run-mode mask given to threads of the group
    };

    static gmMachineCallback s_machineCallback;   // null, or the host's watch of its start script
    static gmPrintCallback s_printCallback;       // text sink of print
    // The host's dump of the current thread's call stack, run by natives that report a fault
    // they cannot raise (the vector4 operators); null until the host installs one.
    static gmStackDumpCallback s_stackDumpCallback;

    // Construction and Init register the machine library and the vector3 library.
    gmMachine();
    gmMachine( const gmMachine& ) = delete;
    gmMachine& operator=( const gmMachine& ) = delete;
    ~gmMachine();

    void ResetAndFreeMemory();
    void Init();
    void ResetDefaultTypes();

    // [SECTION] Binding

    gmTableObject* RegisterLibrary( const gmFunctionEntry* entries, int count, const char* table = nullptr,
                                    bool newTable = true );
    int RegisterTypeLibrary( int type, const gmFunctionEntry* entries, int count );
    // False for an unknown type id.
    bool RegisterTypeVariable( int type, const char* name, const gmVariable& value );
    int CreateUserType( const char* name );
    void RegisterUserCallbacks( int type, gmUserTraceCallback trace, gmUserDestructCallback destruct,
                                gmAsStringCallback asString = nullptr );
    // False for an unknown type id or an operator outside 0..23.
    bool RegisterTypeOperator( int type, gmOperator op, gmFunctionObject* function,
                               gmOperatorFunction native = nullptr );
    void RegisterTypeIterator( int type, gmUserIteratorCallback iterator );
    const char* GetTypeName( int type ) const;
    gmTableObject* GetTypeTable( int type ) const;
    int GetTypeCount() const { return m_typeCount; }
    // The record of a valid type id.
    Type& GetType( int type ) { return m_types[type]; }
    bool IsValidType( int type ) const { return type >= 0 && type < m_typeCount; }

    // [SECTION] Objects

    gmTableObject* AllocTableObject();
    gmFunctionObject* AllocFunctionObject( gmCFunction native = nullptr );
    gmUserObject* AllocUserObject( void* user, int type );
    // Interned string of the text (length -1: NUL-terminated).
    gmStringObject* AllocStringObject( const char* text, int length = -1 );
    // Interned string of the text left followed by right, whose hash continues from leftHash, the
    // gmStringHash of left (a string object's GetHash): joining never hashes or copies left twice.
    gmStringObject* AllocJoinedStringObject( const char* left, int leftLength, gmuint leftHash, const char* right,
                                             int rightLength );
    gmStringObject* AllocPermanantStringObject( const char* text, int length = -1 );
    void FreeObject( gmObject* object );
    // Removes the string of this text (a string object's own) from the string table (length -1:
    // NUL-terminated); the text is freed with its object, which the collector frees.
    void Sys_FreeUniqueString( const char* text, int length = -1 );
    // The same for a string object, by its stored hash.
    void Sys_FreeUniqueString( gmStringObject* string );
    void AddCPPOwnedGMObject( gmObject* object );
    void RemoveCPPOwnedGMObject( gmObject* object );
    bool IsCPPOwnedGMObject( gmObject* object ) const;

    gmTableObject* GetGlobals() const { return m_global; }
    gmLog& GetLog() { return m_log; }
    gmMemFixedSet& GetFixedSet() { return m_fixedSet; }
    gmGarbageCollector* GetGC() { return &m_gc; }

    // [SECTION] Compiling and running

    // Returns the error count; on success makes a thread calling the compiled root function.
    int ExecuteString( const char* source, int* threadId = nullptr, bool now = true, const char* filename = nullptr,
                       gmVariable* thisValue = nullptr );
    bool ExecuteLib( gmStream& stream, int* threadId = nullptr, bool now = true, const char* filename = nullptr,
                     gmVariable* thisValue = nullptr );
    bool ExecuteFunction( gmFunctionObject* function, int* threadId = nullptr, bool now = true,
                          const char* filename = nullptr, gmVariable* thisValue = nullptr );
    gmFunctionObject* CompileStringToFunction( const char* source, int* errors = nullptr,
                                               const char* filename = nullptr );
    int CompileStringToLib( const char* source, gmStream& stream );
    int CheckSyntax( const char* source );

    void SetDebugMode( bool debug ) { m_debug = debug; }
    bool GetDebugMode() const { return m_debug; }
    // Returns the text's id (its CRC-32), or 0 when not debugging.
    gmuint AddSourceCode( const char* source, const char* filename = nullptr );
    bool GetSourceCode( gmuint id, const char*& source, const char*& filename ) const;

    // [SECTION] Memory and collection

    // The pacing policy (full when true); true when a full collection ran.
    bool CollectGarbage( bool full = false );
    bool IsGCRunning() const { return !m_gc.IsIdle(); }
    int GetCurrentMemoryUsage() const { return m_objectBytes + m_fixedSet.GetMemUsed(); }
    void SetDesiredMemoryUsageHard( int bytes ) { m_desiredHard = bytes; }
    void SetDesiredMemoryUsageSoft( int bytes ) { m_desiredSoft = bytes; }
    void SetAutoMemoryUsage( bool enabled ) { m_autoMem = enabled; }
    int GetDesiredMemoryUsageHard() const { return m_desiredHard; }
    int GetDesiredMemoryUsageSoft() const { return m_desiredSoft; }
    bool GetAutoMemoryUsage() const { return m_autoMem; }
    // The longest text a string join may make; a longer join gives null.
    void SetStringJoinLimit( int bytes ) { m_stringJoinLimit = bytes; }
    int GetStringJoinLimit() const { return m_stringJoinLimit; }
    int GetStatsGCNumFullCollects() const { return m_statsFullCollects; }
    int GetStatsGCNumIncCollects() const { return m_statsIncCollects; }
    int GetStatsGCNumWarnings() const { return m_statsWarnings; }
    // Previous value returned; collection is suppressed while cleared.
    bool EnableGC( bool enabled )
    {
        bool previous = m_gcEnabled;
        m_gcEnabled = enabled;
        return previous;
    }
    bool IsGCEnabled() const { return m_gcEnabled; }
    // Fourteen sizes in KiB: the nine size classes, then the string, table, function, user-object
    // and frame pools. Strings are held in the size classes: the string size goes unused.
    void Presize( const int* kib );
    unsigned int GetSystemMemUsed() const;
    bool CheckReference( const void* address ) const { return m_gc.GetColorSet().CheckReference( address ); }
    const gmuint8* GetInstructionAtBreakPoint( gmuint sourceId, int line ) const
    {
        return m_gc.GetColorSet().GetInstructionAtBreakPoint( sourceId, line );
    }
#if LANTERN_FUZZ_BUILD
    // Fuzz builds only: once the machine has run this many more instructions, or holds more than
    // this many bytes, every instruction raises an exception, so any script ends.
    void SetFuzzLimits( int instructions, int bytes )
    {
        m_fuzzInstructionsLeft = instructions;
        m_fuzzMemoryCap = bytes;
    }
    // Counts one instruction; false when a limit is reached.
    bool Sys_FuzzStep()
    {
        if ( m_fuzzInstructionsLeft <= 0 )
        {
            return false;
        }
        --m_fuzzInstructionsLeft;
        return GetCurrentMemoryUsage() <= m_fuzzMemoryCap;
    }
#endif
#if GM_DEBUG_GC
    // Debug: a full collection before every object allocation.
    void SetDebugGCStress( bool enabled ) { m_debugGCStress = enabled; }
    // Debug: verify the colour invariants after every collector step.
    void SetDebugHeapCheck( bool enabled ) { m_debugHeapCheck = enabled; }
#endif

    // [SECTION] Threads and scheduling

    gmThread* CreateThread( int* threadId = nullptr, gmuint8 priority = GM_PRIORITY_DEFAULT );
    // Pushes this and the function and makes the first call; null when the call did not continue.
    gmThread* CreateThread( const gmVariable& thisValue, const gmVariable& function, int* threadId = nullptr,
                            gmuint8 priority = GM_PRIORITY_DEFAULT );
    gmThread* GetThread( int id ) const;
    // Runs the threads of priorities lo..hi once; returns the number of live threads.
    int Execute( gmuint delta, gmuint8 lo = 0, gmuint8 hi = 255 );
    bool Signal( const gmVariable& value, int dstThreadId, int srcThreadId );
    // Index of an already queued matching signal, -1 when blocks were made, -2 when nothing to block on.
    int Sys_Block( gmThread* thread, int count, const gmVariable* values );
    void Sys_SwitchState( gmThread* thread, int state );
    void Sys_SwitchPriority( gmThread* thread, gmuint8 priority );
    void Sys_UnblockPending();
    void Sys_RemoveSignals( gmThread* thread );
    void Sys_RemoveBlocks( gmThread* thread );
    // Visits threads until the callback returns false.
    void ForEachThread( bool ( *callback )( gmThread*, void* ), void* context );
    void UpdateRunModeGroupTime( gmuint delta );
    void KillThread( int id );
    void KillExceptionThreads();
    int GetThreadCount() const { return m_threadCount; }
    gmThread* GetCurrentThread() const { return m_currentThread; }
    gmThread* GetLastExceptionThread() const { return m_lastExceptionThread; }
    gmuint GetTime() const { return m_time; }

    gmuint GetRunMode() const { return m_runMode; }
    void SetRunMode( gmuint mode ) { m_runMode = mode; }
    // A new group with clock 0; its mask is ORed into the run mode. -1 when all 16 are in use.
    int CreateRunGroup( gmuint mask );
    int GetRunGroupCount() const { return m_runGroupCount; }
    bool IsValidRunGroup( int group ) const { return group >= 0 && group < m_runGroupCount; }
    // Valid group ids only.
    RunGroup& GetRunGroup( int group ) { return m_runGroups[group]; }
    // Moves a thread to another group keeping its thread time and remaining sleep; false for a bad group.
    bool SetThreadGroup( gmThread* thread, int group );

    void* m_debugUser[4] = {};   // debugger hook words; never called by the machine

private:
    friend class gmThread;
    friend class gmHeapChecker;

    struct SourceEntry;
    struct OwnedObject;

    static void ScanRootsCallBack( gmMachine* machine, gmGarbageCollector* collector );
    void ResetDefaults();
    void RegisterBuiltIns();
    void AllocateObject( gmObject* object, int bytes );
    // The entry's native, named "scope.name" (the table or type it goes into) or "name" alone
    // without a scope.
    gmFunctionObject* AllocNative( const gmFunctionEntry& entry, const char* scope );
    void UnlinkString( const char* text, gmuint hash );
    gmFunctionObject* Compile( const char* source, const char* filename, int* errors );
    bool StartFunction( gmFunctionObject* function, int* threadId, bool now, gmVariable* thisValue );

    // Threads.
    gmStackFrame* AllocFrame() { return static_cast<gmStackFrame*>( m_framePool.Alloc() ); }
    void FreeFrame( gmStackFrame* frame ) { m_framePool.Free( frame ); }
    gmThread* AllocThread();
    void ThreadIdInsert( gmThread* thread );
    void ThreadIdRemove( gmThread* thread );
    int NewThreadId();
    void RunListAppend( gmThread* thread );
    void SleepListInsert( gmThread* thread );
    void LeaveRunList( gmThread* thread );
    void KillThreadObject( gmThread* thread );
    // Deletes free thread objects beyond 16, except the one running.
    void TrimFreeThreads();
    gmBlockList* FindBlockList( const gmVariable& value, gmBlockList*** link );
    static gmuint BlockBucket( const gmVariable& value );

    // Types.
    Type* m_types = nullptr;             // m_typeCount records, capacity m_typeCapacity
    int m_typeCount = 0;
    int m_typeCapacity = 0;

    gmTableObject* m_global = nullptr;   // the globals table
    gmLog m_log;
    gmMemFixedSet m_fixedSet;            // strings, slot arrays, code, debug data, scheduling records
    gmMemFixed m_tablePool;
    gmMemFixed m_functionPool;
    gmMemFixed m_userPool;
    gmMemFixed m_framePool;
    gmGarbageCollector m_gc;

    static const int STRING_BUCKETS = 8192;
    static const int THREAD_BUCKETS = 128;
    static const int BLOCK_BUCKETS = 64;
    static const int OWNED_BUCKETS = 1024;
    gmStringObject** m_strings;          // interned strings by bucket, chains sorted by text
    gmThread** m_threadIds;              // live threads by id bucket, chains sorted by id
    gmBlockList** m_blockLists;          // block table
    OwnedObject** m_owned;               // host-owned objects

    // Memory accounting and pacing.
    int m_objectBytes = 0;               // nominal bytes of live objects
    int m_desiredHard = GM_DEFAULT_MEM_HARD;
    int m_stringJoinLimit = GM_MAX_STRING_LENGTH; // bytes
    int m_desiredSoft = GM_DEFAULT_MEM_SOFT;
    bool m_autoMem = true;
    bool m_gcEnabled = true;
    int m_statsSteps = 0;                // steps since the last check
    int m_statsRestarts = 0;
    int m_statsFullCollects = 0;
    int m_statsIncCollects = 0;
    int m_statsWarnings = 0;
#if LANTERN_FUZZ_BUILD
    int m_fuzzInstructionsLeft = INT_MAX; // instructions before every thread raises an exception
    int m_fuzzMemoryCap = INT_MAX;        // bytes above which every thread raises an exception
#endif
#if GM_DEBUG_GC
    bool m_debugGCStress = false;
    bool m_debugHeapCheck = false;
#endif

    bool m_defaultIntOperators = true;   // the int type's native operators are the built-in ones
    bool m_defaultFloatOperators = true; // the float type's native operators are the built-in ones
    bool m_debug = false;                // compile with debug information, keep sources
    SourceEntry* m_sources = nullptr;    // source table

    // Scheduling.
    gmListDouble<gmThread> m_runLists[GM_PRIORITY_COUNT];
    gmListDouble<gmThread> m_blockedList;
    gmListDouble<gmThread> m_sleepLists[GM_MAX_RUN_GROUPS];
    gmListDouble<gmThread> m_exceptionList;
    gmListDouble<gmThread> m_freeThreads;
    int m_freeThreadCount = 0;
    int m_threadCount = 0;               // threads in the id hash
    int m_lastThreadId = 0;              // counter behind NewThreadId
    RunGroup m_runGroups[GM_MAX_RUN_GROUPS];
    int m_runGroupCount = 1;
    gmuint m_runMode = 0xffffffffu;      // low 24 bits are matched against thread masks
    gmuint m_time = 0;                   // sum of Execute deltas, milliseconds
    bool m_executing = false;            // inside Execute's run loop
    int m_executingPriority = 0;         // priority being run
    gmListNode* m_nextThread = nullptr;  // cursor: the thread to run next
    gmThread* m_currentThread = nullptr; // thread inside Sys_Execute
    gmThread* m_lastExceptionThread = nullptr;
};
