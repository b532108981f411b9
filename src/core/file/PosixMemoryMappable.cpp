/*
 * Creates and removes memory views of a file through mmap.
 */
#include "core/file/PosixMemoryMappable.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kel
{

PosixMemoryMappable_c::~PosixMemoryMappable_c()
{
    // Views already mapped stay valid after this close, so each still needs its own Unmap.
    close( m_descriptor );
}

void* PosixMemoryMappable_c::Map( s64 offset, s64 length, bool readOnly )
{
    if ( offset < 0 || length <= 0 )
        return nullptr;
    const int protection = readOnly ? PROT_READ : PROT_READ | PROT_WRITE;
    const int sharing = m_mode == kMemMapCopyOnWrite ? MAP_PRIVATE : MAP_SHARED;
    // The offset must be a multiple of the page size: with 4096-byte pages, 8192 works and 100
    // gives null.
    void* address = mmap( nullptr, size_t( length ), protection, sharing, m_descriptor, off_t( offset ) );
    return address == MAP_FAILED ? nullptr : address;
}

void PosixMemoryMappable_c::Unmap( void* address, s64 length )
{
    if ( address )
        munmap( address, size_t( length ) );
}

} // namespace kel
