#pragma once
// Maps ranges of a file held by its own duplicate descriptor, closed with the object.
// Mode kMemMapCopyOnWrite maps a private copy; every other mode maps shared.

#include "core/file/Stream.h"

namespace kel
{

class PosixMemoryMappable_c : public MemoryMappable_c
{
public:
    // Takes ownership of descriptor.
    PosixMemoryMappable_c( int descriptor, MemMapMode_e mode ) : m_descriptor( descriptor ), m_mode( mode ) {}
    ~PosixMemoryMappable_c() override;
    PosixMemoryMappable_c( const PosixMemoryMappable_c& ) = delete;
    PosixMemoryMappable_c& operator=( const PosixMemoryMappable_c& ) = delete;

    void* Map( s64 offset, s64 length, bool readOnly ) override;
    void Unmap( void* address, s64 length ) override;

private:
    int m_descriptor;    // duplicate of the stream's descriptor
    MemMapMode_e m_mode; // shared or private mapping
};

} // namespace kel
