// The wall field rebuilt on the GPU: the static walls rendered into a snapshot, combined with the
// moving walls and the rocks into the seed picture "DistField", flooded by the jump flooding over
// three frames and copied into the combined field one frame after its decode. The seed picture
// is also read back for picking wall materials.

#include "liquid/TrivialFluidManager.h"

#include "core/common/StrId.h"
#include "devtools/GM_Profiler.h"
#include "display/PreviewTexture.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "graphics/SamplerState.h"
#include "render/glutils/DebugMarker.h"
#include "render/glutils/ProgramConstants.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"
#include "terrain/OffscreenPassState.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fluidtest
{

// Shared by all managers: InitTrivialFluidManager fills it and Shutdown empties it. A wall pass
// whose program is null still clears its target but draws nothing.
TrivialFluidManager::DrawResources TrivialFluidManager::s_res;

// A non-zero flag i makes renderDebug show preview i. Its place is gDebugX and gDebugY plus whole
// steps of gDebugSX and gDebugSY, so preview 7, at step (2, 1), goes to (530, 270) with these
// defaults.
uint8_t gDebugFlags[9] = {};
float gDebugX = 10.0f;
float gDebugY = 10.0f;
float gDebugSX = 260.0f;
float gDebugSY = 260.0f;

namespace
{

constexpr int kSide = 256;           // texels of the targets; cells of the field's longer side
constexpr int kRowBytes = kSide * 4; // of the read-back pictures
constexpr int kLastPickedCell = 254; // picking never reads row or column 255
constexpr int kFrameCounterCap = 600;
constexpr int kInternalFormat = 1;
constexpr int kFormatRgba8 = 17;
constexpr int kTypeBytes = 3;
constexpr int kSignedMode = 1; // of the jump flooding: red walls, distances positive inside

// The state of both wall passes: the target cleared to 0, every channel written, no blending and
// no tests.
void BeginWallPass( zon::GlWrap& wrap )
{
    // Both callers finish with alpha writes off, so all four channels have to be switched on again
    // here.
    wrap.colorMask( true, true, true, true );
    wrap.clearColor( 0.0f, 0.0f, 0.0f, 0.0f );
    wrap.clear( zon::COLOR_BUFFER_BIT );
    wrap.enable_default_texture( 1.0f );
    for ( const int cap : { int( zon::BLEND ), int( zon::DEPTH_TEST ), int( zon::ALPHA_TEST ), 260, 265 } )
        wrap.disable( cap );
    wrap.blendFunc( zon::ONE, zon::ZERO );
}

// Blending back to the scene's: colour (SrcAlpha, InvSrcAlpha), alpha (One, One).
void EndWallPass( zon::GlWrap& wrap )
{
    wrap.m_blendDesc.SetBlendModes( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA, zon::ONE, zon::ONE,
                                    kel::kBlendAdd, kel::kBlendAdd );
    wrap.dropBlendState();
}

// Red values are picked later as wall materials, so a sample must be one stored texel; a filtered
// mix of two neighbours could be a number that neither of them has.
void SetPointClamp( zon::Texture2DObject& texture )
{
    texture.texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterPoint );
    texture.texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterPoint );
    texture.texParameter( zon::TextureObject::PARAM_ADDRESS_U, kel::kAddressClamp );
    texture.texParameter( zon::TextureObject::PARAM_ADDRESS_V, kel::kAddressClamp );
}

// Binds texture at unit, or leaves the unit empty.
void BindOrClear( const common::StrongHandle<zon::Texture2DObject>& texture, int unit )
{
    if ( texture )
        texture->bind_to_unit( unit );
    else
        zon::TextureObject::unbind_unit( unit );
}

// floor(c) clamped to 0 .. kLastPickedCell; NaN gives 0.
int PickedCell( float c )
{
    // The limits are tested while the value is still a float, because converting an out-of-range
    // float to int is undefined. So -3.2 gives 0, 17.9 gives 17 and 300 gives 254.
    const float cell = std::floor( c );
    if ( !( cell > 0.0f ) )
        return 0;
    return cell >= float( kLastPickedCell ) ? kLastPickedCell : int( cell );
}

kel::GfxDeviceContext_c& DeviceContext()
{
    return kel::GfxContext_c::Get()->GetDeviceContext();
}

// Each successful call needs an Unmap of the same buffer. The copying methods do that at once,
// while picking keeps its buffer mapped until endUserDataPicking. The callers handle a null
// result.
const uint8_t* MapForReading( const kel::IntrusivePtr_c<kel::GfxBuffer_c>& buffer )
{
    return static_cast<const uint8_t*>( DeviceContext().Map( buffer, kel::kMapRead, 0, -1 ) );
}

bool HasBuffer( const common::StrongHandle<glutils::OffscreenBits::PixelBuffer>& buffer )
{
    return buffer && buffer->getBuffer();
}

} // namespace

void TrivialFluidManager::InitTrivialFluidManager( const common::StrongHandle<zon::VramManager>& )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // Repeated calls are cheap once both programs are loaded for the current device. A new device,
    // or one program missing, loads both again.
    if ( s_res.device == device && s_res.combine && s_res.updateStaticWall )
        return;
    s_res.device = device;
    s_res.combine = framework::cgbase::loadProgramPair( "lib/zon/default.vpo", "CombineDistanceFields.fpo" );
    s_res.updateStaticWall =
        framework::cgbase::loadProgramPair( "lib/zon/default.vpo", "UpdateStaticWallTex.fpo" );
}

void TrivialFluidManager::Shutdown()
{
    // Assigning an empty record drops the program handles, so the next InitTrivialFluidManager
    // loads them again.
    s_res = DrawResources();
}

void TrivialFluidManager::initDistanceField( math::v2 origin, math::v2 size )
{
    // A NaN, infinite, zero or negative size is refused before anything changes, so the previous
    // field and its mapping stay in use.
    if ( !m_vram || !std::isfinite( size.x ) || !std::isfinite( size.y ) || !( size.x > 0.0f ) ||
         !( size.y > 0.0f ) )
        return;
    // The picking buffer may still be mapped, and the read-back buffers are overwritten below.
    endUserDataPicking();
    m_fieldPosition = origin;
    m_fieldSize = size;
    const float longer = std::max( size.x, size.y );
    // Both axes use the scale of the longer side, which keeps the cells square. A field of 40 by
    // 20 gets 6.4 cells per unit both ways.
    m_pickingScale = { float( kSide ) / longer, float( kSide ) / longer };
    // Rounds to the nearest cell count: sides of 40 and 20 give 256 and 128 cells. The lower limit
    // keeps a very thin field at one cell, as 1000 by 1 would otherwise round to 0.
    const auto cells = [longer]( float side )
    { return std::clamp( int( side * float( kSide ) / longer + 0.5f ), 1, kSide ); };
    common::StrongHandle<TFM_VramData::WallField> field(
        new TFM_VramData::WallField( cells( size.x ), cells( size.y ), false ) );
    field->setMapping( origin, size );
    field->clear( 0.0f );
    m_vram->combinedField = field;

    m_vram->walls.init( m_vram->vramManager, "Walls", kSide, kSide, false, true, true, 0 );
    // The snapshot holds no walls until the first static-wall update, and picking reads none
    // until the first combination has been read back.
    const std::vector<uint8_t> zeros( std::size_t( kSide ) * kRowBytes, 0 );
    common::StrongHandle<zon::Texture2DObject> snapshot( new zon::Texture2DObject( m_vram->vramManager ) );
    if ( snapshot->allocBuffer2D( kSide, kSide, kInternalFormat, kFormatRgba8, kTypeBytes, 0, {} ) )
        snapshot->texImage2D( 0, kSide, kSide, kFormatRgba8, kTypeBytes, zeros.data() );
    SetPointClamp( *snapshot );
    m_vram->staticWallSnapshot = snapshot;
    // The size is capped by both the buffer and the zeros, so neither is overrun.
    for ( const common::StrongHandle<glutils::OffscreenBits::PixelBuffer>& buffer : m_vram->readBack )
        if ( HasBuffer( buffer ) )
            DeviceContext().BufferData( buffer->getBuffer(), zeros.data(), 0,
                                        std::min( buffer->getSize(), int( zeros.size() ) ) );
}

// Has to be paired with endOffscreen, which undoes the two steps in reverse order: first the
// pushed state, then the target.
void TrivialFluidManager::beginOffscreen( glutils::OffscreenBits& offscreen,
                                          const common::StrongHandle<zon::Texture2DObject>& depthTexture,
                                          const math::matrix& projection, const char* name )
{
    offscreen.begin( name, depthTexture );
    PushOffscreenPassState( *zon::GlWrap::_context, projection );
}

void TrivialFluidManager::endOffscreen( glutils::OffscreenBits& offscreen )
{
    PopOffscreenPassState( *zon::GlWrap::_context );
    offscreen.end();
}

// Takes the static walls through the CPU: they are drawn into the walls target, read back, and
// uploaded into the snapshot that combineWallTextures samples. Then the flooding schedule starts
// afresh, so that the field follows the new walls quickly.
void TrivialFluidManager::updateStaticWallTex()
{
    if ( !m_vram || !m_vram->combinedField || !m_vram->jumpFlooding )
        return;
    TFM_VramData& vram = *m_vram;
    zon::GlWrap* wrap = zon::GlWrap::_context;
    const common::StrongHandle<glutils::OffscreenBits::PixelBuffer>& readBack =
        vram.walls.getReadBackBuffer();
    // When the target or its buffer is not ready the old snapshot stays, but the schedule below is
    // reset all the same.
    if ( wrap != nullptr && vram.walls.isInitialised() && HasBuffer( readBack ) )
    {
        beginOffscreen( vram.walls, nullptr, math::matrix::Ortho( -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f ),
                        nullptr );
        BeginWallPass( *wrap );
        // Without a static wall texture the snapshot holds no walls.
        if ( vram.staticWallTexture && s_res.updateStaticWall )
        {
            glutils::BindWithModelviewProjection( *wrap, s_res.updateStaticWall, "_ModelviewProjection" )
                .Commit();
            vram.staticWallTexture->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterPoint );
            vram.staticWallTexture->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterPoint );
            vram.staticWallTexture->bind_to_unit( 0 );
            wrap->drawQuad();
        }
        EndWallPass( *wrap );
        wrap->colorMask( true, true, true, false );
        zon::TextureObject::unbind_unit( 0 );
        const bool read = vram.walls.read( nullptr );
        // Runs whether or not the read succeeded, since the state pushed by beginOffscreen must be
        // popped in either case.
        endOffscreen( vram.walls );
        if ( read && vram.staticWallSnapshot )
            if ( const uint8_t* pixels = MapForReading( readBack->getBuffer() ) )
            {
                vram.staticWallSnapshot->texImage2D( 0, kSide, kSide, kFormatRgba8, kTypeBytes, pixels );
                DeviceContext().Unmap( readBack->getBuffer() );
            }
    }
    m_frameCounter = 0;
    // The next two calls of rebuildWallField use the full number of passes, run even while paused,
    // and make the new picture available to picking at once.
    m_holdCounter = 2;
    // Cancels a copy still due from a flood that was seeded with the old walls.
    m_readBackCountdown = 0;
    vram.jumpFlooding->restart();
}

void TrivialFluidManager::combineWallTextures()
{
    TFM_VramData& vram = *m_vram;
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    // The target's 256 texels span 2 units of the projection, so one texel is 1/128 and the
    // division turns an offset in texels into projection units.
    const float x = kel::GfxDevice_c::Get()->GetSubPixelOffset() / 128.0f;
    beginOffscreen( vram.distField, nullptr,
                    math::matrix::Ortho( -1.0f - x, 1.0f - x, x - 1.0f, x + 1.0f, -1.0f, 1.0f ), nullptr );
    BeginWallPass( wrap );
    if ( s_res.combine )
    {
        kel::ConstantBuffer_c& pixel =
            glutils::BindWithModelviewProjection( wrap, s_res.combine, "_ModelviewProjection" );
        // The field's world fills its cells at the bottom-left of the target.
        const int w = vram.combinedField->width();
        const int h = vram.combinedField->height();
        // The longer side has 256 cells and keeps factor 1; the shorter one gets 256 divided by
        // its cell count. A field of 256 by 128 cells gives 1 and 2, one of 64 by 256 gives 4 and
        // 1.
        const float stretch[4] = { 0.0f, 0.0f, w > h ? 1.0f : float( kSide ) / float( w ),
                                   w > h ? float( kSide ) / float( h ) : 1.0f };
        glutils::SetConstant( pixel, "_Vec0", stretch, int( sizeof( stretch ) ) );
        pixel.Commit();
        // An input that does not exist is unbound, so that the program cannot sample a texture
        // left on that unit by earlier drawing.
        BindOrClear( vram.staticWallSnapshot, 0 );
        BindOrClear( vram.dynamicWallTexture, 1 );
        BindOrClear( vram.rockDrawer ? vram.rockDrawer->rocksBWTarget().getColourTexture()
                                     : common::StrongHandle<zon::Texture2DObject>(),
                     2 );
        wrap.drawQuad();
    }
    EndWallPass( wrap );

    // The buffer mapped for picking is the very one the next read writes to, so it has to be
    // unmapped first.
    endUserDataPicking();
    int& index = vram.readBackIndex;
    vram.distField.read( vram.readBack[index] );
    // The two buffers take turns. With index 0 the new picture goes to buffer 0 and picking moves
    // to buffer 1, which holds the previous combination, so the CPU need not wait for the read
    // just issued.
    index ^= 1;
    // While held the picture of this frame is picked at once.
    if ( m_holdCounter != 0 )
        vram.distField.read( vram.readBack[index] );
    beginUserDataPicking();

    wrap.colorMask( true, true, true, false );
    endOffscreen( vram.distField );
    for ( int unit = 0; unit < 3; ++unit )
        zon::TextureObject::unbind_unit( unit );
}

// Maps the buffer at readBackIndex and leaves it mapped, so that each pick is a plain memory read.
// If there is no buffer or the mapping fails, the image stays null and picks return 0.
void TrivialFluidManager::beginUserDataPicking()
{
    endUserDataPicking();
    m_pickingStride = kSide;
    if ( !m_vram )
        return;
    const common::StrongHandle<glutils::OffscreenBits::PixelBuffer>& buffer =
        m_vram->readBack[m_vram->readBackIndex];
    if ( !HasBuffer( buffer ) )
        return;
    m_pickingImage = MapForReading( buffer->getBuffer() );
    if ( m_pickingImage != nullptr )
        m_pickingBuffer = buffer->getBuffer();
}

void TrivialFluidManager::endUserDataPicking()
{
    // m_pickingBuffer is set only for an image mapped by beginUserDataPicking, so an image given
    // to setPickingImage is just forgotten here.
    if ( m_pickingImage != nullptr && m_pickingBuffer && kel::GfxContext_c::Get() != nullptr )
        DeviceContext().Unmap( m_pickingBuffer );
    m_pickingBuffer = nullptr;
    m_pickingImage = nullptr;
}

// The image is not copied: it must stay valid until picking ends or another image replaces it. It
// needs 4 bytes per texel and rows of 256 texels.
void TrivialFluidManager::setPickingImage( const uint8_t* image )
{
    endUserDataPicking();
    m_pickingStride = kSide;
    m_pickingImage = image;
}

// Returns the first byte of the texel under p; points outside the field take the nearest cell that
// may be picked. With the field at the origin and a scale of 6.4, (10, 5) is cell (64, 32), at
// byte (64 + 32 * 256) * 4 = 33024.
int32_t TrivialFluidManager::pickUserData( math::v2 p ) const
{
    if ( m_pickingImage == nullptr )
        return 0;
    const int cx = PickedCell( ( p.x - m_fieldPosition.x ) * m_pickingScale.x );
    const int cy = PickedCell( ( p.y - m_fieldPosition.y ) * m_pickingScale.y );
    return m_pickingImage[( std::size_t( cx ) + std::size_t( cy ) * std::size_t( m_pickingStride ) ) * 4];
}

// Advances the wall field by one frame: seed a new picture if no flood is running, flood it for
// some passes, decode once the flood has ended, and copy the result when its countdown runs out.
void TrivialFluidManager::rebuildWallField()
{
    if ( !m_vram || !m_vram->jumpFlooding || !m_vram->combinedField || zon::GlWrap::_context == nullptr ||
         kel::GfxContext_c::Get() == nullptr )
        return;
    glutils::JumpFlooding& flooding = *m_vram->jumpFlooding;
    int passes = flooding.maxPasses();
    // Outside the hold the work is spread out at half the passes per call, and a pause stops it
    // entirely.
    if ( m_holdCounter <= 0 )
    {
        if ( m_paused != 0 )
            return;
        m_frameCounter = std::min( m_frameCounter + 1, kFrameCounterCap );
        passes /= 2;
    }
    flooding.setPassesPerCall( passes );
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    {
        const glutils::DebugMarker marker( wrap, "TFM combine wall textures" );
        // State 0 means that no flood is under way; a new seed picture in the middle of one would
        // mix two states of the walls.
        if ( flooding.getState() == 0 )
            combineWallTextures();
    }
    {
        const GM_Profiler::Scope timer( "TFM jump flooding" );
        const glutils::DebugMarker marker( wrap, "TFM jump flooding" );
        flooding.process( m_vram->distField.getColourTexture(), kSignedMode, 0, 0 );
    }
    int m = 0;
    if ( flooding.getState() != 0 )
        m = m_readBackCountdown;
    else
    {
        flooding.decodeDistance( kSide, kSide );
        // A count of 1 copies in this same call, as wanted during the hold. A count of 2 leaves 1
        // in m_readBackCountdown, and the next call, with a new flood already running, does the
        // copy.
        m = m_holdCounter == 0 ? 2 : 1;
    }
    if ( m != 0 )
    {
        m_readBackCountdown = m - 1;
        if ( m == 1 )
            copyWallField();
    }
    // Lowered last, because the combination and the choice of m above both depend on this frame's
    // value.
    if ( m_holdCounter != 0 )
        --m_holdCounter;
}

void TrivialFluidManager::copyWallField()
{
    const GM_Profiler::Scope timer( "TFM combine field" );
    const common::StrongHandle<glutils::OffscreenBits::PixelBuffer>& readBack =
        m_vram->jumpFlooding->getReadback();
    // The loop relies on 256 full rows of 1024 bytes, so a smaller buffer is refused and the field
    // keeps its last contents.
    if ( !HasBuffer( readBack ) || readBack->getSize() < kSide * kRowBytes )
        return;
    const uint8_t* image = MapForReading( readBack->getBuffer() );
    if ( image == nullptr )
        return;
    TFM_VramData::WallField& field = *m_vram->combinedField;
    // Only the first byte of each pixel is kept: cell (3, 2) comes from byte 2 * 1024 + 4 * 3 =
    // 2060. initDistanceField limits both sides to 256 cells, so the reads stay inside the image.
    for ( int i = 0; i < field.height(); ++i )
    {
        unsigned char* row = nullptr;
        field.rawData( 0, i, &row );
        for ( int k = 0; k < field.width(); ++k )
            row[k] = image[i * kRowBytes + 4 * k];
    }
    DeviceContext().Unmap( readBack->getBuffer() );
}

common::StrongHandle<MappedDistanceFieldAllocatable<unsigned char>>
TrivialFluidManager::getCombinedDistanceField() const
{
    return m_vram ? m_vram->combinedField
                  : common::StrongHandle<MappedDistanceFieldAllocatable<unsigned char>>();
}

void TrivialFluidManager::renderDebug()
{
    if ( !m_vram )
        return;
    const TFM_VramData& vram = *m_vram;
    using Texture = common::StrongHandle<zon::Texture2DObject>;
    // Stands in for the pictures of drawers that do not exist; the first two previews fall back to
    // the snapshot instead.
    const Texture none;
    const auto colourOf = []( const glutils::OffscreenBits& target ) { return target.getColourTexture(); };
    const struct
    {
        Texture texture;
        float x; // steps of gDebugSX
        float y; // steps of gDebugSY
    } previews[9] = {
        { vram.staticWallTexture ? vram.staticWallTexture : vram.staticWallSnapshot, 0, 0 },
        { vram.dynamicWallTexture ? vram.dynamicWallTexture : vram.staticWallSnapshot, 1, 0 },
        { vram.staticWallSnapshot, 2, 0 },
        { colourOf( vram.distField ), 3, 0 },
        { vram.jumpFlooding ? vram.jumpFlooding->getResult() : none, 4, 0 },
        { vram.rockDrawer ? colourOf( vram.rockDrawer->rocksBWTarget() ) : none, 5, 0 },
        { vram.rockDrawer ? colourOf( vram.rockDrawer->rocksExtTarget() ) : none, 6, 0 },
        { vram.fluidDrawer ? colourOf( vram.fluidDrawer->generationTarget() ) : none, 2, 1 },
        { vram.fluidDrawer ? colourOf( vram.fluidDrawer->hazeTarget( vram.fluidDrawer->hazeIndex() ) ) : none,
          3, 2 },
    };
    for ( int i = 0; i < 9; ++i )
        if ( gDebugFlags[i] != 0 )
            lumo2d::PreviewTexture( previews[i].texture, gDebugX + previews[i].x * gDebugSX,
                                    gDebugY + previews[i].y * gDebugSY, 0.0f, 0.0f );
}

} // namespace fluidtest
