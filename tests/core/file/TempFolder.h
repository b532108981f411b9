#pragma once
// A scratch folder for one test, with its paths as engine strings.

#include "ScratchFolder.h"
#include "core/common/String.h"

#include <cstdio>
#include <gtest/gtest.h>

class TempFolder_c
{
public:
    // The absolute path of name inside the folder.
    kel::String_c operator/( const char* name ) const { return m_path + "/" + name; }
    const char* c_str() const { return m_path.c_str(); }

    // Writes text as the whole file.
    void WriteFile( const char* name, const char* text ) const
    {
        FILE* file = std::fopen( ( *this / name ).c_str(), "wb" );
        ASSERT_NE( file, nullptr );
        std::fputs( text, file );
        std::fclose( file );
    }

private:
    ScratchFolder_c m_folder;
    kel::String_c m_path = m_folder.Path().c_str();
};
