#pragma once
// A fresh folder below /tmp for one test, removed with everything in it when the object goes,
// and whole-file reads and writes for the files a test puts there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScratchFolder_c
{
public:
    ScratchFolder_c()
    {
        char pattern[] = "/tmp/lantern-test-XXXXXX";
        EXPECT_NE( mkdtemp( pattern ), nullptr );
        m_path = pattern;
    }
    ~ScratchFolder_c()
    {
        std::error_code ignored;
        std::filesystem::remove_all( m_path, ignored );
    }
    ScratchFolder_c( const ScratchFolder_c& ) = delete;
    ScratchFolder_c& operator=( const ScratchFolder_c& ) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The path of name inside the folder.
    std::filesystem::path operator/( const std::string& name ) const { return m_path / name; }

private:
    std::filesystem::path m_path; // absolute
};

// The whole file; empty when it cannot be read.
inline std::string ReadWholeFile( const std::filesystem::path& path )
{
    std::ifstream file( path, std::ios::binary );
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Writes bytes as the whole file.
inline void WriteWholeFile( const std::filesystem::path& path, const std::string& bytes )
{
    std::ofstream file( path, std::ios::binary );
    file << bytes;
}
