// packtool: builds the game's pack from data folders.
//   packtool [--plain | --short-entries] [--whole] DATA_DIR... OUT_DIR
// writes OUT_DIR/lantern.pkiosx and OUT_DIR/lantern.pkdosx holding every file below each DATA_DIR
// under its path relative to that DATA_DIR, apart from dot-files and dot-folders; a path found in
// two folders, or a folder given twice, is refused. By default the
// index has 16-byte entries and each file is a zlib stream when that is smaller; --plain
// stores every file as it is, --short-entries writes 12-byte entries (files stored as they
// are) and --whole compresses the data file as one zlib stream. --help prints the usage;
// a wrong use (a folder given twice among them), or data folders holding no file, status 2; a
// file that cannot be read or packed, or an output folder that cannot be made, status 1.

#include "core/file/PackBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using namespace kel;

namespace
{

const char* const kUsage =
    "usage: packtool [--plain | --short-entries] [--whole] DATA_DIR... OUT_DIR\n"
    "Packs every file below the DATA_DIRs (dot-files and dot-folders left out) into\n"
    "OUT_DIR/lantern.pkiosx and OUT_DIR/lantern.pkdosx, each under its path relative to its DATA_DIR.\n"
    "  --plain           store every file as it is (default: zlib where that is smaller)\n"
    "  --short-entries   12-byte index entries, files stored as they are\n"
    "  --whole           compress the data file as one zlib stream\n";

int Usage()
{
    std::fputs( kUsage, stderr );
    return 2;
}

// Every regular file below folder, as paths relative to it with forward slashes, sorted
// so that the same folder always gives the same pack. Dot-files and dot-folders (".gitkeep",
// ".git/") are left out with a warning.
bool ListFiles( const fs::path& folder, std::vector<std::string>& paths )
{
    std::error_code error;
    for ( fs::recursive_directory_iterator entry( folder, error ), end; !error && entry != end;
          entry.increment( error ) )
    {
        const std::string path = entry->path().lexically_relative( folder ).generic_string();
        if ( entry->path().filename().native()[0] == '.' )
        {
            std::fprintf( stderr, "packtool: warning: skipping '%s', whose name starts with a dot\n",
                          path.c_str() );
            entry.disable_recursion_pending();
        }
        else if ( entry->is_regular_file() )
            paths.push_back( path );
    }
    if ( error )
    {
        std::fprintf( stderr, "packtool: cannot list '%s': %s\n", folder.c_str(), error.message().c_str() );
        return false;
    }
    std::sort( paths.begin(), paths.end() );
    return true;
}

// The second naming of a folder that two arguments name (the same folder, however spelt), or null.
const char* FolderGivenTwice( const std::vector<const char*>& folders )
{
    for ( std::size_t i = 1; i < folders.size(); ++i )
        for ( std::size_t j = 0; j < i; ++j )
        {
            std::error_code error;
            if ( fs::equivalent( folders[j], folders[i], error ) )
                return folders[i];
        }
    return nullptr;
}

bool ReadFile( const fs::path& path, std::vector<char>& bytes )
{
    std::ifstream file( path, std::ios::binary );
    bytes.assign( std::istreambuf_iterator<char>( file ), std::istreambuf_iterator<char>() );
    return !file.bad() && file.is_open();
}

} // namespace

int main( int argc, char** argv )
{
    PackForm_s form;
    std::vector<const char*> folders;
    for ( int i = 1; i < argc; ++i )
    {
        if ( std::strcmp( argv[i], "--help" ) == 0 || std::strcmp( argv[i], "-h" ) == 0 )
        {
            std::fputs( kUsage, stdout );
            return 0;
        }
        if ( std::strcmp( argv[i], "--plain" ) == 0 )
            form.entries = kPackEntriesPlain;
        else if ( std::strcmp( argv[i], "--short-entries" ) == 0 )
            form.entries = kPackEntriesShort;
        else if ( std::strcmp( argv[i], "--whole" ) == 0 )
            form.compressWhole = true;
        else if ( argv[i][0] == '-' )
            return Usage();
        else
            folders.push_back( argv[i] );
    }
    if ( folders.size() < 2 )
        return Usage();
    const fs::path outFolder( folders.back() );
    folders.pop_back();
    if ( const char* twice = FolderGivenTwice( folders ) )
    {
        std::fprintf( stderr, "packtool: the data folder '%s' is given twice\n", twice );
        return 2;
    }

    PackBuilder_c builder( form );
    std::size_t fileCount = 0;
    for ( const fs::path dataFolder : folders )
    {
        std::vector<std::string> paths;
        if ( !ListFiles( dataFolder, paths ) )
            return 1;
        for ( const std::string& path : paths )
        {
            std::vector<char> bytes;
            if ( !ReadFile( dataFolder / path, bytes ) || bytes.size() > size_t( INT32_MAX ) )
            {
                std::fprintf( stderr, "packtool: cannot read '%s'\n", ( dataFolder / path ).c_str() );
                return 1;
            }
            if ( bytes.empty() )
                std::fprintf( stderr, "packtool: warning: '%s' is empty; the pack cannot open it\n",
                              path.c_str() );
            if ( !builder.AddFile( path.c_str(), bytes.data(), s32( bytes.size() ) ) )
            {
                std::fprintf( stderr, "packtool: %s\n", builder.GetError().c_str() );
                return 1;
            }
        }
        fileCount += paths.size();
    }
    if ( fileCount == 0 )
    {
        std::fprintf( stderr, "packtool: no files to pack in the data folders\n" );
        return 2;
    }
    std::error_code error;
    fs::create_directories( outFolder, error );
    if ( error )
    {
        std::fprintf( stderr, "packtool: cannot make the output folder '%s': %s\n", outFolder.c_str(),
                      error.message().c_str() );
        return 1;
    }
    if ( !builder.Write( ( outFolder / "lantern" ).c_str() ) )
    {
        std::fprintf( stderr, "packtool: %s\n", builder.GetError().c_str() );
        return 1;
    }
    std::printf( "packtool: %zu files into %s\n", fileCount, outFolder.c_str() );
    return 0;
}
