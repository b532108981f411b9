#pragma once
// A recording null device for one test, with its call log read as plain strings.

#include "graphics/null/NullDevice.h"

#include <memory>
#include <string>
#include <vector>

using Log_t = std::vector<std::string>;

class RecordingDevice_c
{
public:
    RecordingDevice_c() { m_device->SetRecording( true ); }

    kel::NullDevice_c* operator->() const { return m_device.get(); }

    // The log since the last call.
    Log_t TakeLog() const
    {
        Log_t lines;
        for ( const kel::String_c& line : m_device->GetLog() )
            lines.push_back( line.c_str() );
        m_device->ClearLog();
        return lines;
    }

private:
    std::unique_ptr<kel::NullDevice_c> m_device{ kel::NullDevice_c::Create() };
};

// "Name id" for a log line about object.
template <typename T> std::string Line( const char* name, const T& object )
{
    return std::string( name ) + " " + std::to_string( kel::GetResourceId( object.Get() ) );
}
