/*
 * Checks saves kept in a cloud store that is really a folder on disk. The first tests drive the
 * folder store alone: what it reads, writes and refuses, and where its folder setting comes from.
 * The fixture then attaches such a store to the save game store, so that cloud saves become files
 * under m_temp, which the tests read, damage and put back directly.
 */
#include "SaveGameTestStore.h"
#include "core/config/ConfigSystem.h"
#include "core/file/CloudStorage.h"
#include "core/file/FolderCloudStorage.h"
#include "core/file/FolderServices.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace kel;

TEST( FolderCloudStorageTest, WithoutAFolderEveryOperationFails )
{
    FolderCloudStorage_c cloud( "" );
    EXPECT_FALSE( cloud.IsAvailable() );
    char buffer[4] = {};
    EXPECT_FALSE( cloud.WriteFile( "A", "abcd", 4 ) );
    EXPECT_FALSE( cloud.FileExist( "A" ) );
    EXPECT_FALSE( cloud.ReadFile( "A", buffer, 4 ) );
    EXPECT_FALSE( cloud.DeleteFile( "A" ) );
    EXPECT_EQ( cloud.GetFileSize( "A" ), 0 );
    EXPECT_FALSE( cloud.DeleteAllFiles() );
}

TEST( FolderCloudStorageTest, KeepsPlainNamedFilesInItsFolder )
{
    TempFolder_c temp;
    FolderCloudStorage_c cloud( temp / "cloud/box" );
    ASSERT_TRUE( cloud.IsAvailable() );
    EXPECT_TRUE( cloud.WriteFile( "A", "abcd", 4 ) );
    EXPECT_TRUE( cloud.FileExist( "A" ) );
    EXPECT_EQ( cloud.GetFileSize( "A" ), 4 );
    EXPECT_EQ( ReadBytes( temp / "cloud/box/A" ), Bytes_t( { 'a', 'b', 'c', 'd' } ) );

    // The nines make the padding visible: the file holds 4 bytes and 6 are asked for, so the last
    // two must be overwritten with zeros, not left alone.
    char buffer[6] = { 9, 9, 9, 9, 9, 9 };
    EXPECT_TRUE( cloud.ReadFile( "A", buffer, 6 ) );
    EXPECT_EQ( Bytes_t( buffer, buffer + 6 ), Bytes_t( { 'a', 'b', 'c', 'd', 0, 0 } ) )
        << "a short file reads as zeros";
    EXPECT_FALSE( cloud.ReadFile( "B", buffer, 6 ) );

    // A name must be one plain path part, so separators, the two dot names and the empty name are
    // refused.
    for ( const char* name : { "../A", "x/A", "..", ".", "" } )
    {
        SCOPED_TRACE( name );
        EXPECT_FALSE( cloud.WriteFile( name, "abcd", 4 ) );
        EXPECT_FALSE( cloud.FileExist( name ) );
        EXPECT_FALSE( cloud.DeleteFile( name ) );
    }
    // From cloud/box, the name "../A" would have landed here.
    EXPECT_FALSE( os::DoesFileExist( ( temp / "cloud/A" ).c_str() ) );

    // Deleting everything is refused even by an available store, and A must survive it for the
    // next delete to succeed.
    EXPECT_FALSE( cloud.DeleteAllFiles() );
    EXPECT_TRUE( cloud.DeleteFile( "A" ) );
    EXPECT_FALSE( cloud.FileExist( "A" ) );
    EXPECT_FALSE( cloud.DeleteFile( "A" ) );
}

TEST( FolderCloudStorageTest, FolderComesFromTheSetting )
{
    TempFolder_c temp;
    // Runs before the configuration system is created below; without one the result is an
    // unavailable store, not a null pointer.
    std::unique_ptr<FolderCloudStorage_c> none( FolderCloudStorage_c::CreateFromConfig() );
    EXPECT_FALSE( none->IsAvailable() ) << "no configuration system";

    std::unique_ptr<ConfigSystem_c> config( ConfigSystem_c::Create() );
    std::unique_ptr<FolderCloudStorage_c> unset( FolderCloudStorage_c::CreateFromConfig() );
    EXPECT_FALSE( unset->IsAvailable() );
    // Filled in before the next store is created, the one expected to use it. The test does not
    // make the box folder itself.
    config->GetVariable( "CloudFolder", "SaveGame" )->SetString( ( temp / "box" ).c_str() );
    std::unique_ptr<FolderCloudStorage_c> set( FolderCloudStorage_c::CreateFromConfig() );
    ASSERT_TRUE( set->IsAvailable() );
    EXPECT_TRUE( set->WriteFile( "A", "abcd", 4 ) );
    EXPECT_EQ( ReadBytes( temp / "box/A" ).size(), 4u );
}

namespace
{

class SaveGameCloudTest : public SaveGameStoreTest
{
protected:
    void SetUp() override
    {
        SaveGameStoreTest::SetUp();
        m_store->AttachCloudStorage( new FolderCloudStorage_c( CloudFolder() ) );
    }
    String_c CloudFolder() const { return m_temp / "cloud"; }
};

} // namespace

TEST_F( SaveGameCloudTest, CloudCopyIsPlainAndNamedByTheFileName )
{
    const Bytes_t payload = Payload( 16 );
    m_info.date = { 2014, 2, 3, 4, 5, 6, 0 };
    ASSERT_EQ( m_store->SaveToCloud( m_info, payload.data(), 16 ), kSaveGameOk );
    const Bytes_t file = ReadBytes( CloudFolder() + "/SLOT" );
    // 20 bytes of header and 16 of payload.
    ASSERT_EQ( file.size(), 36u );
    EXPECT_EQ( WordAt( file, 0 ), 2u );
    // Taken over the plain payload, because that is what the cloud file stores; a local save has
    // its checksum taken over the scrambled bytes.
    EXPECT_EQ( WordAt( file, 4 ), SaveGame_c::GenerateSaveGameChecksum( payload.data(), 16 ) );
    EXPECT_EQ( WordAt( file, 8 ), 16u );
    EXPECT_EQ( Bytes_t( file.begin() + 20, file.end() ), payload );

    SavegameInfo_c loaded;
    // Another profile still finds the copy, as the cloud file is named SLOT alone. Two profiles
    // that use the same file name therefore share one cloud file.
    loaded.SetFileNameAndProfile( "SLOT", "OTHER" );
    Bytes_t buffer( 16 );
    EXPECT_EQ( m_store->LoadFromCloud( loaded, buffer.data(), 16 ), kSaveGameOk );
    EXPECT_EQ( buffer, payload );
    EXPECT_EQ( loaded.date.year, 2014 );
    EXPECT_EQ( loaded.date.second, 6 );

    Bytes_t damaged = file;
    // Byte 30 is payload byte 10, past the 20-byte header, so only the checksum can tell that the
    // file has changed.
    damaged[30] ^= 4;
    WriteBytes( CloudFolder() + "/SLOT", damaged );
    EXPECT_EQ( m_store->LoadFromCloud( loaded, buffer.data(), 16 ), kSaveGameCorrupt );
    // A refused load clears the buffer, which still held the good payload from the load above.
    EXPECT_EQ( buffer, Bytes_t( 16, 0 ) );

    // The block is sized from the local file, so a local save must exist.
    void* block = nullptr;
    int length = 0;
    EXPECT_EQ( m_store->AllocateAndLoadFromCloud( m_info, &block, &length ), kSaveGameNotOpened );
    ASSERT_EQ( m_store->Save( m_info, payload.data(), 16 ), kSaveGameOk );
    // Puts the undamaged bytes back, since the cloud folder was left with the damaged copy.
    WriteBytes( CloudFolder() + "/SLOT", file );
    EXPECT_EQ( m_store->AllocateAndLoadFromCloud( m_info, &block, &length ), kSaveGameOk );
    ASSERT_EQ( length, 16 );
    EXPECT_EQ( Bytes_t( (unsigned char*)block, (unsigned char*)block + 16 ), payload );
    std::free( block );

    EXPECT_TRUE( m_store->DeleteSaveGame( m_info ) );
    EXPECT_TRUE( os::DoesFileExist( ( CloudFolder() + "/SLOT" ).c_str() ) )
        << "a local delete keeps the cloud copy";
    EXPECT_EQ( m_store->DeleteFromCloud( m_info ), kSaveGameOk );
    EXPECT_EQ( m_store->DeleteFromCloud( m_info ), kSaveGameFailed );
    EXPECT_EQ( m_store->LoadFromCloud( m_info, buffer.data(), 16 ), kSaveGameNotOpened );
    EXPECT_FALSE( m_store->DeleteAllCloudSaveData() );
}

TEST_F( SaveGameCloudTest, WithoutAUsableCloudStoreCloudOperationsFail )
{
    const Bytes_t payload = Payload( 4 );
    Bytes_t buffer( 4 );
    m_store->AttachCloudStorage( new FolderCloudStorage_c( "" ) );
    EXPECT_EQ( m_store->SaveToCloud( m_info, payload.data(), 4 ), kSaveGameFailed );
    EXPECT_EQ( m_store->LoadFromCloud( m_info, buffer.data(), 4 ), kSaveGameNotOpened );
    m_store->AttachCloudStorage( nullptr );
    EXPECT_EQ( m_store->SaveToCloud( m_info, payload.data(), 4 ), kSaveGameFailed );
    EXPECT_EQ( m_store->LoadFromCloud( m_info, buffer.data(), 4 ), kSaveGameNotOpened );
    EXPECT_EQ( m_store->DeleteFromCloud( m_info ), kSaveGameFailed );
    EXPECT_FALSE( m_store->DeleteAllCloudSaveData() );
}
