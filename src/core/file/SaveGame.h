#pragma once
// The save-game store: opaque payloads kept as files named profile + "_" + file name
// under an absolute root folder, each behind a SaveGameHeader_s, with the payload
// scrambled. An attached cloud store gets a plain copy named by the file name alone.
// Operations run at once on the calling thread, or as one job on the job manager whose
// outcome lands in a SaveGameResult_s. Every operation, and the job for its whole run,
// holds the store's recursive lock. A load that fails leaves no scrambled or corrupt
// bytes in the caller's buffer, and a failed save leaves the old file whole.

#include "core/common/String.h"
#include "core/file/SaveGameHeader.h"
#include "core/file/SaveGameResult.h"
#include "core/file/SavegameInfo.h"
#include "core/threading/CriticalSection.h"
#include "core/threading/JobManager.h"

#include <atomic>
#include <memory>

namespace kel
{

class CloudStorage_c;
class FileSystem_c;
class Stream_c;
class StringStream_c;

class SaveGame_c
{
public:
    typedef void ( *LoadSaveCallback_t )( const SaveGameResult_s& result );

    static constexpr int kHeaderSize = int( sizeof( SaveGameHeader_s ) );
    // Default of the setting "ScrambleSeed" of "SaveGame".
    static constexpr u8 kDefaultScrambleSeed = 0xA5;

    // Makes the platform's store once (later calls return it), with the scramble seed of
    // the setting when a configuration system exists.
    static SaveGame_c* Create();
    static SaveGame_c* Get();
    // Waits for a pending job, then deletes the store; the only way to delete it.
    static void Destroy();

    SaveGame_c( const SaveGame_c& ) = delete;
    SaveGame_c& operator=( const SaveGame_c& ) = delete;

    // Creates the folder with its parents and removes the temporary files that saves killed
    // mid-write left in it (those of names the store gives its saves, a minute old or older);
    // 0, or 4 (root unchanged) when it is not absolute or cannot be made. An empty folder
    // clears the root, which stops all local saves and loads.
    int SetSaveGameRootFolder( const String_c& folder );
    // The platform's folder for saves of the named game; empty when it has none.
    virtual String_c GetSaveGameDirectory( const String_c& name ) = 0;
    // Takes ownership of the cloud store (null detaches), deleting the previous one.
    void AttachCloudStorage( CloudStorage_c* cloud );
    bool HasCloudStorage();

    // Direct operations return a SaveGameResultCode_e. Saves stamp the file with info.date;
    // loads set info.date from the header they read.
    virtual int Save( SavegameInfo_c& info, const void* data, int length ) = 0;
    int Save( SavegameInfo_c& info, const StringStream_c& stream );
    // Reads a payload of exactly length bytes and unscrambles it.
    virtual int Load( SavegameInfo_c& info, void* buffer, int length );
    // Appends the payload to the stream.
    int Load( SavegameInfo_c& info, StringStream_c* stream );
    // A new block sized from the file, the caller's to std::free; null and 0 on failure.
    virtual int AllocateAndLoad( SavegameInfo_c& info, void** buffer, int* length );
    // Removes the local file; the cloud copy stays.
    virtual bool DeleteSaveGame( SavegameInfo_c& info );
    virtual bool DoesSaveGameExist( SavegameInfo_c& info );
    // Obfuscation, not protection: XORs each byte with a key that starts at seed and
    // steps through a fixed affine sequence; applying it twice gives the bytes back.
    virtual void EncryptDecrypt( void* buffer, int length, char seed );

    // Threaded operations wait for the previous job, then queue one job and return. The
    // buffers must live until the job has finished.
    void SaveThreaded( SavegameInfo_c& info, const void* data, int length );
    void SaveThreaded( SavegameInfo_c& info, const StringStream_c& stream );
    // With allocate the store loads into a block of its own, kept in the result record;
    // cloudBuffer (length bytes, may be null) receives the cloud copy.
    void LoadThreaded( SavegameInfo_c& info, void* buffer, int length, void* cloudBuffer, bool allocate );
    void AllocateAndLoadThreaded( SavegameInfo_c& info );
    // Each waits for the job; the local result code, the record, or the job's description.
    int WaitForLoadSaveResult();
    const SaveGameResult_s& GetLoadSaveResult();
    const SavegameInfo_c& GetLoadSaveArg();
    bool IsSaveGameOperationInProgress() const { return m_inProgress.load( std::memory_order_acquire ); }
    // Called on the worker, with the lock held, when a job has finished.
    void SetLoadSaveCalBack( LoadSaveCallback_t callback );

    // The cloud copy: header over the plain payload. Codes as the local twins; without a
    // cloud store a save or delete gives 4 and a load 1.
    int SaveToCloud( SavegameInfo_c& info, const void* data, int length );
    int LoadFromCloud( SavegameInfo_c& info, void* buffer, int length );
    // Sizes the block from the local file, as AllocateAndLoad does.
    int AllocateAndLoadFromCloud( SavegameInfo_c& info, void** buffer, int* length );
    int DeleteFromCloud( SavegameInfo_c& info );
    bool DeleteAllCloudSaveData();

    // Version 2, the CRC-32 and length of the bytes, and the date when one is given.
    static SaveGameHeader_s GenerateSaveGameHeader( const void* data, int length, const Date_s* date );
    static u32 GenerateSaveGameChecksum( const void* data, int length );
    // Version 2, the header's length equal to length and its CRC-32 that of the bytes.
    static bool SanityCheckSaveGame( const SaveGameHeader_s& header, const void* data, int length );

    // Root + profile + "_" + file name; false (path empty) without a root or when the
    // profile or the file name could leave the root folder.
    bool MakeFullFileName( const SavegameInfo_c& info, String_c& path ) const;

protected:
    SaveGame_c();
    // Waits for a pending job; the derived part must be gone only after that, so the
    // store is deleted through Destroy.
    virtual ~SaveGame_c();

    // The header and the payload of a file of length + kHeaderSize bytes, the payload
    // scrambled when scramble is set; null when it cannot be allocated or length is
    // invalid. The caller std::frees it.
    unsigned char* MakeFileImage( const void* data, int length, const Date_s& date, bool scramble );

    CriticalSection_c m_lock; // held by every operation and by the job

private:
    // Opens the local save, with its payload length from the file's size: 0, 1, 2 for a
    // file shorter than its header or too long, 4 for a file holding only its header.
    int OpenSaveFile( const SavegameInfo_c& info, std::unique_ptr<Stream_c>& stream, int& payloadLength );
    // Sizes a block from the local file and fills it with read( stream, block, length );
    // the block goes to the caller on 0 and is freed otherwise.
    template <typename Read_t>
    int AllocateAndRead( SavegameInfo_c& info, void** buffer, int* length, Read_t read );
    // Reads the header and length bytes into buffer, sets info.date, checks and
    // unscrambles; 0 or 2 (buffer cleared).
    int ReadPayload( SavegameInfo_c& info, Stream_c& stream, void* buffer, int length );
    // Resets the record and takes info's strings; the lock is held.
    void PrepareJob( SavegameInfo_c& info, int operation );
    // Marks the operation in progress and queues the job; the lock is held.
    void SubmitJob();
    static void RunJob( void* store );
    void RunJob();
    // Frees the block of a threaded save and clears both pointers to it.
    void ReleaseSaveBlock();

    String_c m_rootFolder;        // empty, or an absolute folder ending in "/"
    SaveGameResult_s m_result;    // last threaded operation; written by the job
    SavegameInfo_c m_jobInfo;     // description of the threaded operation
    JobManager_c::Tag_c m_jobTag; // counts the pending job
    LoadSaveCallback_t m_callback = nullptr;
    std::atomic<bool> m_inProgress{ false };  // from a threaded start until its job has finished
    FileSystem_c* m_files;                    // the mount manager; reads, queries and folders
    CloudStorage_c* m_cloud = nullptr;        // owned; null when none is attached
    u8 m_scrambleSeed = kDefaultScrambleSeed; // set by Create, before any job

    static SaveGame_c* ms_Instance;
};

} // namespace kel
