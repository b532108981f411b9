/*
 * Start stamps a slot with the current tick and clears its sums; AddResult and StopResult then add
 * the ticks since that stamp. Sums stay in whole ticks and become seconds only when read.
 * CompareResults gathers the chosen slots, orders them if asked, and builds one text that is
 * printed, saved or dropped according to the mode.
 */
#include "core/engine/Profiler.h"

#include "core/common/Platform.h"
#include "core/common/String.h"
#include "core/common/StringUtil.h"
#include "core/container/Vector.h"
#include "core/file/TextFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kel
{

Profiler_c* Profiler_c::ms_instance = nullptr;

namespace
{
constexpr int kRuleLength = 87;
} // namespace

Profiler_c::Profiler_c() : m_frequency( double( Platform_c::GetHiResTimerFreq() ) )
{
    // A slot not started yet reports an empty name and zero time; a result added to it before
    // Start counts from tick 0.
    std::memset( m_start, 0, sizeof( m_start ) );
    std::memset( m_calls, 0, sizeof( m_calls ) );
    std::memset( m_total, 0, sizeof( m_total ) );
    std::memset( m_names, 0, sizeof( m_names ) );
    ms_instance = this;
}

Profiler_c::~Profiler_c()
{
    // A profiler made later has taken the pointer over, and deleting the earlier one must not
    // clear it.
    if ( ms_instance == this )
        ms_instance = nullptr;
}

void Profiler_c::Start( int slot, const char* name )
{
    if ( !IsSlot( slot ) )
        return;
    Strcpy( m_names[slot], sizeof( m_names[slot] ), name ? name : "" );
    m_calls[slot] = 0;
    m_total[slot] = 0;
    m_start[slot] = Platform_c::GetHiResTimerVal();
}

// The stamp stays where it is, so results taken 10 and 30 ticks after Start total 40, not 30.
// Callers check the slot first.
void Profiler_c::AddSinceStart( int slot )
{
    ++m_calls[slot];
    m_total[slot] += Platform_c::GetHiResTimerVal() - m_start[slot];
}

void Profiler_c::AddResult( int slot )
{
    if ( IsSlot( slot ) )
        AddSinceStart( slot );
}

double Profiler_c::StopResult( int slot )
{
    if ( !IsSlot( slot ) )
        return 0.0;
    AddSinceStart( slot );
    return GetTotalSeconds( slot );
}

double Profiler_c::GetTotalSeconds( int slot ) const
{
    return double( m_total[slot] ) / m_frequency;
}

// Passing the text through "%s" keeps percent signs in it from being read as conversions.
void Profiler_c::PrintResult( OutputMode_e mode, const char* text, TextFile_c& file )
{
    if ( mode == kOutputStdout )
        std::fputs( text, stdout );
    else if ( mode == kOutputTextFile )
        file.AppendFormat( "%s", text );
}

bool Profiler_c::CompareResults( OutputMode_e mode, const char* fileName, bool sort, int firstSlot, int count,
                                 ... )
{
    if ( !IsSlot( firstSlot ) )
        return true;
    Vector_c<int> slots;
    slots.PushBack( firstSlot );
    va_list arguments;
    va_start( arguments, count );
    for ( int i = 0; i < count; ++i )
    {
        // Read even when the slot is then dropped, so that the next read reaches the next
        // argument.
        const int slot = va_arg( arguments, int );
        if ( IsSlot( slot ) )
            slots.PushBack( slot );
    }
    va_end( arguments );

    if ( sort )
    {
        // Selection of the largest remaining; the first slot stays first.
        for ( s32 i = 1; i < slots.Size(); ++i )
        {
            s32 largest = i;
            for ( s32 j = i + 1; j < slots.Size(); ++j )
            {
                if ( m_total[slots[j]] > m_total[slots[largest]] )
                    largest = j;
            }
            std::swap( slots[i], slots[largest] );
        }
    }

    double reference = GetTotalSeconds( firstSlot );
    // Avoids dividing by zero: with the first slot at 0, another at 0.25 seconds shows 25 percent.
    if ( reference == 0.0 )
        reference = 1.0;

    String_c text(
        "\nKELProfiler Compare results\nName\t\t\t\t\t\t\t\tsecs\t\t\tpercent\t\t\tindex\tcalls\n" );
    text.append( kRuleLength, '-' );
    text += '\n';
    for ( int slot : slots )
    {
        const double seconds = GetTotalSeconds( slot );
        text.format( "%-*.*s\t\t%f\t\t%f\t\t%d\t\t%d\n", kMaxNameLength, kMaxNameLength, m_names[slot],
                     seconds, seconds / reference * 100.0, slot, m_calls[slot] );
    }

    if ( mode == kOutputStdout )
        std::fputs( text.c_str(), stdout );
    else if ( mode == kOutputTextFile )
        return TextFile_c( fileName ).Save( text.c_str() );
    return true;
}

} // namespace kel
