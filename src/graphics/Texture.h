#pragma once
// A texture on the GPU: an engine resource shared by name, made empty by the device and then
// by Create, CreateRenderTarget or Load; its size and format change only through these. Its
// levels are read and written through Lock and Unlock.

#include "core/resource/Resource.h"
#include "graphics/SurfaceFormat.h"

namespace kel
{

enum TextureType_e
{
    kTexture2d = 1,
    kTextureCube = 3,
};

enum TextureLockMode_e
{
    kLockWrite = 1,
    kLockRead = 2,
};

// Flags of Texture_c::Create; a render target also carries its multisample setting.
constexpr int kTextureReadBack = 0x10;
constexpr int kTextureRenderTarget = 0x20;

struct Surface_c
{
    int width = 0;  // pixels
    int height = 0; // pixels
    SurfaceFormat_e format = kFormatNone;
    int reserved = 0; // always 0
};

// Where a locked level lies in memory.
struct TextureLockInfo_c
{
    void* data = nullptr; // first byte of the level
    int rowPitch = 0;     // bytes from one row to the next
    int size = 0;         // bytes of the whole level
};

class Texture_c : public Resource_c
{
public:
    virtual bool Create( int width, int height, int mipLevels, SurfaceFormat_e format, int type,
                         int flags ) = 0;
    // Sub-textures are not supported: always false.
    virtual bool CreateSubTexture( Texture_c* parent, int x, int y, int width, int height );
    // One level with the render-target flag and the multisample setting.
    virtual bool CreateRenderTarget( int width, int height, SurfaceFormat_e format, int type,
                                     int multisample );
    virtual bool Load( const char* fileName ) = 0;
    // True when info describes the locked level.
    virtual bool Lock( TextureLockInfo_c& info, int level, TextureLockMode_e mode ) = 0;
    // Uploads what was written to the locked level.
    virtual void Unlock( int level ) = 0;
    // Writes the whole level from data; nothing when the level does not lock.
    virtual void CopyData( int level, const void* data );
    // Reads the whole level into destination; nothing when the level does not lock.
    virtual void Read( int level, void* destination );

    const Surface_c& GetSurface() const { return m_surface; }
    int GetWidth() const { return m_surface.width; }
    int GetHeight() const { return m_surface.height; }
    SurfaceFormat_e GetFormat() const { return m_surface.format; }
    int GetMipLevelCount() const { return m_mipLevelCount; }
    int GetType() const { return m_type; }

protected:
    Surface_c m_surface;     // size and format of level 0
    int m_mipLevelCount = 0; // levels made
    int m_type = 0;          // TextureType_e once made, 0 before
};

} // namespace kel
