// The whole-file readers in front of the parsers, handed what a path may name: the first input
// byte picks a file of the other bytes on disk or on the RAM disk, a folder, an empty file, a
// sparse file of 8 GiB or a missing name. Each reader must give the bytes of a file it takes and
// refuse everything else without asking for the memory of a huge length: the engine file
// system's Load (shader text, window pictures), the file buffer (images), the game libraries'
// ReadWholeFile (scripts, tables) and the readers behind them, the XML loader and the script
// compiler.

#include "core/file/FileSystem.h"
#include "core/framework/FileBuffer.h"
#include "core/framework/NimbusIoFile.h"
#include "display/TinyXMLDocWrapper.h"
#include "script/gmMachine.h"
#include "script/support/ScriptHost.h"
#include "support/DiskFiles.h"
#include "support/RamDiskFile.h"
#include "support/UnmappedFileSystem.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

enum Kind_e
{
    kDiskFile,
    kRamFile,
    kFolder,
    kEmptyFile,
    kHugeFile,
    kMissing,
    kKinds,
};

// The disk files, made once and removed at exit (or by the next run after a crash).
struct Folder_s
{
    TempFolder root{ "whole_file_readers" };
    std::string disk = root.path + "/file.txt";   // rewritten for every input
    std::string folder = root.path + "/folder";   // a folder
    std::string empty = root.path + "/empty.txt"; // a file of no bytes
    std::string huge = root.path + "/huge.txt";   // a sparse file of 8 GiB

    Folder_s()
    {
        if ( mkdir( folder.c_str(), 0700 ) != 0 )
            __builtin_trap();
        WriteDiskFile( empty, nullptr, 0 );
        WriteSparseFile( huge, off_t( 1 ) << 33 );
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 16 )
        return 0;
    static kel::FileSystem_c& files = UnmappedFileSystem();
    static const Folder_s folder;
    static gmMachine* const machine = new gmMachine();

    const Kind_e kind = Kind_e( data[0] % kKinds );
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    std::string path;
    switch ( kind )
    {
    case kDiskFile:
        WriteDiskFile( folder.disk, bytes, length );
        path = folder.disk;
        break;
    case kRamFile:
        path = "memory:fuzz_whole_file.txt";
        WriteWholeFile( files, path.c_str(), bytes, length );
        break;
    case kFolder:
        path = folder.folder;
        break;
    case kEmptyFile:
        path = folder.empty;
        break;
    case kHugeFile:
        path = folder.huge;
        break;
    default:
        path = folder.root.path + "/missing.txt";
        break;
    }
    const bool file = kind == kDiskFile || kind == kRamFile;
    const bool filled = file && length > 0;

    std::vector<char> whole;
    if ( nimbus_io::ReadWholeFile( path.c_str(), whole ) != ( file || kind == kEmptyFile ) ||
         whole.size() != ( file ? length : 0 ) ||
         ( filled && std::memcmp( whole.data(), bytes, length ) != 0 ) )
        __builtin_trap();

    unsigned char* text = nullptr;
    const kel::s64 loaded = files.Load( path.c_str(), text, true );
    if ( loaded != ( filled ? kel::s64( length ) : 0 ) ||
         ( filled && ( std::memcmp( text, bytes, length ) != 0 || text[length] != 0 ) ) )
        __builtin_trap();
    delete[] text;

    common::FileBuffer buffer;
    buffer.binary();
    if ( ( buffer.load( path ) == 0 ) != filled ||
         ( filled && ( buffer.size() != length || std::memcmp( buffer.data(), bytes, length ) != 0 ) ) )
        __builtin_trap();

    lumo2d::TinyXMLDocWrapper document;
    if ( document.LoadFile( path.c_str() ) && !filled )
        __builtin_trap();

    gmFunctionObject* function = nullptr;
    if ( gmCompile( machine, path.c_str(), false, false, &function ) && !file && kind != kEmptyFile )
        __builtin_trap();
    machine->GetLog().Reset();
    machine->CollectGarbage( true );
    return 0;
}
