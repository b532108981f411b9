/*
 * Remembers each printed text in a process-wide set; the lock covers both the lookup and the
 * write.
 */
#include "core/common/PrintOnce.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace kel
{

void PrintOnce( const std::string& text )
{
    static std::mutex s_lock;
    static std::set<std::string> s_printed;
    const std::lock_guard<std::mutex> hold( s_lock );
    if ( s_printed.insert( text ).second )
        std::fputs( text.c_str(), stderr );
}

} // namespace kel
