#pragma once
// A fresh data folder as the current directory (restored afterwards) with the mount manager
// made, no gzip hook, no override folder and the data-path mapping on: the setting the file
// front ends run in.

#include "core/common/String.h"
#include "core/file/FileSystem.h"
#include "core/file/FolderServices.h"
#include "core/file/TempFolder.h"
#include "core/framework/FileBuffer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>

class DataFolderTest : public ::testing::Test
{
protected:
    DataFolderTest() : m_previous( kel::os::GetCurrentDirectory() )
    {
        kel::FileSystem_c::Create();
        EXPECT_TRUE( kel::os::SetCurrentDirectory( m_folder.c_str() ) );
        common::FileBuffer::DisableAutoGZip();
        common::FileBuffer::SetOverrideFolder( "" );
    }
    ~DataFolderTest() override
    {
        common::FileBuffer::DisableAutoGZip();
        common::FileBuffer::SetOverrideFolder( "" );
        kel::os::SetCurrentDirectory( m_previous.c_str() );
    }

    // Writes bytes as the file at path (relative to the data folder), making its folders.
    void Write( const std::string& path, const std::string& bytes )
    {
        MakeFolders( path );
        std::FILE* file = std::fopen( path.c_str(), "wb" );
        ASSERT_NE( file, nullptr ) << path;
        std::fwrite( bytes.data(), 1, bytes.size(), file );
        std::fclose( file );
    }
    // Makes the file at path length bytes long without writing them: a sparse file, with no disk
    // blocks, that reads as zeros.
    void WriteSparse( const std::string& path, long long length )
    {
        Write( path, "" );
        ASSERT_EQ( truncate( path.c_str(), off_t( length ) ), 0 ) << path;
    }
    // Writes bytes gzip-compressed as the file at path.
    void WriteGzip( const std::string& path, const std::string& bytes )
    {
        MakeFolders( path );
        gzFile file = gzopen( path.c_str(), "wb" );
        ASSERT_NE( file, nullptr ) << path;
        if ( !bytes.empty() )
            gzwrite( file, bytes.data(), unsigned( bytes.size() ) );
        gzclose( file );
    }
    // The whole file at path, or "<missing>".
    std::string Read( const std::string& path )
    {
        std::FILE* file = std::fopen( path.c_str(), "rb" );
        if ( file == nullptr )
            return "<missing>";
        std::string bytes;
        char piece[256];
        for ( std::size_t n; ( n = std::fread( piece, 1, sizeof( piece ), file ) ) > 0; )
            bytes.append( piece, n );
        std::fclose( file );
        return bytes;
    }

private:
    void MakeFolders( const std::string& path )
    {
        const std::size_t slash = path.rfind( '/' );
        if ( slash != std::string::npos )
            kel::os::CreateDirectory( ( m_folder / path.substr( 0, slash ).c_str() ).c_str() );
    }

    TempFolder_c m_folder;
    kel::String_c m_previous;
};
