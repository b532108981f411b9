#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include "Core/Common/String.h"
#include "Core/File/FolderServices.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

class TempFolder_c
{
public:
    TempFolder_c()
    {
        char pattern[] = "/tmp/lantern-test-XXXXXX";
        EXPECT_NE( mkdtemp( pattern ), nullptr );
        m_Path = pattern;
    }
    ~TempFolder_c() { kel::os::DeleteFile( m_Path.c_str() ); }

    // The absolute path of name inside the folder.
    kel::String_c operator/( const char* name ) const { return m_Path + "/" + name; }
    const char* c_str() const { return m_Path.c_str(); }

    // Writes text as the whole file.
    void WriteFile( const char* name, const char* text ) const
    {
        FILE* file = std::fopen( ( *this / name ).c_str(), "wb" );
        ASSERT_NE( file, nullptr );
        std::fputs( text, file );
        std::fclose( file );
    }

private:
    kel::String_c m_Path;
};
