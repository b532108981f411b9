#pragma once
// Binary input recordings: what the controllers do, frame by frame, as big-endian 32-bit words in
// one file ("keyrecord.bin" unless renamed). Each recorded controller frame is a 16-byte frame
// item (buttons word, axis 0, axis 1, pressures word) or is folded into a 4-byte idle item
// (N << 16: N frames with nothing happening); the idle count is shared by all controllers
// recorded, so a recording plays back only with the controllers in the order they were recorded.
// The file holds these two items only: the mouse travels in a file of its own beside it
// (InputRecordingMouse.h), recorded and played with the controller frames. The one file serves
// both directions and is reopened when the direction changes. Main thread only.

#include "core/framework/File.h"
#include "core/support/ByteArray.h"
#include "input/InputRecordingMouse.h"

#include <cstddef>
#include <cstdint>

namespace input_recording
{

// Actions of a controller frame.
constexpr int kActionCount = 42;
// The actions whose pressures travel, in the order of the pressures word's bytes (low first).
constexpr int kPressureActions[4] = { 8, 10, 9, 11 };
// The longest idle run one idle item holds.
constexpr int kMaxIdleRun = 65535;
// Bytes one controller frame can add to a recording: an idle item and a frame item.
constexpr std::size_t kMaxFrameBytes = 20;

// One controller frame as a recording carries it.
struct Frame_s
{
    bool down[kActionCount] = {};
    uint8_t pressure[kActionCount] = {}; // only those of kPressureActions travel
    float axis[2] = {};                  // left up-down, left left-right
};

// Bit k (k = 0..9) for action k or action k + 32 down; bits 10..15 for actions 10..15.
uint32_t ButtonsWord( const Frame_s& frame );
// The reverse: bit k sets actions k and k + 32, bits 10..15 actions 10..15; all others up.
void SetDownFromButtonsWord( uint32_t word, Frame_s& frame );
// Pressures of actions 8, 10, 9 and 11 in bytes 0 to 3.
uint32_t PressuresWord( const Frame_s& frame );
// A frame with no action down and both axes 0.0 (pressures aside).
bool IsIdle( const Frame_s& frame );

class Recording
{
public:
    static constexpr std::size_t kNameCapacity = 1024;

    Recording();
    Recording( const Recording& ) = delete;
    Recording& operator=( const Recording& ) = delete;

    // Closes the files, then takes at most kNameCapacity - 1 characters of name. False for a
    // longer name: cut short it would name another file, so the recording opens no file until
    // the next name. A file that does not open is said again for the new name.
    bool setName( const char* name );
    const char* name() const { return m_name; }

    // Records the frames of count controllers, in order, with one write and a flush, and the mouse
    // into the mouse file when it changed. The files are opened for writing (new files, idle and
    // frame counts 0) unless they already are; a mouse file that does not open is said in one
    // line, and the frames are recorded without it. A recording file that does not open is said
    // in one line, the first time for its name; the next call tries it again.
    void record( const Mouse_s& mouse, const Frame_s* frames, int count );

    // The next recorded frame of one controller, and the mouse recorded with it. The files are
    // opened for reading from their start unless they already are. False once the recording is
    // used up (also for a file that cannot be opened or holds no complete item); the files are
    // then closed, so the next call starts the playback again. A file that cannot be opened is
    // said in one line, the first time for its name. Axes are finite and within -1..1.
    bool play( Frame_s& frame );
    // The mouse of the frame played last; null without a mouse file, before its first item and
    // once the playback ends.
    const Mouse_s* playedMouse() const { return m_mouse.playedMouse(); }

private:
    enum Mode_e
    {
        kClosed,
        kWriting,
        kReading,
    };

    void close();
    bool openFor( Mode_e mode );
    // Appends the items of one controller frame to out at offset; the new offset.
    std::size_t encode( const Frame_s& frame, common::ByteArray& out, std::size_t offset );
    // Writes the pending idle run, if any.
    std::size_t flushIdle( common::ByteArray& out, std::size_t offset );
    // The next word of the file being read; false when fewer than four bytes are left.
    bool readWord( uint32_t& word );
    bool playItem( Frame_s& frame );

    char m_name[kNameCapacity];
    bool m_nameFits = true; // the whole name is in m_name
    // The line for a file of this name that did not open was printed, for writing or reading.
    bool m_writeFailureSaid = false;
    bool m_readFailureSaid = false;
    framework::File m_file;
    Mode_e m_mode = kClosed;
    int m_idleToWrite = 0;         // idle frames recorded but not yet written
    uint64_t m_framesRecorded = 0; // controller frames recorded into the file being written

    unsigned char m_buffer[20]; // bytes read ahead from the file
    std::size_t m_bufferFill = 0;
    std::size_t m_bufferPos = 0;
    int m_idleToPlay = 0;        // idle frames of the current idle item still to play
    uint32_t m_nextWord = 0;     // the next item's first word, read ahead
    bool m_hasNextWord = false;  // false once the file has no further item
    uint64_t m_framesPlayed = 0; // controller frames played from the file being read
    MouseRecording m_mouse;
};

// The recording the script controllers use.
Recording& GetRecording();

} // namespace input_recording
