#pragma once
// Named heap over the C library's allocation. The name is kept for diagnostics, cut
// to 31 characters; the size given at construction is accepted and not used (the C
// library heap has no fixed size). Construction is constant, so a heap defined at
// namespace scope is usable during static start-up.

#include <cstddef>

namespace framework
{

class Heap
{
public:
    static constexpr std::size_t kMaxNameLength = 31;

    constexpr Heap( std::size_t /*size*/, const char* name ) : m_name()
    {
        std::size_t length = 0;
        for ( ; name != nullptr && name[length] != '\0' && length < kMaxNameLength; ++length )
            m_name[length] = name[length];
        m_name[length] = '\0';
    }
    Heap( const Heap& ) = delete;
    Heap& operator=( const Heap& ) = delete;

    // Null when the C library has no memory left.
    void* malloc( std::size_t size );
    // Block aligned to alignment (a power of two); null on failure or a bad alignment.
    void* memalign( std::size_t alignment, std::size_t size );
    // Frees a block from malloc or memalign; null is ignored.
    void free( void* block );

    const char* name() const { return m_name; }

private:
    char m_name[kMaxNameLength + 1]; // zero-terminated
};

} // namespace framework
