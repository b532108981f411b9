#pragma once
// A two-dimensional OpenGL texture: made by Create, CreateRenderTarget or Load (DDS files),
// written level by level through CopyData or a CPU lock, read back into the bound pixel pack
// buffer. Every upload and read restores the texture bound on unit 0 and the active unit.
// Owner thread of the OpenGL context only.

#include <GL/glew.h>

#include "graphics/Texture.h"

#include <memory>
#include <vector>

namespace kel
{

class GlTexture_c : public Texture_c
{
public:
    ~GlTexture_c() override;

    // The class id the device registers "GlTexture_c" under; -1 until then.
    static s32 GetClassId() { return ms_classId; }
    static void SetClassId( s32 classId ) { ms_classId = classId; }
    s32 GetId() const override { return ms_classId; }

    // Levels below 1 ask for the full chain; more than the full chain are cut to it. No
    // storage is given yet. False for a side below 1 or above the driver's limit and for a
    // format without an OpenGL format.
    bool Create( int width, int height, int mipLevels, SurfaceFormat_e format, int type, int flags ) override;
    // One level with storage; false also for formats that cannot be drawn into.
    bool CreateRenderTarget( int width, int height, SurfaceFormat_e format, int type,
                             int multisample ) override;
    // Loads a ".dds" file (any case); for another name, true only when already made.
    bool Load( const char* fileName ) override;
    // A CPU block of the whole level, not filled from the texture; false for a level that is
    // not made or already locked.
    bool Lock( TextureLockInfo_c& info, int level, TextureLockMode_e mode ) override;
    // Uploads the locked block and frees it; nothing for a level that is not locked.
    void Unlock( int level ) override;
    // data holds the whole level (block formats in whole 4 x 4 blocks).
    void CopyData( int level, const void* data ) override;
    // Uploads level from dataSize bytes; false, uploading nothing, when they are fewer than
    // the level needs or the level cannot be uploaded.
    bool UploadLevel( int level, const void* data, s64 dataSize );
    // Reads level into the bound pixel pack buffer at offset 0, first sizing the buffer for
    // the level when destination is null; without a pack buffer, into destination. Nothing
    // when there is nowhere to write.
    void Read( int level, void* destination ) override;
    // Deletes the OpenGL texture and the lock blocks.
    void ReleaseResources() override;

    GLuint GetGlObject() const { return m_glObject; }
    // The sampler state whose parameters the texture has; 0 for none.
    u32 GetLastSamplerId() const { return m_lastSamplerId; }
    void SetLastSamplerId( u32 samplerId ) { m_lastSamplerId = samplerId; }

private:
    struct LockRecord_s
    {
        std::unique_ptr<u8[]> block; // the level's bytes while locked, else null
        s64 size = 0;                // bytes of block
    };

    // Bytes of level in the texture's format; 0 for a level the texture does not have.
    s64 GetLevelByteCount( int level ) const;

    static s32 ms_classId;

    std::vector<LockRecord_s> m_locks; // one per level

protected:
    GLuint m_glObject = 0;   // 0 until made
    u32 m_lastSamplerId = 0; // set by the sampler states
};

} // namespace kel
