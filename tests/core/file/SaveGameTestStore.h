#pragma once
// The save-game store over a fresh temporary root, and whole-file helpers for the tests
// that look at the bytes it writes.

#include "TempFolder.h"
#include "core/file/SaveGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

typedef std::vector<unsigned char> Bytes_t;

// The bytes of the file, empty when it is missing.
inline Bytes_t ReadBytes( const kel::String_c& path )
{
    Bytes_t bytes;
    FILE* file = std::fopen( path.c_str(), "rb" );
    if ( !file )
        return bytes;
    int c;
    while ( ( c = std::fgetc( file ) ) != EOF )
        bytes.push_back( (unsigned char)c );
    std::fclose( file );
    return bytes;
}

inline void WriteBytes( const kel::String_c& path, const Bytes_t& bytes )
{
    FILE* file = std::fopen( path.c_str(), "wb" );
    ASSERT_NE( file, nullptr );
    std::fwrite( bytes.data(), 1, bytes.size(), file );
    std::fclose( file );
}

inline kel::u32 WordAt( const Bytes_t& bytes, size_t offset )
{
    return kel::u32( bytes[offset] ) | kel::u32( bytes[offset + 1] ) << 8 |
           kel::u32( bytes[offset + 2] ) << 16 | kel::u32( bytes[offset + 3] ) << 24;
}

// Payload of n bytes 1, 2, 3, ... offset by first.
inline Bytes_t Payload( int n, int first = 1 )
{
    Bytes_t bytes( static_cast<size_t>( n ) );
    for ( int i = 0; i < n; ++i )
        bytes[size_t( i )] = (unsigned char)( first + i );
    return bytes;
}

class SaveGameStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_store = kel::SaveGame_c::Create();
        ASSERT_EQ( m_store->SetSaveGameRootFolder( m_temp / "saves" ), kel::kSaveGameOk );
        m_info.SetFileNameAndProfile( "SLOT", "PLAYER" );
    }
    void TearDown() override { kel::SaveGame_c::Destroy(); }

    kel::String_c SavePath() const { return m_temp / "saves/PLAYER_SLOT"; }

    TempFolder_c m_temp;
    kel::SaveGame_c* m_store = nullptr;
    kel::SavegameInfo_c m_info;
};
