/*
 * Prints controller frames as text but only counts idle ones; the count is printed just before the
 * next frame that is written out in full.
 */
#include "input/InputRecordingText.h"

#include "core/file/RegularFile.h"
#include "core/framework/DataPath.h"

#include <cstdint>

namespace input_recording
{

TextRecording::~TextRecording()
{
    if ( m_file != nullptr )
        std::fclose( m_file );
}

void TextRecording::record( const Frame_s& frame )
{
    if ( !m_opened )
    {
        // Set before the attempt, so a failed open is not tried again.
        m_opened = true;
        m_file = kel::OpenRegularCFile( framework::MakeDataPath( m_path ).c_str(), "w" );
    }
    if ( m_file == nullptr )
        return;
    // At 65535 a further idle frame takes the other branch: the run is printed, then the frame
    // itself in full.
    if ( m_idle < kMaxIdleRun && IsIdle( frame ) )
    {
        ++m_idle;
    }
    else
    {
        if ( m_idle > 0 )
            printIdleRun();
        std::fprintf( m_file, "%d, %f, %f, ", int( ButtonsWord( frame ) ), double( frame.axis[0] ),
                      double( frame.axis[1] ) );
        if ( ++m_framesOnLine == kFramesPerLine )
        {
            std::fputc( '\n', m_file );
            m_framesOnLine = 0;
        }
    }
    std::fflush( m_file );
}

void TextRecording::printIdleRun()
{
    // The shift is unsigned because runs from 32768 up reach the sign bit: 3 prints 196608, 40000
    // prints -1673527296.
    std::fprintf( m_file, "%d, 0, 0, ", int32_t( uint32_t( m_idle ) << 16 ) );
    m_idle = 0;
}

TextRecording& GetTextRecording()
{
    static TextRecording recording( "/apphome/keyrecord.txt" );
    return recording;
}

} // namespace input_recording
