// The textures, programs and blend state every fluid drawer shares.

#include "liquid/drawers/FluidDrawer.h"

#include "graphics/GfxDevice.h"
#include "graphics/SamplerState.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/kel_cgbase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fluidtest
{

// Builds and holds the one set of textures, programs and blend state that the drawers' passes
// read. InitFluidDrawer() computes the falloff, ramp and lattice tables as bytes, uploads them,
// then loads the programs that suit the device. Whether the device can blend per target decides
// which programs are loaded and which path render() takes. Shutdown() empties the set, after which
// it can be built again.
FluidDrawer::DrawResources FluidDrawer::s_res;

namespace
{

constexpr int kSmallSide = 8; // falloff and ramp
constexpr uint8_t kRamp[kSmallSide] = { 0, 0, 0, 0, 180, 220, 255, 255 };
constexpr float kLatticeRow = 128.0f / 12.0f; // rows between lattice vertices a + b apart by one

// Truncates before clamping, so a full weight of 1.0 * 256 = 256 is stored as 255 and negative
// values as 0.
uint8_t ClampByte( float value )
{
    return uint8_t( std::clamp( int( value ), 0, 255 ) );
}

// trunc( v + 0.5 ) above 0, trunc( v - 0.5 ) otherwise.
int Round( float v )
{
    return v > 0.0f ? int( v + 0.5f ) : int( v - 0.5f );
}

// Offset of a corner from the texel, doubled around 128, in its low 8 bits.
uint8_t Offset( float corner, int texel )
{
    // A corner at row 10.67 seen from texel 3 gives 2 * (11 - 3) + 128 = 144, and (144 - 128) / 2
    // brings back 8. Only -64 to 63 are distinct: +64 gives 256, stored as 0 just like -64.
    return uint8_t( ( 2 * ( Round( corner ) - texel ) + 128 ) & 0xff );
}

kel::IntrusivePtr_c<kel::BlendState_c> MakeMrtBlend( kel::GfxDevice_c& device )
{
    // The entries follow the colour attachments. The first takes the maximum, as generate() does
    // with one target; the second blends velocity by source alpha and keeps the stored alpha, as
    // the separate velocity pass does with its mask.
    kel::BlendStateDesc_c descs[2];
    descs[0].SetBlendModes( kel::kBlendOne, kel::kBlendOne, kel::kBlendOne, kel::kBlendOne, kel::kBlendMax,
                            kel::kBlendMax );
    descs[1].SetBlendModes( kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendZero, kel::kBlendOne,
                            kel::kBlendAdd, kel::kBlendAdd );
    return device.CreateBlendState( descs, 2 );
}

void SetSampling( zon::Texture2DObject& texture, int filter, int address )
{
    texture.texParameter( zon::TextureObject::PARAM_MIN_FILTER, filter );
    texture.texParameter( zon::TextureObject::PARAM_MAG_FILTER, filter );
    texture.texParameter( zon::TextureObject::PARAM_ADDRESS_U, address );
    texture.texParameter( zon::TextureObject::PARAM_ADDRESS_V, address );
}

// An 8-bit RGBA texture of side x side texels from bytes in memory order, point sampled and
// clamped.
common::StrongHandle<zon::Texture2DObject> RgbaTable( const common::StrongHandle<zon::VramManager>& vram,
                                                      int side, const std::vector<uint8_t>& bytes )
{
    common::StrongHandle<zon::Texture2DObject> texture =
        glutils::CreateTexture<unsigned int>( vram, side, side, bytes.data(), {}, 0 );
    // Linear filtering would mix offsets of neighbouring texels that can belong to different
    // corners, giving a position that is neither.
    SetSampling( *texture, kel::kFilterPoint, kel::kAddressClamp );
    return texture;
}

} // namespace

std::vector<uint8_t> FluidDrawer::FalloffBytes()
{
    std::vector<uint8_t> bytes( kSmallSide * kSmallSide );
    for ( int y = 0; y < kSmallSide; ++y )
        for ( int x = 0; x < kSmallSide; ++x )
        {
            // Distance is measured from the middle of the 8 x 8 grid and the value reaches 0 at 4
            // texels. Texel (3, 3) is 0.707 away and gives 0.823 * 256, stored as 210; the corners
            // are 4.95 away and clamp to 0.
            const float dx = float( x ) - 3.5f;
            const float dy = float( y ) - 3.5f;
            bytes[y * kSmallSide + x] =
                ClampByte( ( 1.0f - 0.25f * std::sqrt( dx * dx + dy * dy ) ) * 256.0f );
        }
    return bytes;
}

std::vector<uint8_t> FluidDrawer::TooningRampBytes()
{
    std::vector<uint8_t> bytes( kSmallSide * kSmallSide * 4 );
    for ( int y = 0; y < kSmallSide; ++y )
        for ( int x = 0; x < kSmallSide; ++x )
            std::memset( &bytes[( y * kSmallSide + x ) * 4], kRamp[x], 4 );
    return bytes;
}

// A triangle lattice with vertices at rows (128 / 12)(a + b) and columns 64(a - b): each texel
// gets corner `table` of its triangle, with the corner's weight and its offset from the texel.
std::vector<uint8_t> FluidDrawer::LatticeBytes( int table )
{
    std::vector<uint8_t> bytes( LATTICE_SIZE * LATTICE_SIZE * 4 );
    // An unknown table still gives a block of full size, filled with zeros.
    if ( table < 0 || table > 2 )
        return bytes;
    for ( int y = 0; y < LATTICE_SIZE; ++y )
        for ( int x = 0; x < LATTICE_SIZE; ++x )
        {
            // 0.046875 is 6 / 128, so s + t = 12y / 128 and s - t = x / 64, the inverse of the
            // vertex formula above. Their floors a and b name the cell's base vertex.
            const float s = 0.046875f * float( y ) + float( x ) / 128.0f;
            const float t = 0.046875f * float( y ) - float( x ) / 128.0f;
            const float u = float( x ) / 64.0f;
            const float a = std::floor( s );
            const float b = std::floor( t );
            const float k = std::floor( u );
            const float fs = s - a;
            const float ft = t - b;
            const float fu = u - k;
            const float row0 = kLatticeRow * ( a + b );
            const float column0 = 64.0f * ( a - b );
            // Each cell holds two triangles. k equals a - b when fs >= ft and is one less
            // otherwise, so the sum is even exactly in the first case. Even uses vertices (a, b),
            // (a + 1, b), (a + 1, b + 1); odd uses (a, b), (a + 1, b + 1), (a, b + 1).
            const bool even = ( int( k + a + b ) & 1 ) == 0;
            const float rows[3] = { row0, even ? row0 + kLatticeRow : row0 + 2.0f * kLatticeRow,
                                    even ? row0 + 2.0f * kLatticeRow : row0 + kLatticeRow };
            const float columns[3] = { column0, even ? column0 + 64.0f : column0,
                                       even ? column0 : column0 - 64.0f };
            // The weights add up to 1 apart from float error, which the division removes. At x =
            // 32, y = 8, fs = 0.625, ft = 0.125 and fu = 0.5 give 0.375, 0.5 and 0.125.
            float weights[3] = { even ? 1.0f - fs : 1.0f - ft, even ? fu : fs, even ? ft : 1.0f - fu };
            const float sum = weights[0] + weights[1] + weights[2];
            for ( float& weight : weights )
                weight /= sum;
            uint8_t* texel = &bytes[( y * LATTICE_SIZE + x ) * 4];
            texel[0] = ClampByte( weights[table] * 256.0f );
            texel[1] = Offset( rows[table], y );
            texel[2] = Offset( columns[table], x );
            texel[3] = 0;
        }
    return bytes;
}

void FluidDrawer::InitFluidDrawer( const common::StrongHandle<zon::VramManager>& vram )
{
    // falloff is the first resource made, so it tells whether the set exists; later calls return
    // and share it.
    if ( s_res.falloff )
        return;
    const std::vector<uint8_t> falloff = FalloffBytes();
    s_res.falloff =
        glutils::CreateTexture<unsigned char>( vram, kSmallSide, kSmallSide, falloff.data(), {}, 0 );
    SetSampling( *s_res.falloff, kel::kFilterLinear, kel::kAddressWrap );
    s_res.tooningRamp = RgbaTable( vram, kSmallSide, TooningRampBytes() );
    for ( int i = 0; i < 3; ++i )
        s_res.lattice[i] = RgbaTable( vram, LATTICE_SIZE, LatticeBytes( i ) );

    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( device == nullptr )
        return;
    // Has to be settled before the programs load: with this state generate uses its Mrt program
    // and s_res.velocity stays empty. render() branches on the same handle.
    if ( device->HasPerTargetBlending() )
        s_res.mrtBlend = MakeMrtBlend( *device );
    s_res.generate = framework::cgbase::loadProgramPair(
        "FluidDrawerDefault.vpo", s_res.mrtBlend ? "FluidDrawerGenerateMrt.fpo" : "FluidDrawerGenerate.fpo" );
    s_res.blur = framework::cgbase::loadProgramPair( "FluidDrawerDefault.vpo", "FluidDrawerBlur.fpo" );
    if ( !s_res.mrtBlend )
        s_res.velocity =
            framework::cgbase::loadProgramPair( "FluidDrawerDefault.vpo", "FluidDrawerVelocity.fpo" );
    s_res.resample = framework::cgbase::loadProgramPair( "lib/zon/default.vpo", "FluidDrawerResample.fpo" );
    // The passes feed programs built on FluidDrawerOffscreen.vpo with "_Proj" and the others with
    // "_ModelviewProjection", so changing a vertex program here means changing its pass too.
    s_res.stream = framework::cgbase::loadProgramPair( "FluidDrawerOffscreen.vpo", "FluidDrawerStream.fpo" );
    s_res.final[0] = framework::cgbase::loadProgramPair( "FluidDrawerOffscreen.vpo", "FluidDrawerFinal.fpo" );
    s_res.final[1] =
        framework::cgbase::loadProgramPair( "FluidDrawerOffscreen.vpo", "FluidDrawerFinal_with_mercury.fpo" );
    s_res.back = framework::cgbase::loadProgramPair( "lib/zon/default.vpo", "FluidDrawerOffscreenBack.fpo" );
    s_res.glow = framework::cgbase::loadProgramPair( "FluidDrawerOffscreen.vpo", "FluidDrawerGlow.fpo" );
    s_res.screenHaze = framework::cgbase::loadProgramPair( "FluidDrawerOffscreen.vpo", "ScreenHaze.fpo" );
    s_res.hazeFeedback =
        framework::cgbase::loadProgramPair( "FluidDrawerDefault.vpo", "ScreenHazeFeedback.fpo" );
    s_res.distortionEffect =
        framework::cgbase::loadProgramPair( "FluidDrawerDefault.vpo", "ScreenHazeDistortionEffect.fpo" );
}

void FluidDrawer::Shutdown()
{
    s_res = DrawResources();
}

} // namespace fluidtest
