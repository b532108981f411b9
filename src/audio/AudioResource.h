#pragma once
// Base of the audio objects that voices share with the game thread (buses and effects):
// an atomic reference count (the last Release deletes the object) and a serial number
// unique for the run.

#include <atomic>

namespace kel
{

class AudioResource_c
{
public:
    AudioResource_c();
    AudioResource_c( const AudioResource_c& ) = delete;
    AudioResource_c& operator=( const AudioResource_c& ) = delete;

    virtual void SetName( [[maybe_unused]] const char* name ) {}
    virtual ~AudioResource_c() = default;

    int GetSerial() const { return m_serial; }
    int GetReferenceCount() const { return m_referenceCount.load( std::memory_order_acquire ); }

private:
    friend void AddRef( AudioResource_c* resource );
    friend void Release( AudioResource_c* resource );

    std::atomic<int> m_referenceCount = 0; // holders
    int m_serial;                          // from 1, in creation order
};

void AddRef( AudioResource_c* resource );
void Release( AudioResource_c* resource );

} // namespace kel
