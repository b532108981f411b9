#pragma once
// The mouse of a binary input recording, kept in a file of its own beside the recording (the
// recording's name plus ".mouse"), so that the recording holds controller items only. The file
// is big-endian 32-bit words:
//   header, 4 bytes: "MOUS"
//   mouse item, 16 bytes, written whenever the mouse differs from the one last written (the
//   first with the first recorded frame):
//     frame    uint32  the controller frames recorded before it: every recorded controller's
//                      frame counts, idle or not, as every frame played counts on playback;
//                      counts past 2^32 - 1 are written as 2^32 - 1
//     buttons  uint32  bit 0 left, bit 1 middle, bit 2 right; the other bits zero
//     x, y     int32   window pixels
// When playback plays controller frame n (counted from 0), it takes every item whose frame is at
// most n, in file order, so the last of them is the mouse of that frame. A file that is
// missing or lacks the header leaves the mouse live; an item cut short ends the items (the mouse
// taken last stays); played coordinates are kept within -kMouseRange..kMouseRange. Main thread
// only.

#include "core/framework/File.h"

#include <cstdint>
#include <string>

namespace input_recording
{

// Played mouse positions are kept within -kMouseRange..kMouseRange.
constexpr int kMouseRange = 1 << 16;

// The mouse as the scripts and the developer window read it.
struct Mouse_s
{
    int x = 0; // window pixels
    int y = 0;
    bool down[3] = {}; // left, middle, right
    bool operator==( const Mouse_s& ) const = default;
};

class MouseRecording
{
public:
    static constexpr char kSuffix[] = ".mouse";

    MouseRecording() = default;
    MouseRecording( const MouseRecording& ) = delete;
    MouseRecording& operator=( const MouseRecording& ) = delete;

    // Starts a new file beside the recording of that name (a file already there is replaced).
    // False when it does not open, with errno saying why (0 when no reason is known).
    bool startWriting( const char* recordingName );
    // Opens the file beside the recording of that name for playing, when it has the header.
    void startReading( const char* recordingName );
    void close();

    // Writes an item when the mouse differs from the one last written; frame counts the
    // controller frames recorded before this one.
    void record( const Mouse_s& mouse, uint64_t frame );
    // Takes every item up to controller frame frame (counted from 0).
    void play( uint64_t frame );
    // The mouse of the last item taken; null before the first and while nothing is played.
    const Mouse_s* playedMouse() const { return m_hasPlayedMouse ? &m_playedMouse : nullptr; }

private:
    struct Item_s
    {
        uint64_t frame = 0;
        Mouse_s mouse;
    };

    void open( const char* recordingName, const char* mode );
    // The next item of the file being read; false when it has no whole item left.
    bool readItem( Item_s& item );

    framework::File m_file;
    bool m_writing = false;
    Mouse_s m_writtenMouse;
    bool m_hasWrittenMouse = false; // false until the file being written holds an item
    Item_s m_nextItem;              // read ahead
    bool m_hasNextItem = false;
    Mouse_s m_playedMouse;
    bool m_hasPlayedMouse = false;
};

} // namespace input_recording
