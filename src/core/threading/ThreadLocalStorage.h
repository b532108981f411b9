#pragma once
// One platform thread-local key holding a pointer or an int: each thread sees its own
// value, null or 0 until it sets one. Destroying the object deletes the key.
// Without a key (creation failed) every thread reads null or 0 and Set does nothing.

#include "core/common/Platform.h"

#include <cstdint>
#include <type_traits>

namespace kel
{

template <typename T> class ThreadLocalStorage_c
{
    static_assert( std::is_pointer_v<T> || std::is_integral_v<T>, "a pointer or an integer" );

public:
    ThreadLocalStorage_c() { m_valid = Platform_c::CreateTlsKey( &m_key ); }
    ~ThreadLocalStorage_c()
    {
        if ( m_valid )
            Platform_c::DeleteTlsKey( m_key );
    }
    ThreadLocalStorage_c( const ThreadLocalStorage_c& ) = delete;
    ThreadLocalStorage_c& operator=( const ThreadLocalStorage_c& ) = delete;

    T Get() const
    {
        void* value = m_valid ? Platform_c::GetTlsValue( m_key ) : nullptr;
        if constexpr ( std::is_pointer_v<T> )
            return static_cast<T>( value );
        else
            return static_cast<T>( reinterpret_cast<intptr_t>( value ) );
    }
    void Set( T value )
    {
        if ( !m_valid )
            return;
        if constexpr ( std::is_pointer_v<T> )
            Platform_c::SetTlsValue( m_key, const_cast<void*>( static_cast<const void*>( value ) ) );
        else
            Platform_c::SetTlsValue( m_key, reinterpret_cast<void*>( static_cast<intptr_t>( value ) ) );
    }

private:
    Platform_c::TlsKey_t m_key{}; // meaningful only when m_valid
    bool m_valid = false;         // the key was created
};

} // namespace kel
