#pragma once
// Reference-counting pointer over objects that count their own references. It holds
// one reference while it points at an object, taken and dropped through the free
// functions AddRef( T* ) and Release( T* ) that each counted class provides (found by
// argument-dependent lookup).

namespace kel
{

template <typename T> class IntrusivePtr_c
{
public:
    IntrusivePtr_c() = default;
    IntrusivePtr_c( T* object ) : m_object( object )
    {
        if ( m_object )
            AddRef( m_object );
    }
    IntrusivePtr_c( const IntrusivePtr_c& other ) : IntrusivePtr_c( other.m_object ) {}
    template <typename U> IntrusivePtr_c( const IntrusivePtr_c<U>& other ) : IntrusivePtr_c( other.Get() ) {}
    ~IntrusivePtr_c()
    {
        if ( m_object )
            Release( m_object );
    }

    // The new object gets its reference before the old one loses its own, so assigning
    // an object that only the old one keeps alive is safe.
    IntrusivePtr_c& operator=( T* object )
    {
        if ( object == m_object )
            return *this;
        if ( object )
            AddRef( object );
        T* old = m_object;
        m_object = object;
        if ( old )
            Release( old );
        return *this;
    }
    IntrusivePtr_c& operator=( const IntrusivePtr_c& other ) { return *this = other.m_object; }
    template <typename U> IntrusivePtr_c& operator=( const IntrusivePtr_c<U>& other )
    {
        return *this = other.Get();
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==( const IntrusivePtr_c& other ) const { return m_object == other.m_object; }

private:
    T* m_object = nullptr; // the object this pointer holds a reference to, or null
};

} // namespace kel
