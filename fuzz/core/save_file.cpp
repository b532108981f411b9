// Loading a save file and a cloud copy made of outside bytes, by every load of the
// save-game store. Each load must give one of its result codes, hand out a block only on
// success, and leave a caller's buffer zero when the copy is corrupt.

#include "core/common/String.h"
#include "core/file/FolderCloudStorage.h"
#include "core/file/FolderServices.h"
#include "core/file/SaveGame.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace kel;

namespace
{

struct Store_s
{
    Store_s()
    {
        char pattern[] = "/tmp/lantern-fuzz-save-XXXXXX";
        if ( !mkdtemp( pattern ) )
            std::abort();
        folder = pattern;
        store = SaveGame_c::Create();
        if ( store->SetSaveGameRootFolder( folder ) != kSaveGameOk )
            std::abort();
        store->AttachCloudStorage( new FolderCloudStorage_c( folder + "/cloud" ) );
        info.SetFileNameAndProfile( "SLOT", "FUZZ" );
    }
    ~Store_s()
    {
        SaveGame_c::Destroy();
        os::DeleteFile( folder.c_str() );
    }

    String_c folder;
    SaveGame_c* store;
    SavegameInfo_c info;
};

// A new file each time: the system flushes a file that is emptied and rewritten at close.
void WriteWhole( const String_c& path, const uint8_t* data, size_t size )
{
    unlink( path.c_str() );
    FILE* file = std::fopen( path.c_str(), "wb" );
    if ( !file )
        std::abort();
    std::fwrite( data, 1, size, file );
    std::fclose( file );
}

void Check( bool condition )
{
    if ( !condition )
        __builtin_trap();
}

bool IsResultCode( int code )
{
    return code == kSaveGameOk || code == kSaveGameNotOpened || code == kSaveGameCorrupt ||
           code == kSaveGameFailed;
}

// After a load into a buffer: a result code, and a zero buffer when corrupt.
void CheckLoad( int result, const std::vector<uint8_t>& buffer )
{
    Check( IsResultCode( result ) );
    if ( result == kSaveGameCorrupt )
    {
        for ( uint8_t byte : buffer )
            Check( byte == 0 );
    }
}

void CheckAllocatingLoad( int result, void* block, int length )
{
    Check( IsResultCode( result ) );
    Check( ( result == kSaveGameOk ) == ( block != nullptr ) );
    Check( result == kSaveGameOk || length == 0 );
    std::free( block );
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    static Store_s s;
    if ( size > 1 << 16 )
        return 0;
    WriteWhole( s.folder + "/FUZZ_SLOT", data, size );
    WriteWhole( s.folder + "/cloud/SLOT", data, size );
    // The length a caller expects: the file's own payload length, or a fixed one.
    const int length = size >= 20 ? int( size - 20 ) : 16;

    std::vector<uint8_t> buffer( size_t( length ), 0xEE );
    CheckLoad( s.store->Load( s.info, buffer.data(), length ), buffer );
    buffer.assign( size_t( length ), 0xEE );
    CheckLoad( s.store->LoadFromCloud( s.info, buffer.data(), length ), buffer );

    void* block = nullptr;
    int blockLength = -1;
    int result = s.store->AllocateAndLoad( s.info, &block, &blockLength );
    CheckAllocatingLoad( result, block, blockLength );
    blockLength = -1;
    result = s.store->AllocateAndLoadFromCloud( s.info, &block, &blockLength );
    CheckAllocatingLoad( result, block, blockLength );
    return 0;
}
