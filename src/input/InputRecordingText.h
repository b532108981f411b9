#pragma once
// The text form of input recordings, for reading by people (nothing reads it back): each
// recorded controller frame as "buttons, axis 0, axis 1, " with twelve frames to a line, and
// runs of idle frames (no action down, both axes 0.0) as "N * 65536, 0, 0, ", which do not count
// towards the twelve. The file is created at the first frame and flushed after every frame.
// Main thread only.

#include "input/InputRecording.h"

#include <cstdio>
#include <string>

namespace input_recording
{

class TextRecording
{
public:
    static constexpr int kFramesPerLine = 12;

    // path is a data path, mapped when the file is created.
    explicit TextRecording( std::string path ) : m_path( std::move( path ) ) {}
    TextRecording( const TextRecording& ) = delete;
    TextRecording& operator=( const TextRecording& ) = delete;
    ~TextRecording();

    // Writes one frame; nothing when the file cannot be created.
    void record( const Frame_s& frame );

private:
    void printIdleRun();

    std::string m_path;
    std::FILE* m_file = nullptr;
    bool m_opened = false; // creating the file was tried
    int m_framesOnLine = 0;
    int m_idle = 0; // idle frames not yet printed
};

// The text form of the script controllers, "/apphome/keyrecord.txt", open for the whole run.
TextRecording& GetTextRecording();

} // namespace input_recording
