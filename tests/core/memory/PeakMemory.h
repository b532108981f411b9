#pragma once
// The process's peak resident memory (VmHWM), restarted on demand, for tests that tell a reader
// that takes a file into memory from one that refuses it. The kernel's figures are not exact to
// the page, so compare them with margins, not exact lengths.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace peak_memory
{

// Starts a new peak: from here VmHWM counts from the memory the process holds now.
inline void ResetPeak()
{
    std::ofstream clear( "/proc/self/clear_refs" );
    clear << "5" << std::flush;
    EXPECT_TRUE( clear.good() ) << "the peak cannot be reset";
}

// The most memory the process has held since the last ResetPeak, in bytes.
inline long long PeakBytes()
{
    std::ifstream status( "/proc/self/status" );
    for ( std::string line; std::getline( status, line ); )
        if ( line.compare( 0, 6, "VmHWM:" ) == 0 )
            return std::stoll( line.substr( 6 ) ) * 1024;
    ADD_FAILURE() << "no VmHWM in /proc/self/status";
    return 0;
}

} // namespace peak_memory
