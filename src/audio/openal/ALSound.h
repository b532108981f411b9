#pragma once
// A sound with its OpenAL buffers: one buffer holding the whole sound, or two buffers that a
// voice queues in turn for a streamed sound. Every OpenAL call runs under the OpenAL lock.

#include "audio/Sound.h"
#include "core/container/IntrusivePtr.h"

namespace kel
{

class ALSound_c : public Sound_c
{
public:
    static constexpr const char* kClassName = "ALSound_c";
    static constexpr int kBufferCount = 2;

    s32 GetId() const override { return ms_classId; }
    using Sound_c::Load;
    // The base load, then two buffers for a streamed sound, or one buffer with the whole data
    // uploaded (mono 16-bit for one channel, stereo 16-bit otherwise).
    bool Load( const char* name, bool streaming ) override;
    // Deletes the codec, then each buffer, stopping at the first OpenAL error.
    void ReleaseResources() override;

    // OpenAL buffer name index (0 or 1); 0 when there is none.
    u32 GetBuffer( int index ) const;

    // The device's GetSound: a whole sound is shared by name through the resource system; a
    // streamed sound is loaded anew for each request, so each player has its own decoding
    // position and buffers. looping is then set on the sound. Null when the load fails.
    static IntrusivePtr_c<Sound_c> Acquire( const char* name, bool streamed, bool looping );

    static s32 GetClassId() { return ms_classId; }
    static void SetClassId( s32 classId ) { ms_classId = classId; }

private:
    static inline s32 ms_classId = -1; // from the resource system; -1 until registered

    u32 m_buffers[kBufferCount] = {}; // OpenAL buffer names, 0 when not made
};

} // namespace kel
