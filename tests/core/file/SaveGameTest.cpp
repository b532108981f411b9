/*
 * Exercises the save game store through real files in a temporary folder: the layout of a save,
 * its scrambling, the result codes for damaged or missing files, and what a failed or killed save
 * leaves behind. Tests save through m_store, then read or alter the file on disk and load it
 * again. A save is a 20-byte header (version, checksum, payload length, packed time, packed date)
 * followed by the scrambled payload, and is written by way of a marked temporary file. The store
 * is created and destroyed through static calls, which tests outside the fixture must pair
 * themselves.
 */
#include "SaveGameTestStore.h"
#include "core/config/ConfigSystem.h"
#include "core/file/FolderServices.h"
#include "core/file/SaveGameApple.h"
#include "core/file/StringStream.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace kel;

namespace
{

// Every field but the microseconds has a different non-zero value, so two fields swapped in
// packing would show.
const Date_s kStamp = { 2013, 5, 17, 14, 9, 37, 0 };

// What a save's temporary file adds to the save's name, before six random letters or digits.
const char kTemporaryMark[] = ".lantern-unfinished.";

class SaveGameTest : public SaveGameStoreTest
{
protected:
    // Whether a save's temporary file is left in the save folder.
    bool TemporaryFileLeft() const
    {
        // Looks only at the top level of the save folder, and matches the mark anywhere in the
        // name, so it also finds leftovers of other saves than m_info's.
        for ( const auto& entry : std::filesystem::directory_iterator( ( m_temp / "saves" ).c_str() ) )
        {
            if ( entry.path().filename().string().find( kTemporaryMark ) != std::string::npos )
                return true;
        }
        return false;
    }

    // Saves payload stamped kStamp and returns the file's bytes.
    Bytes_t SaveAndRead( const Bytes_t& payload )
    {
        // The stamp stays in m_info after this call, so later saves in the same test carry it too.
        m_info.date = kStamp;
        EXPECT_EQ( m_store->Save( m_info, payload.data(), int( payload.size() ) ), kSaveGameOk );
        return ReadBytes( SavePath() );
    }
};

} // namespace

TEST_F( SaveGameTest, WritesHeaderAndScrambledPayloadAndLoadsItBack )
{
    const Bytes_t payload = Payload( 16 );
    const Bytes_t file = SaveAndRead( payload );
    ASSERT_EQ( file.size(), 36u );
    EXPECT_EQ( WordAt( file, 0 ), 2u );
    // The checksum covers the bytes as stored, after scrambling, so a file can be checked without
    // knowing the seed.
    EXPECT_EQ( WordAt( file, 4 ), SaveGame_c::GenerateSaveGameChecksum( file.data() + 20, 16 ) );
    EXPECT_EQ( WordAt( file, 8 ), 16u );
    // The time word holds the day from bit 27, the hour from bit 22, the minute from bit 16 and
    // the second from bit 10. The unsigned factors matter: 17 * 2^27 is 2281701376, more than a
    // signed 32-bit int can hold.
    EXPECT_EQ( WordAt( file, 12 ),
               17u * ( 1u << 27 ) + 14u * ( 1u << 22 ) + 9u * ( 1u << 16 ) + 37u * ( 1u << 10 ) );
    // The month takes the low four bits and the year the bits above: 2013 * 16 + 5 = 32213.
    EXPECT_EQ( WordAt( file, 16 ), 2013u * 16 + 5 );
    EXPECT_NE( Bytes_t( file.begin() + 20, file.end() ), payload ) << "the stored payload is scrambled";

    // A fresh info without the stamp, so the date checked below can only have come from the file's
    // header.
    SavegameInfo_c loaded;
    loaded.SetFileNameAndProfile( "SLOT", "PLAYER" );
    Bytes_t buffer( 16 );
    EXPECT_EQ( m_store->Load( loaded, buffer.data(), 16 ), kSaveGameOk );
    EXPECT_EQ( buffer, payload );
    EXPECT_EQ( loaded.date.minute, 9 );
    EXPECT_EQ( loaded.date.second, 37 );
    EXPECT_EQ( loaded.date.year, 2013 );

    void* block = nullptr;
    int length = -1;
    EXPECT_EQ( m_store->AllocateAndLoad( loaded, &block, &length ), kSaveGameOk );
    ASSERT_EQ( length, 16 );
    EXPECT_EQ( Bytes_t( (unsigned char*)block, (unsigned char*)block + 16 ), payload );
    std::free( block );
    EXPECT_FALSE( TemporaryFileLeft() );
}

TEST_F( SaveGameTest, DamagedFilesGiveTheirResultCodesAndNoScrambledBytes )
{
    // One way to damage a good 36-byte file, with the result each kind of load must give. The two
    // differ for a file that ends after its header: Load reports it as corrupt, AllocateAndLoad as
    // failed.
    struct Case_s
    {
        const char* what;
        std::function<void( Bytes_t& )> damage;
        int load;     // Load with the saved length, 16
        int allocate; // AllocateAndLoad
    };
    const Case_s cases[] = {
        { "intact", []( Bytes_t& ) {}, kSaveGameOk, kSaveGameOk },
        { "payload byte changed", []( Bytes_t& f ) { f[25] ^= 1; }, kSaveGameCorrupt, kSaveGameCorrupt },
        { "version 3", []( Bytes_t& f ) { f[0] = 3; }, kSaveGameCorrupt, kSaveGameCorrupt },
        { "CRC changed", []( Bytes_t& f ) { f[4] ^= 0x80; }, kSaveGameCorrupt, kSaveGameCorrupt },
        { "length says 15", []( Bytes_t& f ) { f[8] = 15; }, kSaveGameCorrupt, kSaveGameCorrupt },
        { "payload cut short", []( Bytes_t& f ) { f.resize( 30 ); }, kSaveGameCorrupt, kSaveGameCorrupt },
        { "header only", []( Bytes_t& f ) { f.resize( 20 ); }, kSaveGameCorrupt, kSaveGameFailed },
        { "shorter than a header", []( Bytes_t& f ) { f.resize( 7 ); }, kSaveGameCorrupt, kSaveGameCorrupt },
        { "empty", []( Bytes_t& f ) { f.clear(); }, kSaveGameCorrupt, kSaveGameCorrupt },
    };
    const Bytes_t saved = SaveAndRead( Payload( 16 ) );
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.what );
        // Each case starts from the good file, so damage does not add up from one case to the
        // next.
        Bytes_t file = saved;
        c.damage( file );
        WriteBytes( SavePath(), file );

        // Filled with 0xEE so that a buffer the load never touched cannot pass for one it cleared.
        Bytes_t buffer( 16, 0xEE );
        const int load = m_store->Load( m_info, buffer.data(), 16 );
        EXPECT_EQ( load, c.load );
        if ( load == kSaveGameCorrupt )
        {
            // A corrupt file must hand over nothing, not even the bytes read before the damage was
            // noticed.
            EXPECT_EQ( buffer, Bytes_t( 16, 0 ) );
        }

        // Starts as a non-null pointer, with a length of -1, to show that a failure resets both.
        // It must never reach free below, which holds because a failure sets it to null and a
        // success replaces it with an allocated block.
        void* block = (void*)&file;
        int length = -1;
        EXPECT_EQ( m_store->AllocateAndLoad( m_info, &block, &length ), c.allocate );
        if ( c.allocate != kSaveGameOk )
        {
            EXPECT_EQ( block, nullptr );
            EXPECT_EQ( length, 0 );
        }
        // Does nothing after a failure, when block is null.
        std::free( block );
    }

    Bytes_t buffer( 16 );
    WriteBytes( SavePath(), saved );
    // The requested length must equal the stored one: asking for 15 of 16 bytes is refused, not
    // cut short.
    EXPECT_EQ( m_store->Load( m_info, buffer.data(), 15 ), kSaveGameCorrupt )
        << "a length the header does not hold";
    unlink( SavePath().c_str() );
    void* block = nullptr;
    int length = 0;
    EXPECT_EQ( m_store->Load( m_info, buffer.data(), 16 ), kSaveGameNotOpened );
    EXPECT_EQ( m_store->AllocateAndLoad( m_info, &block, &length ), kSaveGameNotOpened );
}

TEST_F( SaveGameTest, StreamsSaveAndLoadAndSavesCanBeQueriedAndDeleted )
{
    const Bytes_t payload = Payload( 15, 40 );
    Vector_c<unsigned char> bytes;
    bytes.Append( payload.data(), payload.data() + payload.size() );
    EXPECT_EQ( m_store->Save( m_info, StringStream_c( bytes ) ), kSaveGameOk );
    EXPECT_TRUE( m_store->DoesSaveGameExist( m_info ) );

    StringStream_c loaded;
    // One byte already in the stream tells appending from replacing: 1 + 15 gives the 16 bytes
    // expected below.
    loaded.Write( "x", 1 );
    EXPECT_EQ( m_store->Load( m_info, &loaded ), kSaveGameOk );
    Vector_c<unsigned char> out;
    loaded.Str( out );
    ASSERT_EQ( out.Size(), 16 );
    EXPECT_EQ( out[0], 'x' ) << "the payload is appended";
    EXPECT_EQ( Bytes_t( out.Begin() + 1, out.End() ), payload );

    EXPECT_TRUE( m_store->DeleteSaveGame( m_info ) );
    // Deleting a save that is no longer there reports false.
    EXPECT_FALSE( m_store->DeleteSaveGame( m_info ) );
    EXPECT_FALSE( m_store->DoesSaveGameExist( m_info ) );
}

TEST_F( SaveGameTest, RefusesNamesThatLeaveTheRootFolder )
{
    struct Case_s
    {
        const char* profile;
        const char* file;
    };
    // Profile and file name are each checked on their own. An empty profile is not in the list
    // because it is allowed: its save is named "_SLOT", as other tests here rely on.
    const Case_s cases[] = {
        { "..", "ESCAPE" }, { "a/b", "ESCAPE" }, { "PLAYER", "../ESCAPE" }, { "PLAYER", "x/y" },
        { "PLAYER", "" },   { "PLAYER", "." },   { "PLAYER", ".." },
    };
    const Bytes_t payload = Payload( 4 );
    Bytes_t buffer( 4 );
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( std::string( c.profile ) + " | " + c.file );
        SavegameInfo_c info;
        info.SetFileNameAndProfile( c.file, c.profile );
        EXPECT_EQ( m_store->Save( info, payload.data(), 4 ), kSaveGameFailed );
        EXPECT_EQ( m_store->Load( info, buffer.data(), 4 ), kSaveGameNotOpened );
        EXPECT_FALSE( m_store->DoesSaveGameExist( info ) );
        EXPECT_FALSE( m_store->DeleteSaveGame( info ) );
    }
    // Would lie beside the save folder, one level above the root.
    EXPECT_FALSE( os::DoesFileExist( ( m_temp / "ESCAPE" ).c_str() ) );
    // A refused name must not be shortened to its last part and saved under that either.
    EXPECT_FALSE( os::DoesFileExist( ( m_temp / "saves/PLAYER_ESCAPE" ).c_str() ) );
}

TEST_F( SaveGameTest, RootFolderIsMadeWholeAndWithoutOneNothingIsSaved )
{
    const String_c deep = m_temp / "a/b/c";
    EXPECT_EQ( m_store->SetSaveGameRootFolder( deep ), kSaveGameOk );
    const Bytes_t payload = Payload( 8 );
    EXPECT_EQ( m_store->Save( m_info, payload.data(), 8 ), kSaveGameOk );
    // The 20-byte header and 8 bytes of payload, in a folder whose missing parents a and b had to
    // be made as well.
    EXPECT_EQ( ReadBytes( deep + "/PLAYER_SLOT" ).size(), 28u );

    // A folder that cannot be made, and a relative one, leave the root as it was.
    m_temp.WriteFile( "plain", "not a folder" );
    // "plain" is an ordinary file, so no folder can be made below it.
    EXPECT_EQ( m_store->SetSaveGameRootFolder( m_temp / "plain/saves" ), kSaveGameFailed );
    EXPECT_EQ( m_store->SetSaveGameRootFolder( "savegame" ), kSaveGameFailed );
    // Found only if the root is still the deep folder, where the save was written.
    EXPECT_TRUE( m_store->DoesSaveGameExist( m_info ) );

    // An empty root is accepted and switches saving off, unlike the two failures above, which keep
    // the old root.
    EXPECT_EQ( m_store->SetSaveGameRootFolder( "" ), kSaveGameOk );
    EXPECT_EQ( m_store->Save( m_info, payload.data(), 8 ), kSaveGameFailed );
    EXPECT_FALSE( m_store->DoesSaveGameExist( m_info ) );
    EXPECT_FALSE( os::DoesFileExist( "PLAYER_SLOT" ) ) << "never a relative path";
}

TEST_F( SaveGameTest, FailedSaveLeavesTheOldSaveWhole )
{
    const Bytes_t old = Payload( 16 );
    const Bytes_t oldFile = SaveAndRead( old );

    // The file size limit cuts the write of the new save short.
    rlimit saved;
    ASSERT_EQ( getrlimit( RLIMIT_FSIZE, &saved ), 0 );
    rlimit small = saved;
    // The new save needs 20 + 100 = 120 bytes, so its write stops at byte 30. Only the soft limit
    // is lowered, because an unprivileged process could not raise the hard one again.
    small.rlim_cur = 30;
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error the store can report.
    void ( *oldHandler )( int ) = std::signal( SIGXFSZ, SIG_IGN );
    ASSERT_EQ( setrlimit( RLIMIT_FSIZE, &small ), 0 );
    const Bytes_t bigger = Payload( 100, 7 );
    const int result = m_store->Save( m_info, bigger.data(), 100 );
    // Restored before any check is made, so that the limit cannot cut short what the test
    // framework writes.
    setrlimit( RLIMIT_FSIZE, &saved );
    std::signal( SIGXFSZ, oldHandler );

    EXPECT_EQ( result, kSaveGameFailed );
    EXPECT_EQ( ReadBytes( SavePath() ), oldFile );
    EXPECT_FALSE( TemporaryFileLeft() );

    // A temporary file left by a save that died does not disturb loading or the next save.
    const String_c stale = SavePath() + kTemporaryMark + "000000";
    WriteBytes( stale, Bytes_t( 5, 1 ) );
    Bytes_t buffer( 16 );
    EXPECT_EQ( m_store->Load( m_info, buffer.data(), 16 ), kSaveGameOk );
    EXPECT_EQ( buffer, old );
    EXPECT_EQ( m_store->Save( m_info, bigger.data(), 100 ), kSaveGameOk );
    EXPECT_EQ( ReadBytes( SavePath() ).size(), 120u );
    // Saving leaves foreign leftovers alone; clearing them is done when a store starts, as the
    // next test shows.
    EXPECT_EQ( ReadBytes( stale ), Bytes_t( 5, 1 ) );
}

// A save killed mid-write leaves its temporary file. The store removes such files when it starts,
// a minute after their last write, and nothing else: not one that a live save holds or that was
// written less than a minute ago, not a temporary file of a name the store does not give its
// saves, not a name of another form (whatever it holds: a space, a leading dot, accents, the
// ".tmp." that other programs use), not a link or what it leads to, not a folder or the files in
// it.
TEST_F( SaveGameTest, StartingRemovesTheTemporaryFilesOfKilledSavesAndNothingElse )
{
    namespace fs = std::filesystem;
    const fs::path saves = ( m_temp / "saves" ).c_str();
    const std::string mark = kTemporaryMark;
    const Bytes_t old = Payload( 16 );
    SaveAndRead( old );
    // The child inherits a copy of m_store with the same root folder, and dies in the middle of a
    // save on behalf of the parent.
    const pid_t killed = fork();
    ASSERT_GE( killed, 0 );
    if ( killed == 0 )
    {
        // Passing the size limit raises this signal inside the write, and the handler ends the
        // child there, before the store can tidy up. Status 9 tells this from a save that
        // returned.
        std::signal( SIGXFSZ, []( int ) { _exit( 9 ); } );
        const rlimit small = { 30, 30 };
        setrlimit( RLIMIT_FSIZE, &small );
        const Bytes_t bigger = Payload( 100, 7 );
        m_store->Save( m_info, bigger.data(), 100 );
        // Reached only if the save was not interrupted; the parent then sees 0 and fails. _exit
        // also keeps the child from running the parent's destructors and exit handlers.
        _exit( 0 );
    }
    int status = 0;
    ASSERT_EQ( waitpid( killed, &status, 0 ), killed );
    ASSERT_TRUE( WIFEXITED( status ) && WEXITSTATUS( status ) == 9 ) << "killed inside its write";
    ASSERT_TRUE( TemporaryFileLeft() );

    // Names that must survive. Those with the store's mark each miss one condition: the ending
    // must be exactly six letters or digits (12345 has five, 1234567 seven, 12-456 a hyphen), a
    // save name must come before the mark, and it must have the underscore that joins profile and
    // file, which "notes" lacks. The one ending in young0 has the right form but is too recent.
    const std::vector<std::string> others = { "PLAYER_SLOT.tmp.12345",
                                              "PLAYER_SLOT.tmp.1234567",
                                              "PLAYER_SLOT.tmp.12-456",
                                              "PLAYER_SLOT.tmp_abcdef",
                                              ".tmp.abcdef",
                                              "notes.txt",
                                              "notes.tmp.backup",
                                              "photo.tmp.ABCDEF",
                                              "PLAYER_SLOT.tmp.young0",
                                              "PLAYER_SLOT.tmp.abcdef",
                                              "_SLOT.tmp.000000",
                                              "my_notes.tmp.backup",
                                              "holiday_photo.tmp.ABCDEF",
                                              "my notes_SLOT.tmp.abcdef",
                                              ".hidden_SLOT.tmp.abcdef",
                                              "caf\xC3\xA9_SLOT.tmp.abcdef",
                                              "PLAYER_SLOT" + mark + "12345",
                                              "PLAYER_SLOT" + mark + "1234567",
                                              "PLAYER_SLOT" + mark + "12-456",
                                              mark + "abcdef",
                                              "notes" + mark + "abcdef",
                                              "PLAYER_SLOT" + mark + "young0" };
    for ( const std::string& name : others )
        WriteBytes( ( saves / name ).c_str(), Bytes_t( 5, 1 ) );
    WriteBytes( ( saves / ( "_SLOT" + mark + "000000" ) ).c_str(), Bytes_t( 5, 1 ) ); // another stale one
    // Has the name of a stale temporary file but is a folder, and so is the file inside it named;
    // neither may go.
    const std::string folder = "folder_SLOT" + mark + "abcdef";
    fs::create_directories( saves / folder );
    WriteBytes( ( saves / folder / ( "PLAYER_SLOT" + mark + "abcdef" ) ).c_str(), Bytes_t( 5, 1 ) );
    WriteBytes( m_temp / ( "outside" + mark + "abcdef" ).c_str(), Bytes_t( 5, 1 ) );
    const std::string link = "link_SLOT" + mark + "abcdef";
    // The link's own name fits the pattern while its target lies outside the save folder, so both
    // removing the link and following it would show.
    fs::create_symlink( ( m_temp / ( "outside" + mark + "abcdef" ).c_str() ).c_str(), saves / link );
    const std::string live = "PLAYER_SLOT" + mark + "LiVe00";
    WriteBytes( ( saves / live ).c_str(), Bytes_t( 5, 1 ) );
    // The lock stands for a save still in progress. flock belongs to the open file, not to the
    // process, so it also holds against another open of the file by the store in this same
    // process.
    const int liveWriter = open( ( saves / live ).c_str(), O_RDONLY | O_CLOEXEC );
    ASSERT_EQ( flock( liveWriter, LOCK_EX ), 0 );

    // Every entry last written 70 seconds ago, but the young ones 50 seconds ago.
    const auto writtenAgo = []( const fs::path& path, time_t seconds )
    {
        timespec now{};
        clock_gettime( CLOCK_REALTIME, &now );
        const timespec times[2] = { { now.tv_sec - seconds, 0 }, { now.tv_sec - seconds, 0 } };
        // Dates the link itself and not its target. A failed assertion leaves only this lambda,
        // not the test.
        ASSERT_EQ( utimensat( AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW ), 0 ) << path;
    };
    // Comes after all the writing, which would make the files recent again, and starts at m_temp
    // so that the link's target is old too.
    for ( const auto& entry : fs::recursive_directory_iterator( m_temp.c_str() ) )
        writtenAgo( entry.path(), 70 );
    // Must follow the loop, which has just dated these two at 70 seconds.
    writtenAgo( saves / "PLAYER_SLOT.tmp.young0", 50 );
    writtenAgo( saves / ( "PLAYER_SLOT" + mark + "young0" ), 50 );

    // A new store plays the next start of the program and is given the same folder.
    SaveGame_c::Destroy();
    m_store = SaveGame_c::Create();
    ASSERT_EQ( m_store->SetSaveGameRootFolder( m_temp / "saves" ), kSaveGameOk );
    // Closing gives up the lock, so it has to wait until the store has been started on the folder.
    close( liveWriter );

    std::vector<std::string> left;
    for ( const auto& entry : fs::directory_iterator( saves ) )
        left.push_back( entry.path().filename().string() );
    std::vector<std::string> expected = others;
    // Only two entries may be missing: the killed save's file and the one of "_SLOT" ending in
    // 000000. Both lists are sorted because a folder is listed in no fixed order.
    expected.insert( expected.end(), { "PLAYER_SLOT", folder, link, live } );
    std::sort( left.begin(), left.end() );
    std::sort( expected.begin(), expected.end() );
    EXPECT_EQ( left, expected );
    EXPECT_TRUE( fs::exists( saves / folder / ( "PLAYER_SLOT" + mark + "abcdef" ) ) );
    EXPECT_EQ( ReadBytes( m_temp / ( "outside" + mark + "abcdef" ).c_str() ), Bytes_t( 5, 1 ) );
    Bytes_t buffer( 16 );
    EXPECT_EQ( m_store->Load( m_info, buffer.data(), 16 ), kSaveGameOk );
    EXPECT_EQ( buffer, old );
}

TEST( SaveGameDateTest, PacksUnpacksAndOrdersDates )
{
    PackedDate_s packed;
    packed.SetDate( { 2013, 5, 17, 14, 9, 37, 456789 } );
    EXPECT_EQ( packed.time,
               17u * ( 1u << 27 ) + 14u * ( 1u << 22 ) + 9u * ( 1u << 16 ) + 37u * ( 1u << 10 ) + 456 );
    EXPECT_EQ( packed.date, 2013u * 16 + 5 );
    const Date_s back = packed.GetDate();
    EXPECT_EQ( back.day, 17 );
    EXPECT_EQ( back.hour, 14 );
    EXPECT_EQ( back.microseconds, 456000u );
    EXPECT_EQ( back.month, 5 );

    const Date_s newYear = { 2014, 1, 1, 0, 0, 0, 0 };
    const Date_s lastMinute = { 2013, 12, 31, 23, 59, 0, 0 };
    // Month, day, hour and minute are all smaller in newYear, so this holds only if the year is
    // compared first.
    EXPECT_TRUE( newYear > lastMinute );
    EXPECT_FALSE( lastMinute > newYear );
    EXPECT_FALSE( newYear > newYear );
    // The comparison works on unpacked dates; packed, these two would be equal, as 1 microsecond
    // rounds down to 0 milliseconds.
    const Date_s laterMicro = { 2014, 1, 1, 0, 0, 0, 1 };
    EXPECT_TRUE( laterMicro > newYear );
}

TEST( SaveGameScrambleTest, IsItsOwnInverseAndFollowsTheSeed )
{
    SaveGame_c* store = SaveGame_c::Create();
    const Bytes_t plain = Payload( 300 );
    Bytes_t once = plain;
    // Works in place, and one call serves both ways: the same seed applied a second time below
    // restores the plain bytes.
    store->EncryptDecrypt( once.data(), 300, char( 0x11 ) );
    Bytes_t otherSeed = plain;
    store->EncryptDecrypt( otherSeed.data(), 300, char( 0x12 ) );
    EXPECT_NE( once, plain );
    EXPECT_NE( once, otherSeed );
    store->EncryptDecrypt( once.data(), 300, char( 0x11 ) );
    EXPECT_EQ( once, plain );
    SaveGame_c::Destroy();
}

TEST( SaveGameScrambleTest, SeedComesFromTheSetting )
{
    TempFolder_c temp;
    // Created before the store, so that the store's seed setting can be read and changed here.
    ConfigSystem_c* config = ConfigSystem_c::Create();
    SavegameInfo_c info;
    info.SetFileNameAndProfile( "SLOT", "" );
    const Bytes_t payload = Payload( 32 );

    SaveGame_c* store = SaveGame_c::Create();
    ASSERT_EQ( config->GetVariable( "ScrambleSeed", "SaveGame" )->GetUInt(),
               SaveGame_c::kDefaultScrambleSeed );
    ASSERT_EQ( store->SetSaveGameRootFolder( temp.c_str() ), kSaveGameOk );
    ASSERT_EQ( store->Save( info, payload.data(), 32 ), kSaveGameOk );
    const Bytes_t defaultFile = ReadBytes( temp / "_SLOT" );
    // The first store is destroyed so that the next one is created with the new seed already set.
    SaveGame_c::Destroy();

    config->GetVariable( "ScrambleSeed", "SaveGame" )->SetUInt( 0x3C );
    store = SaveGame_c::Create();
    ASSERT_EQ( store->SetSaveGameRootFolder( temp.c_str() ), kSaveGameOk );
    Bytes_t buffer( 32 );
    EXPECT_EQ( store->Load( info, buffer.data(), 32 ), kSaveGameOk )
        << "the check covers the stored bytes only";
    EXPECT_NE( buffer, payload ) << "but another seed unscrambles them wrongly";
    ASSERT_EQ( store->Save( info, payload.data(), 32 ), kSaveGameOk );
    EXPECT_NE( ReadBytes( temp / "_SLOT" ), defaultFile );
    EXPECT_EQ( store->Load( info, buffer.data(), 32 ), kSaveGameOk );
    EXPECT_EQ( buffer, payload );
    SaveGame_c::Destroy();
    delete config;
}

TEST( SaveGameDirectoryTest, IsBelowTheDocumentsFolder )
{
    TempFolder_c temp;
    const char* oldHome = std::getenv( "HOME" );
    const char* oldDocuments = std::getenv( "XDG_DOCUMENTS_DIR" );
    // Copied at once, because the setenv calls below may invalidate the pointers. After that the
    // pointers serve only to tell whether a variable was set.
    const std::string home = oldHome ? oldHome : "";
    const std::string documents = oldDocuments ? oldDocuments : "";
    SaveGame_c* store = SaveGame_c::Create();

    setenv( "XDG_DOCUMENTS_DIR", ( temp / "Docs" ).c_str(), 1 );
    EXPECT_STREQ( store->GetSaveGameDirectory( "BMLantern" ).c_str(), ( temp / "Docs/BMLantern" ).c_str() );
    // Without this variable the folder falls back to Documents below HOME.
    unsetenv( "XDG_DOCUMENTS_DIR" );
    setenv( "HOME", temp.c_str(), 1 );
    EXPECT_STREQ( store->GetSaveGameDirectory( "BMLantern" ).c_str(),
                  ( temp / "Documents/BMLantern" ).c_str() );
    EXPECT_EQ( store->SetSaveGameRootFolder( store->GetSaveGameDirectory( "BMLantern" ) ), kSaveGameOk );
    // The test makes neither Documents nor BMLantern, so both must have been created by the store.
    EXPECT_TRUE( os::DoesDirectoryExist( ( temp / "Documents/BMLantern" ).c_str() ) );

    if ( oldHome )
        setenv( "HOME", home.c_str(), 1 );
    if ( oldDocuments )
        setenv( "XDG_DOCUMENTS_DIR", documents.c_str(), 1 );
    SaveGame_c::Destroy();
}

TEST_F( SaveGameTest, ThreadedSaveWithoutJobManagerFailsAndEnds )
{
    const Bytes_t payload = Payload( 8 );
    // With no job manager to run it, the save is over when this returns; waiting for the result
    // below must then give the failure and not hang.
    m_store->SaveThreaded( m_info, payload.data(), 8 );
    EXPECT_FALSE( m_store->IsSaveGameOperationInProgress() );
    EXPECT_EQ( m_store->WaitForLoadSaveResult(), kSaveGameFailed );
    EXPECT_EQ( m_store->GetLoadSaveResult().localBuffer, nullptr );
    EXPECT_FALSE( m_store->DoesSaveGameExist( m_info ) );
}

// Two processes save the same slot over and over while this one loads it: every load finds
// one whole save, never an emptied or half-written file.
TEST_F( SaveGameTest, ConcurrentSavesNeverLeaveAPartSave )
{
    // The two differ in both length and content, so a mix of them, or a part of one, equals
    // neither.
    const Bytes_t payloads[2] = { Payload( 3000, 1 ), Payload( 7000, 2 ) };
    ASSERT_EQ( m_store->Save( m_info, payloads[0].data(), 3000 ), kSaveGameOk );
    pid_t writers[2];
    for ( int i = 0; i < 2; ++i )
    {
        writers[i] = fork();
        ASSERT_GE( writers[i], 0 );
        // The child makes no test assertions, whose failures the parent would not see; it stops at
        // its first failed save and reports by exit status.
        if ( writers[i] == 0 )
        {
            bool saved = true;
            for ( int round = 0; round < 200 && saved; ++round )
                saved = m_store->Save( m_info, payloads[i].data(), int( payloads[i].size() ) ) == kSaveGameOk;
            _exit( saved ? 0 : 1 );
        }
    }
    int loads = 0;
    int broken = 0;
    // Keeps loading until both writers have been collected, so loads overlap with saves for as
    // long as there are any.
    for ( int running = 2; running > 0; ++loads )
    {
        void* block = nullptr;
        int length = 0;
        const int result = m_store->AllocateAndLoad( m_info, &block, &length );
        // A failed load leaves a null block and length 0, which makes an empty range here; the
        // result code then counts it as broken.
        const Bytes_t loaded( (unsigned char*)block, (unsigned char*)block + length );
        std::free( block );
        if ( result != kSaveGameOk || ( loaded != payloads[0] && loaded != payloads[1] ) )
            ++broken;
        for ( pid_t& writer : writers )
        {
            int status = 0;
            // WNOHANG returns at once while the writer still runs. A collected writer is set to 0
            // and skipped, since waitpid with 0 would wait for any child of the process group.
            if ( writer > 0 && waitpid( writer, &status, WNOHANG ) == writer )
            {
                EXPECT_TRUE( WIFEXITED( status ) && WEXITSTATUS( status ) == 0 ) << "a save failed";
                writer = 0;
                --running;
            }
        }
    }
    EXPECT_EQ( broken, 0 ) << "of " << loads << " loads";
    // Checked only after both writers have ended, as a save in progress rightly has its temporary
    // file.
    EXPECT_FALSE( TemporaryFileLeft() );
}
