#pragma once
// Weak pointers: a target keeps the list of weak pointers that refer to it and sets each
// to null when it is destroyed. A weak pointer pointed elsewhere, or destroyed, leaves its
// old target's list. Copying a target copies none of its weak pointers.

namespace kel
{

class WeakPtrTarget_c;

class WeakPtrBase_c
{
public:
    WeakPtrBase_c() = default;
    WeakPtrBase_c( const WeakPtrBase_c& other ) { Set( other.m_target ); }
    WeakPtrBase_c& operator=( const WeakPtrBase_c& other );
    ~WeakPtrBase_c() { Set( nullptr ); }

protected:
    // Leaves the old target's list and joins the new one's; null refers to nothing.
    void Set( WeakPtrTarget_c* target );
    WeakPtrTarget_c* GetTarget() const { return m_target; }

private:
    friend class WeakPtrTarget_c;

    WeakPtrTarget_c* m_target = nullptr; // null once the target is gone
    WeakPtrBase_c* m_prev = nullptr;     // neighbours in the target's list
    WeakPtrBase_c* m_next = nullptr;
};

class WeakPtrTarget_c
{
public:
    WeakPtrTarget_c() = default;
    WeakPtrTarget_c( const WeakPtrTarget_c& ) {}
    WeakPtrTarget_c& operator=( const WeakPtrTarget_c& ) { return *this; }
    ~WeakPtrTarget_c();

private:
    friend class WeakPtrBase_c;

    WeakPtrBase_c* m_head = nullptr; // the weak pointers that refer to this target
};

// A weak pointer to a T, which derives from WeakPtrTarget_c.
template <typename T> class WeakPtr_c : public WeakPtrBase_c
{
public:
    WeakPtr_c() = default;
    explicit WeakPtr_c( T* target ) { Set( target ); }

    WeakPtr_c& operator=( T* target )
    {
        Set( target );
        return *this;
    }
    T* Get() const { return static_cast<T*>( GetTarget() ); }
    T* operator->() const { return Get(); }
};

} // namespace kel
