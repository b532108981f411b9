/*
 * Keeps one heap with internal linkage, reachable only through GetCommonHeap.
 */
#include "core/support/CommonHeap.h"

namespace common
{

namespace
{
constinit framework::Heap g_commonHeap( 0x200000, "CommonHeap.cpp" );
}

framework::Heap& GetCommonHeap()
{
    return g_commonHeap;
}

} // namespace common
