// Index: [SECTION] Store, [SECTION] Local files, [SECTION] Cloud copies,
// [SECTION] Threaded operations, [SECTION] Header and scrambling.

#include "core/file/SaveGame.h"

#include "core/config/ConfigSystem.h"
#include "core/container/Vector.h"
#include "core/file/AtomicFile.h"
#include "core/file/CloudStorage.h"
#include "core/file/FileSystem.h"
#include "core/file/SaveGameApple.h"
#include "core/file/StringStream.h"
#include "core/file/WholeFileLimit.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <zlib.h>

namespace kel
{

SaveGame_c* SaveGame_c::ms_Instance = nullptr;

namespace
{

// The scrambling key steps as key * kKeyMultiplier + kKeyIncrement (mod 256); an odd
// increment and a multiplier of 1 mod 4 run it through all 256 values.
constexpr u8 kKeyMultiplier = 0x6D;
constexpr u8 kKeyIncrement = 0x3B;

constexpr Platform_c::KEL_Thread_Priority kJobPriority = Platform_c::KEL_THREAD_PRIORITY_NORMAL;

// Reads exactly n bytes; false when the stream delivers fewer.
bool ReadExactly( Stream_c& stream, void* dst, int n )
{
    unsigned char* bytes = static_cast<unsigned char*>( dst );
    while ( n > 0 )
    {
        // A stream may deliver fewer bytes than asked, so the loop goes on from where the last
        // read ended; a count of 0 or less ends it as a failure.
        const int count = stream.Read( bytes, n );
        if ( count <= 0 )
            return false;
        bytes += count;
        n -= count;
    }
    return true;
}

// Whether buffer can take length bytes.
bool IsValidBuffer( const void* buffer, int length )
{
    // The upper bound keeps length + kHeaderSize within int, which the cloud calls are given. A
    // null buffer is accepted only with length 0.
    return length >= 0 && length <= INT_MAX - SaveGame_c::kHeaderSize && ( length == 0 || buffer );
}

void ClearBuffer( void* buffer, int length )
{
    // At length 0 the buffer may be null, which memset must not be given.
    if ( length > 0 )
        std::memset( buffer, 0, size_t( length ) );
}

// Whether name is one that MakeFullFileName gives a save in the root folder: a profile, empty
// or plain, and a plain file name joined by "_".
bool IsSaveFileName( std::string_view name )
{
    // The name alone does not show which "_" joins the two parts, so each is tried in turn:
    // "a_b_c" is tested as "a" with "b_c", then as "a_b" with "c".
    for ( size_t split = name.find( '_' ); split != std::string_view::npos;
          split = name.find( '_', split + 1 ) )
    {
        const std::string profile( name.substr( 0, split ) );
        const std::string fileName( name.substr( split + 1 ) );
        if ( ( profile.empty() || IsPlainFileName( profile.c_str() ) ) &&
             IsPlainFileName( fileName.c_str() ) )
            return true;
    }
    return false;
}

} // namespace

// [SECTION] Store

SaveGame_c::SaveGame_c() : m_files( FileSystem_c::Create() )
{
}

SaveGame_c::~SaveGame_c()
{
    // The wait comes before the lock because the job takes m_lock itself; waiting with the lock
    // held would deadlock.
    m_jobTag.WaitForCompletion();
    ScopedLock_c lock( m_lock );
    m_result.Reset();
    delete m_cloud;
}

SaveGame_c* SaveGame_c::Create()
{
    if ( ms_Instance )
        return ms_Instance;
    ms_Instance = new SaveGameApple_c();
    if ( ConfigSystem_c* config = ConfigSystem_c::Get() )
    {
        // The low 8 bits seed the scrambler.
        ConfigVariable_c* seed =
            config->AddUIntVariable( "ScrambleSeed", "SaveGame", kDefaultScrambleSeed, false, false );
        // A save must be read with the seed it was written with. The checksum covers the scrambled
        // bytes, so it does not tell a different seed apart.
        if ( seed )
            ms_Instance->m_scrambleSeed = u8( seed->GetUInt() );
    }
    return ms_Instance;
}

SaveGame_c* SaveGame_c::Get()
{
    return ms_Instance;
}

void SaveGame_c::Destroy()
{
    if ( !ms_Instance )
        return;
    // The wait in ~SaveGame_c would come too late for the derived object, whose own part is
    // destroyed before the base destructor runs. The job therefore has to end before the delete
    // starts.
    ms_Instance->m_jobTag.WaitForCompletion();
    delete ms_Instance;
    ms_Instance = nullptr;
}

int SaveGame_c::SetSaveGameRootFolder( const String_c& folder )
{
    ScopedLock_c lock( m_lock );
    // With no root folder MakeFullFileName refuses every name, so local saves neither open nor
    // exist.
    if ( folder.empty() )
    {
        m_rootFolder.clear();
        return kSaveGameOk;
    }
    // Only an absolute path is taken, and a refusal leaves the previous root folder in force.
    if ( folder[0] != '/' || !m_files->CreateDirectoryTree( folder.c_str() ) )
        return kSaveGameFailed;
    m_rootFolder = folder;
    // MakeFullFileName appends the name directly, so the root must end in "/".
    if ( folder[folder.length() - 1] != '/' )
        m_rootFolder += '/';
    os::RemoveStaleTemporaryFiles( m_rootFolder.c_str(), IsSaveFileName );
    return kSaveGameOk;
}

void SaveGame_c::AttachCloudStorage( CloudStorage_c* cloud )
{
    ScopedLock_c lock( m_lock );
    // The store owns the attached object and deletes the one it replaces. Attaching the same
    // pointer again must not delete it, and null detaches the cloud.
    if ( cloud != m_cloud )
        delete m_cloud;
    m_cloud = cloud;
}

bool SaveGame_c::HasCloudStorage()
{
    ScopedLock_c lock( m_lock );
    return m_cloud != nullptr;
}

bool SaveGame_c::MakeFullFileName( const SavegameInfo_c& info, String_c& path ) const
{
    path.clear();
    const bool safeProfile = info.profile.empty() || IsPlainFileName( info.profile.c_str() );
    if ( m_rootFolder.empty() || !safeProfile || !IsPlainFileName( info.fileName.c_str() ) )
        return false;
    // Root "/saves/", profile "p1" and file "slot" give "/saves/p1_slot"; an empty profile gives
    // "/saves/_slot".
    path = m_rootFolder + info.profile + "_" + info.fileName;
    return true;
}

// [SECTION] Local files

int SaveGame_c::Save( SavegameInfo_c& info, const StringStream_c& stream )
{
    Vector_c<unsigned char> bytes;
    stream.Str( bytes );
    return Save( info, bytes.Begin(), bytes.Size() );
}

// Opens the save and works out the payload's length from the file's length alone; the header is
// not read here. The stream is left at the start, where ReadPayload expects it.
int SaveGame_c::OpenSaveFile( const SavegameInfo_c& info, std::unique_ptr<Stream_c>& stream,
                              int& payloadLength )
{
    payloadLength = 0;
    String_c path;
    if ( !MakeFullFileName( info, path ) )
        return kSaveGameNotOpened;
    stream.reset( m_files->OpenForRead( path.c_str(), kShareRead ) );
    if ( !stream )
        return kSaveGameNotOpened;
    const s64 fileLength = stream->GetLength();
    if ( fileLength < kHeaderSize || !common::FitsWholeFileLimit( fileLength ) )
        return kSaveGameCorrupt;
    // A file holding just a header has no payload to hand out, so a success here means
    // payloadLength is above 0.
    if ( fileLength == kHeaderSize )
        return kSaveGameFailed;
    payloadLength = int( fileLength - kHeaderSize );
    return kSaveGameOk;
}

// Reads the header, then a payload of exactly the given length, and unscrambles it in place only
// after the checks. The date is set as soon as the header is read, so info may carry one even when
// the result is kSaveGameCorrupt.
int SaveGame_c::ReadPayload( SavegameInfo_c& info, Stream_c& stream, void* buffer, int length )
{
    SaveGameHeader_s header;
    const bool headerRead = ReadExactly( stream, &header, kHeaderSize );
    if ( headerRead )
        info.date = header.stamp.GetDate();
    // The order matters: the stored length is compared before the payload is read, and the
    // checksum is taken while the bytes are still scrambled, as MakeFileImage computed it.
    if ( !headerRead || header.length != u32( length ) || !ReadExactly( stream, buffer, length ) ||
         !SanityCheckSaveGame( header, buffer, length ) )
    {
        // A failed load leaves zeros, not part of a payload.
        ClearBuffer( buffer, length );
        return kSaveGameCorrupt;
    }
    EncryptDecrypt( buffer, length, char( m_scrambleSeed ) );
    return kSaveGameOk;
}

// The caller must know the payload's exact length; a buffer that is larger or smaller than the
// stored payload gives kSaveGameCorrupt and is cleared.
int SaveGame_c::Load( SavegameInfo_c& info, void* buffer, int length )
{
    ScopedLock_c lock( m_lock );
    if ( !IsValidBuffer( buffer, length ) )
        return kSaveGameFailed;
    String_c path;
    if ( !MakeFullFileName( info, path ) )
        return kSaveGameNotOpened;
    std::unique_ptr<Stream_c> stream( m_files->OpenForRead( path.c_str(), kShareRead ) );
    if ( !stream )
        return kSaveGameNotOpened;
    return ReadPayload( info, *stream, buffer, length );
}

int SaveGame_c::Load( SavegameInfo_c& info, StringStream_c* stream )
{
    void* block = nullptr;
    int length = 0;
    const int result = AllocateAndLoad( info, &block, &length );
    // A null stream still loads and checks the save and fills in the date; only the copy is left
    // out.
    if ( result == kSaveGameOk && stream )
        stream->Write( block, length );
    // On failure the block is still null, and freeing null does nothing.
    std::free( block );
    return result;
}

// Sizes a block from the local save, then lets read fill it. Both outputs are cleared before
// anything is opened, so a later failure leaves null and 0. On success the block comes from malloc
// and the caller must release it with std::free.
template <typename Read_t>
int SaveGame_c::AllocateAndRead( SavegameInfo_c& info, void** buffer, int* length, Read_t read )
{
    // The lock is taken again by calls made under it, such as LoadFromCloud from read or this
    // method from RunJob, so it has to be recursive.
    ScopedLock_c lock( m_lock );
    if ( !buffer || !length )
        return kSaveGameFailed;
    *buffer = nullptr;
    *length = 0;
    std::unique_ptr<Stream_c> stream;
    int payloadLength = 0;
    const int opened = OpenSaveFile( info, stream, payloadLength );
    if ( opened != kSaveGameOk )
        return opened;
    void* block = std::malloc( size_t( payloadLength ) );
    if ( !block )
        return kSaveGameFailed;
    const int result = read( *stream, block, payloadLength );
    if ( result != kSaveGameOk )
    {
        std::free( block );
        return result;
    }
    *buffer = block;
    *length = payloadLength;
    return kSaveGameOk;
}

int SaveGame_c::AllocateAndLoad( SavegameInfo_c& info, void** buffer, int* length )
{
    return AllocateAndRead( info, buffer, length,
                            [&]( Stream_c& stream, void* block, int blockLength )
                            { return ReadPayload( info, stream, block, blockLength ); } );
}

bool SaveGame_c::DoesSaveGameExist( SavegameInfo_c& info )
{
    ScopedLock_c lock( m_lock );
    String_c path;
    return MakeFullFileName( info, path ) && m_files->DoesFileExist( path.c_str() );
}

bool SaveGame_c::DeleteSaveGame( SavegameInfo_c& info )
{
    ScopedLock_c lock( m_lock );
    String_c path;
    return MakeFullFileName( info, path ) && m_files->DoesFileExist( path.c_str() ) &&
           m_files->RemoveFile( path.c_str() );
}

// Builds header and payload in one malloc block that the caller frees. The payload is a copy, so
// scrambling does not change the caller's data.
unsigned char* SaveGame_c::MakeFileImage( const void* data, int length, const Date_s& date, bool scramble )
{
    if ( !IsValidBuffer( data, length ) )
        return nullptr;
    unsigned char* image = static_cast<unsigned char*>( std::malloc( size_t( length ) + kHeaderSize ) );
    if ( !image )
        return nullptr;
    unsigned char* payload = image + kHeaderSize;
    if ( length > 0 )
        std::memcpy( payload, data, size_t( length ) );
    if ( scramble )
        EncryptDecrypt( payload, length, char( m_scrambleSeed ) );
    // The header comes after scrambling because its checksum must match the bytes as stored.
    const SaveGameHeader_s header = GenerateSaveGameHeader( payload, length, &date );
    std::memcpy( image, &header, kHeaderSize );
    return image;
}

// [SECTION] Cloud copies

int SaveGame_c::SaveToCloud( SavegameInfo_c& info, const void* data, int length )
{
    ScopedLock_c lock( m_lock );
    if ( !m_cloud || !IsPlainFileName( info.fileName.c_str() ) )
        return kSaveGameFailed;
    // Cloud images are not scrambled, and LoadFromCloud accordingly copies the payload out
    // unchanged. The two have to stay in step.
    unsigned char* image = MakeFileImage( data, length, info.date, false );
    if ( !image )
        return kSaveGameFailed;
    const bool written = m_cloud->WriteFile( info.fileName.c_str(), image, length + kHeaderSize );
    std::free( image );
    return written ? kSaveGameOk : kSaveGameFailed;
}

int SaveGame_c::LoadFromCloud( SavegameInfo_c& info, void* buffer, int length )
{
    ScopedLock_c lock( m_lock );
    if ( !IsValidBuffer( buffer, length ) )
        return kSaveGameFailed;
    if ( !m_cloud || !IsPlainFileName( info.fileName.c_str() ) )
        return kSaveGameNotOpened;
    // The copy is read into a separate image, so buffer receives payload bytes only once they have
    // passed the check.
    unsigned char* image = static_cast<unsigned char*>( std::malloc( size_t( length ) + kHeaderSize ) );
    if ( !image )
        return kSaveGameFailed;
    // This result stands when the cloud read fails; buffer and info.date are then left as they
    // were.
    int result = kSaveGameNotOpened;
    if ( m_cloud->ReadFile( info.fileName.c_str(), image, length + kHeaderSize ) )
    {
        SaveGameHeader_s header;
        std::memcpy( &header, image, kHeaderSize );
        info.date = header.stamp.GetDate();
        result = SanityCheckSaveGame( header, image + kHeaderSize, length ) ? kSaveGameOk : kSaveGameCorrupt;
        // A valid empty payload also takes the else branch, where ClearBuffer does nothing for
        // length 0.
        if ( result == kSaveGameOk && length > 0 )
            std::memcpy( buffer, image + kHeaderSize, size_t( length ) );
        else
            ClearBuffer( buffer, length );
    }
    std::free( image );
    return result;
}

int SaveGame_c::AllocateAndLoadFromCloud( SavegameInfo_c& info, void** buffer, int* length )
{
    // The local save has to open first, since its payload length sizes the block; its stream is
    // not read. A cloud payload of another length fails the header check.
    return AllocateAndRead( info, buffer, length,
                            [&]( Stream_c&, void* block, int blockLength )
                            { return LoadFromCloud( info, block, blockLength ); } );
}

int SaveGame_c::DeleteFromCloud( SavegameInfo_c& info )
{
    ScopedLock_c lock( m_lock );
    const bool deleted =
        m_cloud && IsPlainFileName( info.fileName.c_str() ) && m_cloud->DeleteFile( info.fileName.c_str() );
    return deleted ? kSaveGameOk : kSaveGameFailed;
}

bool SaveGame_c::DeleteAllCloudSaveData()
{
    ScopedLock_c lock( m_lock );
    return m_cloud && m_cloud->DeleteAllFiles();
}

// [SECTION] Threaded operations

void SaveGame_c::PrepareJob( SavegameInfo_c& info, int operation )
{
    // Resetting first means that a threaded call which returns early leaves failure codes, not the
    // previous operation's result.
    m_result.Reset();
    m_result.operation = operation;
    // The job works on its own copy of info, so the caller's object may go away; the date found by
    // a load is reported through the record and GetLoadSaveArg.
    m_jobInfo = info;
    m_jobInfo.date = {};
}

void SaveGame_c::SaveThreaded( SavegameInfo_c& info, const void* data, int length )
{
    // One job runs at a time, since all share m_result and m_jobInfo. The wait must come before
    // the lock, which the running job needs in order to finish.
    m_jobTag.WaitForCompletion();
    ScopedLock_c lock( m_lock );
    PrepareJob( info, kSaveGameOpSave );
    if ( !IsValidBuffer( data, length ) )
        return;
    // The data is copied so that the caller may change or free it at once. The extra byte keeps a
    // zero-length request from being malloc( 0 ), which may return null and look like a failure.
    unsigned char* block = static_cast<unsigned char*>( std::malloc( size_t( length ) + 1 ) );
    if ( !block )
        return;
    if ( length > 0 )
        std::memcpy( block, data, size_t( length ) );
    m_result.localBuffer = block;
    m_result.localSize = length;
    // Local and cloud saves share the one block, which ReleaseSaveBlock therefore frees once.
    if ( m_cloud )
    {
        m_result.cloudBuffer = block;
        m_result.cloudSize = length;
    }
    SubmitJob();
}

void SaveGame_c::SaveThreaded( SavegameInfo_c& info, const StringStream_c& stream )
{
    Vector_c<unsigned char> bytes;
    stream.Str( bytes );
    SaveThreaded( info, bytes.Begin(), bytes.Size() );
}

// The buffers are kept by pointer and filled by the job, so they must stay valid until it has
// finished. The cloud buffer needs room for length bytes, just like the local one.
void SaveGame_c::LoadThreaded( SavegameInfo_c& info, void* buffer, int length, void* cloudBuffer,
                               bool allocate )
{
    m_jobTag.WaitForCompletion();
    ScopedLock_c lock( m_lock );
    PrepareJob( info, allocate ? kSaveGameOpAllocateAndLoad : kSaveGameOpLoad );
    if ( length < 0 || ( !allocate && !IsValidBuffer( buffer, length ) ) )
        return;
    // An allocating load brings its own block; the caller's buffer is not the record's.
    if ( !allocate )
    {
        m_result.localBuffer = static_cast<unsigned char*>( buffer );
        m_result.localSize = length;
    }
    if ( m_cloud && cloudBuffer )
    {
        m_result.cloudBuffer = static_cast<unsigned char*>( cloudBuffer );
        m_result.cloudSize = length;
    }
    SubmitJob();
}

void SaveGame_c::AllocateAndLoadThreaded( SavegameInfo_c& info )
{
    m_jobTag.WaitForCompletion();
    ScopedLock_c lock( m_lock );
    PrepareJob( info, kSaveGameOpAllocateAndLoad );
    SubmitJob();
}

void SaveGame_c::SubmitJob()
{
    // The flag is set before submitting: a worker could finish the job first, and setting it
    // afterwards would leave it true with nothing running.
    m_inProgress.store( true, std::memory_order_release );
    JobManager_c* jobs = JobManager_c::Get();
    if ( jobs && jobs->SubmitJob( kJobPriority, &RunJob, this, &m_jobTag, "SaveGame" ) )
        return;
    // No worker will run it: the record keeps its failure codes.
    ReleaseSaveBlock();
    m_inProgress.store( false, std::memory_order_release );
}

void SaveGame_c::ReleaseSaveBlock()
{
    // Only a save's block was allocated by the store; the buffers of a load must survive for the
    // caller to read.
    if ( m_result.operation != kSaveGameOpSave )
        return;
    std::free( m_result.localBuffer );
    m_result.localBuffer = nullptr;
    m_result.cloudBuffer = nullptr;
}

void SaveGame_c::RunJob( void* store )
{
    static_cast<SaveGame_c*>( store )->RunJob();
}

void SaveGame_c::RunJob()
{
    // The lock is held for the whole job, so direct calls such as Load or DeleteSaveGame wait
    // until the files and the record are settled.
    ScopedLock_c lock( m_lock );
    SaveGameResult_s& result = m_result;
    if ( result.operation == kSaveGameOpSave )
    {
        // A threaded save is dated when the job runs, not when it was requested.
        m_jobInfo.date = Platform_c::GetCurrentDate();
        result.localResult = Save( m_jobInfo, result.localBuffer, result.localSize );
        // The cloud copy is attempted whatever the local result was; each has its own code.
        if ( result.cloudBuffer )
            result.cloudResult = SaveToCloud( m_jobInfo, result.cloudBuffer, result.cloudSize );
        ReleaseSaveBlock();
    }
    else
    {
        if ( result.operation == kSaveGameOpAllocateAndLoad )
        {
            void* block = nullptr;
            result.localResult = AllocateAndLoad( m_jobInfo, &block, &result.localSize );
            result.localBuffer = static_cast<unsigned char*>( block );
        }
        else
        {
            result.localResult = Load( m_jobInfo, result.localBuffer, result.localSize );
        }
        // The local date is recorded now because the cloud load reuses m_jobInfo. After a load
        // with a cloud buffer, GetLoadSaveArg therefore carries the cloud copy's date, or none.
        result.localDate = m_jobInfo.date;
        if ( result.cloudBuffer )
        {
            m_jobInfo.date = {}; // a cloud copy that does not read has no date
            result.cloudResult = LoadFromCloud( m_jobInfo, result.cloudBuffer, result.cloudSize );
            result.cloudDate = m_jobInfo.date;
        }
    }
    // The callback runs inside the job with the lock held. It must not start another threaded
    // operation or call the methods that wait for the result, as they would wait for the very job
    // it is part of.
    if ( m_callback )
        m_callback( result );
    m_inProgress.store( false, std::memory_order_release );
}

int SaveGame_c::WaitForLoadSaveResult()
{
    m_jobTag.WaitForCompletion();
    ScopedLock_c lock( m_lock );
    return m_result.localResult;
}

// The reference is to the store's own record, which the next threaded operation resets; copy what
// is needed before starting one.
const SaveGameResult_s& SaveGame_c::GetLoadSaveResult()
{
    m_jobTag.WaitForCompletion();
    return m_result;
}

const SavegameInfo_c& SaveGame_c::GetLoadSaveArg()
{
    m_jobTag.WaitForCompletion();
    return m_jobInfo;
}

void SaveGame_c::SetLoadSaveCalBack( LoadSaveCallback_t callback )
{
    ScopedLock_c lock( m_lock );
    m_callback = callback;
}

// [SECTION] Header and scrambling

SaveGameHeader_s SaveGame_c::GenerateSaveGameHeader( const void* data, int length, const Date_s* date )
{
    // Zeroing the whole header leaves the stamp empty when no date is given.
    SaveGameHeader_s header = {};
    header.version = SaveGameHeader_s::kVersion;
    header.crc = GenerateSaveGameChecksum( data, length );
    header.length = u32( length );
    if ( date )
        header.stamp.SetDate( *date );
    return header;
}

u32 SaveGame_c::GenerateSaveGameChecksum( const void* data, int length )
{
    // An empty payload has checksum 0, which is also the CRC-32 of no bytes. The test keeps a
    // negative length from becoming a huge uInt.
    if ( length <= 0 )
        return 0;
    return u32( crc32( 0, static_cast<const Bytef*>( data ), uInt( length ) ) );
}

bool SaveGame_c::SanityCheckSaveGame( const SaveGameHeader_s& header, const void* data, int length )
{
    // The sign is tested first, since u32( -1 ) would match a stored length of 4294967295. The
    // checksum comes last and is computed only when version and length agree.
    return length >= 0 && header.version == SaveGameHeader_s::kVersion && header.length == u32( length ) &&
           header.crc == GenerateSaveGameChecksum( data, length );
}

// XOR with the same key sequence undoes itself, so one method both scrambles and unscrambles. The
// sequence depends only on the seed and the byte's index, so a payload must be processed from its
// first byte.
void SaveGame_c::EncryptDecrypt( void* buffer, int length, char seed )
{
    unsigned char* bytes = static_cast<unsigned char*>( buffer );
    u8 key = u8( seed );
    for ( int i = 0; i < length; ++i )
    {
        bytes[i] ^= key;
        // From seed 0x01 the next key is 0x6D + 0x3B = 0xA8, and the one after that is 168 * 109 +
        // 59 = 18371, whose low byte is 0xC3.
        key = u8( key * kKeyMultiplier + kKeyIncrement );
    }
}

} // namespace kel
