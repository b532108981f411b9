#pragma once
// A recording null device for the render layer's tests, with its call log as plain strings.

#include "graphics/null/NullDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

using Log_t = std::vector<std::string>;

class NullDeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override { m_device->SetRecording( true ); }

    // The log since the last call.
    Log_t TakeLog()
    {
        Log_t lines;
        for ( const kel::String_c& line : m_device->GetLog() )
            lines.push_back( line.c_str() );
        m_device->ClearLog();
        return lines;
    }

    // Lines of the log since the last TakeLog that start with prefix; the log is kept.
    int CountCalls( std::string_view prefix ) const
    {
        int count = 0;
        for ( const kel::String_c& line : m_device->GetLog() )
            count += std::string_view( line.c_str() ).starts_with( prefix ) ? 1 : 0;
        return count;
    }

    std::unique_ptr<kel::NullDevice_c> m_device{ kel::NullDevice_c::Create() };
};
