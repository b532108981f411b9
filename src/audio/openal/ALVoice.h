#pragma once
// A voice on OpenAL: one source. Whole sounds play from the sound's one buffer; streamed sounds
// play through the sound's two buffers, queued in turn and refilled as OpenAL reports them
// played. A panned voice sits at the reference distance around the listener, otherwise at its
// own position. The auxiliary voice plays submitted 16-bit mono packets at 11025 Hz through
// four buffers of its own. Every OpenAL call runs under the OpenAL lock with its error checked;
// an error ends the operation, and a voice whose source could not be made ignores every command.

#include "audio/Voice.h"

#include <AL/al.h>

#include <deque>

namespace kel
{

class ALSound_c;

// One submitted packet: size bytes of PCM in a block from the C heap, owned.
struct ALVoicePacket_t
{
    int size;
    void* data;
};

class ALVoice_c : public Voice_c
{
public:
    static constexpr int kAuxiliaryBufferCount = 4;
    static constexpr ALsizei kAuxiliarySampleRate = 11025;

    explicit ALVoice_c( int index );
    ~ALVoice_c() override;

    void CmdStart() override;
    void CmdKeyOff() override {}
    void CmdStop() override;
    void CmdPause() override;
    void CmdResume() override;
    void CmdBind( Sound_c* sound, bool deferStart, float volume, float pan, float speed,
                  float auxiliaryVolume ) override;
    void CmdBindAuxillary( int format, int a, int b ) override;
    void CmdSubmitBuffer( const void* data, int size ) override;
    void CmdSetFilterEnabled( int, bool ) override {}
    void CmdSetVolume( float volume ) override;
    void CmdSetAuxillaryVolume( float volume ) override;
    void CmdSetSpeed( float speed ) override;
    bool IsHardwareVoiceActive() override;
    void Reset() override;
    bool ReadStream() override;
    void UpdateAuxillary() override;
    bool StreamNeedsUpdate() override;
    void UpdatePosition() override;

    ALuint GetSource() const { return m_source; }
    size_t GetPacketCount() const { return m_packets.size(); }

private:
    // Queues one initial stream buffer.
    void PreBufferUpStream();
    // The bound sound as an OpenAL sound; null when none.
    ALSound_c* BoundSound() const;
    // Uploads streaming buffer index of the sound into buffer; false on error.
    bool UploadStreamBuffer( const ALSound_c& sound, ALuint buffer, int index, int bytes );

    ALuint m_auxiliaryBuffers[kAuxiliaryBufferCount] = {};
    ALuint m_source = 0;              // 0 when it could not be made
    int m_nextAuxiliaryBuffer = 0;    // 0..3
    std::deque<ALVoicePacket_t> m_packets;
};

} // namespace kel
