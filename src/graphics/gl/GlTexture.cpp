/*
 * Keeps a 2D texture in a GL object and moves its mip levels between CPU memory and the driver.
 * Create makes the object and its bookkeeping but no image storage; a level gets storage when it
 * is uploaded, or for a render target when level 0 is allocated. Load, Unlock and CopyData all
 * upload through UploadLevel. It shares GetLevelByteCount with Lock and Read as the test for a
 * live object and a valid level. Where direct state access is missing, the texture is bound on
 * unit 0 for the call and the earlier bindings are restored.
 */
#include "graphics/gl/GlTexture.h"

#include "core/common/StringUtil.h"
#include "graphics/GfxUtils.h"
#include "graphics/gl/GlCaps.h"
#include "graphics/gl/GlTypes.h"
#include "graphics/util/DDSLoader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace kel
{

s32 GlTexture_c::ms_classId = -1;

namespace
{
// Binds a texture on unit 0 for the paths without direct state access; puts back unit 0's
// texture and the active unit.
class ScopedUnit0Binding_c
{
public:
    explicit ScopedUnit0Binding_c( GLuint texture )
    {
        // The order matters: the active unit is read before it is switched, and the bound texture
        // after, because that query answers for the active unit.
        glGetIntegerv( GL_ACTIVE_TEXTURE, &m_activeUnit );
        glActiveTexture( GL_TEXTURE0 );
        glGetIntegerv( GL_TEXTURE_BINDING_2D, &m_previousTexture );
        glBindTexture( GL_TEXTURE_2D, texture );
    }
    ~ScopedUnit0Binding_c()
    {
        // Undone in reverse: the texture goes back while unit 0 is still active, then the caller's
        // unit is selected.
        glBindTexture( GL_TEXTURE_2D, GLuint( m_previousTexture ) );
        glActiveTexture( GLenum( m_activeUnit ) );
    }
    ScopedUnit0Binding_c( const ScopedUnit0Binding_c& ) = delete;
    ScopedUnit0Binding_c& operator=( const ScopedUnit0Binding_c& ) = delete;

private:
    GLint m_activeUnit = GL_TEXTURE0;
    GLint m_previousTexture = 0;
};

// Sets a pixel store parameter and puts the old value back. Rows of pixel transfers are packed
// tight (alignment 1) so that a level is exactly its byte count.
class ScopedPixelStore_c
{
public:
    ScopedPixelStore_c( GLenum parameter, GLint value ) : m_parameter( parameter )
    {
        glGetIntegerv( parameter, &m_previous );
        glPixelStorei( parameter, value );
    }
    ~ScopedPixelStore_c() { glPixelStorei( m_parameter, m_previous ); }
    ScopedPixelStore_c( const ScopedPixelStore_c& ) = delete;
    ScopedPixelStore_c& operator=( const ScopedPixelStore_c& ) = delete;

private:
    GLenum m_parameter;
    GLint m_previous = 1;
};

// Side of level: side shifted right by level, at least 1.
GLsizei LevelSide( int side, int level )
{
    // A side of 300 is 37 at level 3. At level 9 the shift gives 0, which the minimum lifts to 1.
    return std::max( side >> level, 1 );
}

// Levels of a full chain, ceil(log2(max side)) + 1, not capped.
int FullMipChainLength( int width, int height )
{
    const int side = std::max( width, height );
    // bit_width( side - 1 ) is the logarithm rounded up: 256 gives 8 and so 9 levels, while 300
    // gives 9 and so 10 levels. Sides of 1 or less are handled apart to keep side - 1 above 0.
    return side <= 1 ? 1 : int( std::bit_width( u32( side - 1 ) ) ) + 1;
}

int MaxTextureSide()
{
    GLint side = 0;
    glGetIntegerv( GL_MAX_TEXTURE_SIZE, &side );
    return side;
}

// Formats without a sized internal format are stored as their OpenGL format.
GLint InternalFormat( SurfaceFormat_e format )
{
    const u32 sized = GlTypes_c::ConvertToGlSizedFormat( format );
    return GLint( sized != 0 ? sized : GlTypes_c::ConvertToGlFormat( format ) );
}

// Whether the format's pixels are bytes in red, green, blue(, alpha) order in memory: CPU images
// hold them so and upload as they are, while DDS files hold them blue first.
bool HasByteColourChannels( SurfaceFormat_e format )
{
    const GLenum glFormat = GlTypes_c::ConvertToGlFormat( format );
    return GlTypes_c::GetGlDataType( format ) == GL_UNSIGNED_BYTE &&
           ( glFormat == GL_RGB || glFormat == GL_RGBA );
}

bool HasDdsExtension( const char* fileName )
{
    const char* dot = std::strrchr( fileName, '.' );
    return dot && Stricmp( dot + 1, "dds" ) == 0;
}
} // namespace

GlTexture_c::~GlTexture_c()
{
    GlTexture_c::ReleaseResources();
}

bool GlTexture_c::Create( int width, int height, int mipLevels, SurfaceFormat_e format,
                          [[maybe_unused]] int type, [[maybe_unused]] int flags )
{
    if ( width < 1 || height < 1 || GlTypes_c::ConvertToGlFormat( format ) == 0 )
        return false;
    const int maxSide = MaxTextureSide();
    if ( width > maxSide || height > maxSide )
        return false;
    // Comes after the checks, so a refused call leaves the present texture untouched. The
    // qualified name runs this class's release even if a derived class overrides it.
    GlTexture_c::ReleaseResources();
    const int fullChain = FullMipChainLength( width, height );
    // Less than 1 asks for the full chain, and a larger request is cut to it: 10 levels for a 64 x
    // 64 texture become 7.
    const int levels = mipLevels < 1 ? fullChain : std::min( mipLevels, fullChain );
    m_surface = Surface_c{ width, height, format, 0 };
    m_mipLevelCount = levels;
    m_type = kTexture2d;
    // The size is computed in 64 bits and capped, so a huge texture reports the largest u32
    // instead of a wrapped value.
    m_size = u32( std::min<s64>( GfxUtils_c::GetSurfaceSize( width, height, levels, format, kTexture2d ),
                                 UINT32_MAX ) );
    // One record per level; Lock uses a level that passed GetLevelByteCount as an index here, so
    // the two counts must stay equal.
    m_locks.resize( size_t( levels ) );
    glGenTextures( 1, &m_glObject );
    // GL's default maximum level is 1000, and a chain shorter than the full one would count as
    // incomplete when sampled with mipmaps. Four levels set the maximum to 3.
    if ( GlTypes_c::SupportsMaxLevel() )
    {
        if ( GetGlCaps().directStateAccess )
        {
            glTextureParameteriEXT( m_glObject, GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1 );
        }
        else
        {
            ScopedUnit0Binding_c binding( m_glObject );
            glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1 );
        }
    }
    return true;
}

bool GlTexture_c::CreateRenderTarget( int width, int height, SurfaceFormat_e format, int type,
                                      int multisample )
{
    // A render target needs a plain pixel layout, so formats without a data type and
    // block-compressed ones are refused before the base class makes anything.
    const GLenum dataType = GlTypes_c::GetGlDataType( format );
    if ( dataType == 0 || GfxUtils_c::IsFormatBlockCompressed( format ) ||
         !Texture_c::CreateRenderTarget( width, height, format, type, multisample ) )
        return false;
    const GLenum glFormat = GlTypes_c::ConvertToGlFormat( format );
    if ( GetGlCaps().directStateAccess )
    {
        // Null data allocates level 0 with undefined contents, so the target has to be cleared or
        // drawn before it is read.
        glTextureImage2DEXT( m_glObject, GL_TEXTURE_2D, 0, InternalFormat( format ), width, height, 0,
                             glFormat, dataType, nullptr );
    }
    else
    {
        ScopedUnit0Binding_c binding( m_glObject );
        glTexImage2D( GL_TEXTURE_2D, 0, InternalFormat( format ), width, height, 0, glFormat, dataType,
                      nullptr );
    }
    return true;
}

bool GlTexture_c::Load( const char* fileName )
{
    // For a name that is not a DDS file nothing is read; the result only says whether the texture
    // already has a format.
    if ( !fileName || !HasDdsExtension( fileName ) )
        return m_surface.format != kFormatNone;
    DDSLoader_c loader;
    if ( !loader.Load( fileName ) )
        return false;
    const auto format = SurfaceFormat_e( loader.GetFormat() );
    // Tested before Create, so an unsupported file does not cost the texture its present contents.
    if ( !GlTypes_c::CheckSupportedFormat( GlTypes_c::ConvertToGlFormat( format ) ) )
    {
        std::fprintf( stderr, "%s: texture format %d is not supported by the OpenGL driver\n", fileName,
                      int( format ) );
        return false;
    }
    // Swaps the channels in the loader's own memory, so it has to run before the first level is
    // uploaded.
    if ( HasByteColourChannels( format ) )
        loader.BGRtoRGB();
    if ( !Create( int( loader.GetWidth() ), int( loader.GetHeight() ), int( loader.GetLevelCount() ), format,
                  kTexture2d, 0 ) )
        return false;
    // Goes by the count Create settled on, which can be lower than the file's.
    for ( int level = 0; level < m_mipLevelCount; ++level )
    {
        int size = 0;
        int pitch = 0;
        const u8* data = loader.GetImageData( level, size, pitch );
        // A level whose data is null or too short undoes the whole load, so no partly filled chain
        // remains.
        if ( !UploadLevel( level, data, size ) )
        {
            ReleaseResources();
            m_surface = Surface_c{};
            m_mipLevelCount = 0;
            m_type = 0;
            return false;
        }
    }
    return true;
}

// Hands out new, uninitialised memory, not the texture's present pixels, whatever the mode. The
// caller has to write the whole level, since Unlock uploads all of it. A level can be locked once
// at a time, and the pointer is valid until Unlock or ReleaseResources.
bool GlTexture_c::Lock( TextureLockInfo_c& info, int level, [[maybe_unused]] TextureLockMode_e mode )
{
    const s64 size = GetLevelByteCount( level );
    if ( size == 0 || m_locks[size_t( level )].block )
        return false;
    LockRecord_s& record = m_locks[size_t( level )];
    record.block = std::make_unique_for_overwrite<u8[]>( size_t( size ) );
    record.size = size;
    const int block = GfxUtils_c::GetPixelBlockSize( m_surface.format );
    info.data = record.block.get();
    // The pitch is the byte count of a surface one block high. The width is already that of the
    // level, hence level 0 in the call. For blocks 4 pixels high, one pitch covers 4 pixel rows.
    info.rowPitch =
        int( GfxUtils_c::GetMipLevelSize( LevelSide( m_surface.width, level ), block, 0, m_surface.format ) );
    info.size = int( size );
    return true;
}

void GlTexture_c::Unlock( int level )
{
    // A level that is not locked is ignored. The bound is the record count, which drops to 0 when
    // the texture is released.
    if ( level < 0 || size_t( level ) >= m_locks.size() || !m_locks[size_t( level )].block )
        return;
    LockRecord_s& record = m_locks[size_t( level )];
    // GL copies the pixels before the call returns, so the block can be freed right after.
    UploadLevel( level, record.block.get(), record.size );
    record.block.reset();
    record.size = 0;
}

void GlTexture_c::CopyData( int level, const void* data )
{
    // The size passed is the level's own, so UploadLevel cannot notice short data: the caller must
    // supply at least that many bytes.
    UploadLevel( level, data, GetLevelByteCount( level ) );
}

bool GlTexture_c::UploadLevel( int level, const void* data, s64 dataSize )
{
    const s64 size = GetLevelByteCount( level );
    // A size of 0 means no object or no such level. Short data is refused because GL would read
    // past its end; extra bytes are ignored.
    if ( size == 0 || !data || dataSize < size )
        return false;
    const SurfaceFormat_e format = m_surface.format;
    const GLenum glFormat = GlTypes_c::ConvertToGlFormat( format );
    const GLenum dataType = GlTypes_c::GetGlDataType( format );
    const bool compressed = GfxUtils_c::IsFormatBlockCompressed( format );
    // Compressed uploads pass a byte count instead of a data type, so only the other formats need
    // one.
    if ( !compressed && dataType == 0 )
        return false;
    const GLsizei width = LevelSide( m_surface.width, level );
    const GLsizei height = LevelSide( m_surface.height, level );
    // Five RGB pixels of 3 bytes make a 15-byte row; at GL's default alignment of 4 the driver
    // would step 16 bytes and skew the image.
    const ScopedPixelStore_c alignment( GL_UNPACK_ALIGNMENT, 1 );
    if ( GetGlCaps().directStateAccess )
    {
        if ( compressed )
            glCompressedTextureImage2DEXT( m_glObject, GL_TEXTURE_2D, level, glFormat, width, height, 0,
                                           GLsizei( size ), data );
        else
            glTextureImage2DEXT( m_glObject, GL_TEXTURE_2D, level, InternalFormat( format ), width, height, 0,
                                 glFormat, dataType, data );
        return true;
    }
    const ScopedUnit0Binding_c binding( m_glObject );
    if ( compressed )
        glCompressedTexImage2D( GL_TEXTURE_2D, level, glFormat, width, height, 0, GLsizei( size ), data );
    else
        glTexImage2D( GL_TEXTURE_2D, level, InternalFormat( format ), width, height, 0, glFormat, dataType,
                      data );
    return true;
}

// Without a pack buffer, destination must hold the whole level. With one bound, the pixels go to
// the start of that buffer and destination is only a flag: null has the buffer allocated to the
// level's size, non-null means it is already large enough.
void GlTexture_c::Read( int level, void* destination )
{
    const s64 size = GetLevelByteCount( level );
    const SurfaceFormat_e format = m_surface.format;
    const bool compressed = GfxUtils_c::IsFormatBlockCompressed( format );
    const GLenum glFormat = GlTypes_c::ConvertToGlFormat( format );
    const GLenum dataType = GlTypes_c::GetGlDataType( format );
    if ( size == 0 || ( !compressed && dataType == 0 ) )
        return;
    GLint packBuffer = 0;
    glGetIntegerv( GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer );
    if ( packBuffer == 0 && !destination )
        return;
    if ( packBuffer != 0 )
    {
        if ( !destination )
            glBufferData( GL_PIXEL_PACK_BUFFER, GLsizeiptr( size ), nullptr, GL_STREAM_READ );
        // With a pack buffer bound, GL takes the pointer as a byte offset, so a real address must
        // not reach the calls below.
        destination = nullptr; // offset 0 in the pack buffer
    }
    const ScopedPixelStore_c alignment( GL_PACK_ALIGNMENT, 1 );
    if ( GetGlCaps().directStateAccess )
    {
        if ( compressed )
            glGetCompressedTextureImageEXT( m_glObject, GL_TEXTURE_2D, level, destination );
        else
            glGetTextureImageEXT( m_glObject, GL_TEXTURE_2D, level, glFormat, dataType, destination );
        return;
    }
    const ScopedUnit0Binding_c binding( m_glObject );
    if ( compressed )
        glGetCompressedTexImage( GL_TEXTURE_2D, level, destination );
    else
        glGetTexImage( GL_TEXTURE_2D, level, glFormat, dataType, destination );
}

// Can be called repeatedly, as the zeroed object is not deleted twice. Memory of levels still
// locked is freed without being uploaded, and the sampler id is reset so that it is not taken to
// describe the next object.
void GlTexture_c::ReleaseResources()
{
    if ( m_glObject != 0 )
        glDeleteTextures( 1, &m_glObject );
    m_glObject = 0;
    m_lastSamplerId = 0;
    m_locks.clear();
    Texture_c::ReleaseResources();
}

// Returns 0 for a missing object or a level out of range, which lets callers test both with one
// comparison before they use level as an index.
s64 GlTexture_c::GetLevelByteCount( int level ) const
{
    if ( m_glObject == 0 || level < 0 || level >= m_mipLevelCount )
        return 0;
    return GfxUtils_c::GetMipLevelSize( m_surface.width, m_surface.height, level, m_surface.format );
}

} // namespace kel
