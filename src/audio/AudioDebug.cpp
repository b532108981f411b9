// The device's debug overlay: one line per voice while "Audio/ShowVoices" is on.

#include "audio/AudioDevice.h"
#include "audio/Sound.h"
#include "audio/Voice.h"
#include "core/common/String.h"
#include "core/config/ConfigVariable.h"
#include "graphics/Colour.h"
#include "graphics/util/Font.h"
#include "graphics/util/FontSystem.h"

namespace kel
{

// The names are indexed by status value, so their order must match the voice status values; a
// value outside 0 to 7 gives an empty string.
const char* AudioDevice_c::GetStatusName( int status )
{
    static const char* const kNames[] = { "Available", "Allocated", "Playing",   "Stopped",
                                          "Paused",    "Finished",  "PendingCB", "Stolen" };
    return status >= 0 && status < 8 ? kNames[status] : "";
}

// An index without a voice gives an empty line. The local sound pointer holds a reference while
// the file name is being formatted.
String_c AudioDevice_c::GetDebugLine( int index ) const
{
    String_c line;
    const Voice_c* voice = GetVoice( index );
    if ( !voice )
        return line;
    const char* status = GetStatusName( voice->GetStatus() );
    const IntrusivePtr_c<Sound_c> sound = voice->GetSound();
    if ( sound )
        line.format( "[%.2d] %s - %s", index, status, sound->GetFileName().c_str() );
    else
        line.format( "[%.2d] %s", index, status );
    return line;
}

void AudioDevice_c::RenderDebug() const
{
    const FontSystem_c* fonts = FontSystem_c::Get();
    if ( !m_showVoices || !m_showVoices->GetBool() || !fonts || !m_debugFont )
        return;
    const u32 colour = Colour_c( 1.0f, 1.0f, 0.2f, 1.0f );
    // Lines overlap by one pixel of glyph height: at height 12 the step is 11, and voice 3 is
    // drawn at y = 43.
    const int step = m_debugFont->GetGlyphHeight() - 1;
    // Passing the line through "%s" keeps a percent sign in a file name from being read as a
    // format.
    for ( int i = 0; i < kVoiceCount; ++i )
        fonts->Draw( 10, 10 + i * step, colour, m_debugFont.Get(), kFontAlignLeft, "%s", GetDebugLine( i ).c_str() );
}

} // namespace kel
