#pragma once
// A script machine with the standard libraries and the type "BinaryStreamer" registered, in a
// fresh data folder; helpers to run script text and to see a streamer's bytes as hex.

#include "core/framework/FileFixture.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"
#include "script/support/BinaryStreamerBinding.h"

#include <cstdio>
#include <string>

class StreamerScriptTest : public DataFolderTest, public ScriptRunner
{
protected:
    StreamerScriptTest()
    {
        gmBindStandardLibraries( &m_machine );
        gm_binary_stream_init( m_machine );
        Write( "data-win32/.keep", "" ); // the folder that plain file names map to
    }

    // The streamer held by the global.
    nimbus_misc::BinaryStreamer* Streamer( const char* name )
    {
        return static_cast<nimbus_misc::BinaryStreamer*>(
            Global( name ).GetUserSafe( StrongWrapper<nimbus_misc::BinaryStreamer>::s_type_id ) );
    }

    // Bytes as two-digit upper-case hex, separated by spaces.
    static std::string Hex( const unsigned char* bytes, int count )
    {
        std::string hex;
        char digits[4];
        for ( int index = 0; index < count; ++index )
        {
            std::snprintf( digits, sizeof( digits ), index == 0 ? "%02X" : " %02X", bytes[index] );
            hex += digits;
        }
        return hex;
    }
    static std::string Hex( const std::string& bytes )
    {
        return Hex( reinterpret_cast<const unsigned char*>( bytes.data() ), int( bytes.size() ) );
    }
    // The whole contents of a memory streamer (the read position is not used).
    static std::string Hex( nimbus_misc::BinaryStreamer& streamer )
    {
        unsigned char* bytes = streamer.lockBuffer();
        std::string hex = Hex( bytes, streamer.byteSize() );
        streamer.unlockBuffer( bytes );
        return hex;
    }
};
