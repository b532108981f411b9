#pragma once
// Mixin base that counts the live instances of T: constructors (copies included) raise the
// count and the destructor lowers it. Counted classes live on the main thread.

namespace common
{

template <class T> class ObjectCounter
{
public:
    static int live_count() { return s_liveCount; }

protected:
    ObjectCounter() { ++s_liveCount; }
    ObjectCounter( const ObjectCounter& ) { ++s_liveCount; }
    ObjectCounter& operator=( const ObjectCounter& ) = default;
    ~ObjectCounter() { --s_liveCount; }

private:
    static inline int s_liveCount = 0;
};

} // namespace common
