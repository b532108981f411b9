#pragma once
// A table of named timers over the high-resolution clock and a report comparing them.
// One instance, made and deleted by the engine; Get returns it while it lives. Every
// timer counts from its Start, so each AddResult adds the whole time since then.
// Main thread only. Slots outside the table are ignored.

#include "core/common/Types.h"

namespace kel
{

class TextFile_c;

class Profiler_c
{
public:
    static constexpr int kSlotCount = 256;
    static constexpr int kMaxNameLength = 31; // longer names are cut

    // Where a report goes.
    enum OutputMode_e
    {
        kOutputTextFile = 0, // appended to a text file, or written to the named file
        kOutputNowhere = 1,
        kOutputStdout = 2,
    };

    Profiler_c();
    ~Profiler_c();
    Profiler_c( const Profiler_c& ) = delete;
    Profiler_c& operator=( const Profiler_c& ) = delete;

    static Profiler_c* Get() { return ms_instance; }

    // Names the slot, clears its counts and starts its timer.
    void Start( int slot, const char* name );
    // Counts one call and adds the time since Start.
    void AddResult( int slot );
    // As AddResult; returns the slot's total in seconds (0 for a slot outside the table).
    double StopResult( int slot );
    // Mode kOutputStdout prints text; kOutputTextFile appends it to file.
    void PrintResult( OutputMode_e mode, const char* text, TextFile_c& file );
    // Reports firstSlot and count further slots (ints after count), the further ones
    // sorted by descending time when sort is set, as times and percentages of the first
    // slot's time (of 1 second when that is 0). False only when writing the file fails;
    // nothing is reported when firstSlot lies outside the table.
    bool CompareResults( OutputMode_e mode, const char* fileName, bool sort, int firstSlot, int count, ... );

private:
    static bool IsSlot( int slot ) { return slot >= 0 && slot < kSlotCount; }
    double GetTotalSeconds( int slot ) const;
    void AddSinceStart( int slot );

    static Profiler_c* ms_instance; // the live profiler, null when none

    double m_frequency;                           // ticks per second
    u64 m_start[kSlotCount];                      // tick of each slot's Start
    s32 m_calls[kSlotCount];                      // results added since Start
    u64 m_total[kSlotCount];                      // ticks added since Start
    char m_names[kSlotCount][kMaxNameLength + 1]; // NUL-terminated
};

} // namespace kel
