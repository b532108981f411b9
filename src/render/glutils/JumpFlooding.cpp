/*
 * Runs a GPU distance transform as a chain of quads drawn alternately into two targets. process
 * seeds and flips at state 0, then internal_process raises m_state once per jump pass until the
 * flood length is reached and the state returns to 0, possibly over several calls. decodeDistance
 * belongs after that return: it writes distances into the same pair of targets, which a later jump
 * pass would read as seeds. The program table is static and counted by instance, and setup points
 * its three mode-dependent slots at the programs of the flood about to start.
 */
#include "render/glutils/JumpFlooding.h"

#include "core/common/StrId.h"
#include "core/maths/Matrix.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "graphics/SamplerState.h"
#include "render/glutils/DebugMarker.h"
#include "render/glutils/FullTargetQuad.h"
#include "render/glutils/ProgramConstants.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/kel_cgbase.h"

#include <cstdio>

namespace glutils
{

kel::IntrusivePtr_c<kel::ShaderProgram_c> JumpFlooding::ms_programs[SLOT_COUNT];
int JumpFlooding::ms_liveCount = 0;
int JumpFlooding::ms_saveCount = 0;

namespace
{

constexpr const char* kMatrixName = "_ModelviewProjection";
// The largest side whose pixel positions the targets' 16-bit float channels hold exactly.
constexpr int kMaxSide = 2048;

struct ProgramFiles
{
    int slot;
    const char* vertex;
    const char* fragment;
};

// SLOT_FLIP, SLOT_SEED and SLOT_DECODE have no files here: setup fills them with further
// references to programs loaded from this table.
constexpr ProgramFiles kProgramFiles[] = {
    { JumpFlooding::SLOT_PLAIN, "jump_flooding1.vpo", "jump_flooding1.fpo" },
    { JumpFlooding::SLOT_PLAIN_COLOURED, "jump_flooding1_color.vpo", "jump_flooding1.fpo" },
    { JumpFlooding::SLOT_JUMP, "jump_flooding2.vpo", "jump_flooding_1pass.fpo" },
    { JumpFlooding::SLOT_FLIP_COLORED, "jump_flooding2.vpo", "jump_flooding_init_flip_data_colored.fpo" },
    { JumpFlooding::SLOT_FLIP_NON_COLORED, "jump_flooding2.vpo",
      "jump_flooding_init_flip_data_non_colored.fpo" },
    { JumpFlooding::SLOT_SEED_COLORED, "jump_flooding2.vpo", "jump_flooding_init_seed_data_colored.fpo" },
    { JumpFlooding::SLOT_SEED_SIGNED, "jump_flooding2.vpo", "jump_flooding_init_seed_data_signed.fpo" },
    { JumpFlooding::SLOT_SEED_UNSIGNED, "jump_flooding2.vpo", "jump_flooding_init_seed_data_unsigned.fpo" },
    { JumpFlooding::SLOT_DECODE_SIGNED, "jump_flooding2.vpo", "jump_flooding_decode_distance_signed.fpo" },
    { JumpFlooding::SLOT_DECODE_UNSIGNED, "jump_flooding2.vpo",
      "jump_flooding_decode_distance_unsigned.fpo" },
};

// Flip, seed and decode slots of each mode.
struct ModePrograms
{
    int flip;
    int seed;
    int decode;
};
// Indexed by mode, so the rows must stay in the order of the Mode values.
constexpr ModePrograms kModePrograms[] = {
    { JumpFlooding::SLOT_FLIP_COLORED, JumpFlooding::SLOT_SEED_COLORED, JumpFlooding::SLOT_DECODE_UNSIGNED },
    { JumpFlooding::SLOT_FLIP_NON_COLORED, JumpFlooding::SLOT_SEED_SIGNED, JumpFlooding::SLOT_DECODE_SIGNED },
    { JumpFlooding::SLOT_FLIP_NON_COLORED, JumpFlooding::SLOT_SEED_UNSIGNED,
      JumpFlooding::SLOT_DECODE_UNSIGNED },
};

// Counts the bits of size: floor(log2 size) + 1, 0 for 0.
int BinaryDigits( int size )
{
    // A size of 300 goes through 300, 150, 75, 37, 18, 9, 4, 2, 1 and counts 9. A negative size is
    // taken as 0, so the loop does not run.
    int digits = 0;
    for ( unsigned rest = unsigned( size > 0 ? size : 0 ); rest != 0; rest >>= 1 )
        ++digits;
    return digits;
}
} // namespace

JumpFlooding::JumpFlooding( int size, bool noReadback, bool optionFlag )
    : m_size( size ), m_noReadback( noReadback ), m_optionFlag( optionFlag )
{
    // A side of 256 has 9 digits: 8 jump passes with steps 128 down to 1, and a flood length of 9
    // because m_state counts from 1 while they run. Unless the owner changes it, one call may run
    // them all.
    const int digits = BinaryDigits( size );
    m_maxPassCount = digits - 1;
    m_floodLength = digits;
    m_passesPerCall = digits - 1;

    OffscreenBits::Args args;
    args.depth = false;
    args.depthTexture = false;
    args.colour = true;
    args.readBack = true;
    args.pixelKind = OffscreenBits::PIXEL_HALF;
    args.mipLevels = 0;
    args.colourFlags = 7;
    args.renderBufferFlags = 32;
    args.depthTextureFlags = 2050;
    if ( size > kMaxSide )
        std::fprintf(
            stderr,
            "jump flooding: a side of %d is above %d, the most seed positions hold; nothing is flooded\n",
            size, kMaxSide );
    else
        for ( OffscreenBits& target : m_targets )
        {
            target.init( zon::DefaultVramManager::Get(), "JumpFlooding", size, size, args );
            if ( const common::StrongHandle<zon::Texture2DObject>& colour = target.getColourTexture() )
            {
                colour->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterPoint );
                colour->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterPoint );
            }
        }
    // Decoded distances are read as bytes, so this buffer holds 4 bytes a pixel, unlike the 8 of
    // the half-float targets' own read-back buffers.
    m_readback = m_targets[0].createBytePackBufferRef();
    // setup copies loaded programs into the mode slots, so loading has to come first. An oversized
    // instance is counted too, which keeps the release in the destructor balanced.
    acquirePrograms();
    setup( MODE_COLORED );
}

JumpFlooding::~JumpFlooding()
{
    releasePrograms();
}

void JumpFlooding::acquirePrograms()
{
    // The count rises even when a program fails to load, so loading is tried again only after the
    // last instance has gone and a new first one is made.
    if ( ms_liveCount++ > 0 )
        return;
    for ( const ProgramFiles& files : kProgramFiles )
    {
        ms_programs[files.slot] = framework::cgbase::loadProgramPair( files.vertex, files.fragment );
        if ( !ms_programs[files.slot] )
            std::fprintf( stderr, "jump flooding: program %s + %s did not load; its passes are skipped\n",
                          files.vertex, files.fragment );
    }
}

void JumpFlooding::releasePrograms()
{
    if ( --ms_liveCount > 0 )
        return;
    // Clears the mode slots as well; their extra references would otherwise keep programs alive
    // past the last instance.
    for ( kel::IntrusivePtr_c<kel::ShaderProgram_c>& program : ms_programs )
        program = nullptr;
}

const kel::IntrusivePtr_c<kel::ShaderProgram_c>& JumpFlooding::getProgram( int slot )
{
    // The function returns a reference, so a slot out of range needs a null pointer that outlives
    // the call.
    static const kel::IntrusivePtr_c<kel::ShaderProgram_c> s_none;
    return slot >= 0 && slot < SLOT_COUNT ? ms_programs[slot] : s_none;
}

void JumpFlooding::setup( int mode )
{
    // The seed pass of the next flood thus writes target 0. An unknown mode is still recorded in
    // m_mode, while the mode slots keep their former programs.
    m_pingPong = 0;
    m_mode = mode;
    if ( mode < MODE_COLORED || mode > MODE_UNSIGNED )
        return;
    const ModePrograms& programs = kModePrograms[mode];
    ms_programs[SLOT_FLIP] = ms_programs[programs.flip];
    ms_programs[SLOT_SEED] = ms_programs[programs.seed];
    ms_programs[SLOT_DECODE] = ms_programs[programs.decode];
}

void JumpFlooding::restart()
{
    m_state = 0;
    m_firstFlood = true;
}

void JumpFlooding::process( const common::StrongHandle<zon::TextureObject>& texture, int mode,
                            int sourceWidth, int sourceHeight )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr || !texture || !m_targets[0].isInitialised() )
        return;
    // Runs before the program test below, which looks at slots that setup fills. During a flood
    // the mode argument is ignored, since resetting the ping-pong then could make the next jump
    // pass read the wrong target.
    if ( m_state == 0 )
        setup( mode );
    const bool seeding = m_state == 0;
    if ( !ms_programs[SLOT_JUMP] || ( seeding && ( !ms_programs[SLOT_SEED] || !ms_programs[SLOT_FLIP] ) ) )
        return;

    wrap->colorMask( true, true, true, true );
    if ( seeding )
    {
        seedPass( texture, sourceWidth, sourceHeight );
        flipPass( texture );
        // Once m_firstFlood is cleared, the jump passes wait for the next call, which spreads the
        // cost. With read-back off nothing clears it, so every flood starts jumping in its seeding
        // call.
        m_state = 1;
        if ( m_firstFlood )
            internal_process();
    }
    else
        internal_process();
    wrap->colorMask( true, true, true, false );
}

void JumpFlooding::seedPass( const common::StrongHandle<zon::TextureObject>& texture, int sourceWidth,
                             int sourceHeight )
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const DebugMarker marker( wrap, "init seed data" );
    OffscreenBits& target = m_targets[m_pingPong];
    target.begin( nullptr, nullptr );
    reset_states( wrap );
    // A side of 0 seeds over the whole target, as a source of the target's size would.
    const float width = float( sourceWidth > 0 ? sourceWidth : m_size );
    const float height = float( sourceHeight > 0 ? sourceHeight : m_size );
    // With a target side of 256 and a source side of 128 the factor is 2; the other passes use 1.
    begin_quad( wrap, float( m_size ) / width, float( m_size ) / height );
    kel::ConstantBuffer_c& pixel = BindWithModelviewProjection( wrap, ms_programs[SLOT_SEED], kMatrixName );
    const float size[4] = { width, height, 1.0f / width, 1.0f / height };
    SetConstant( pixel, "_Size", size, int( sizeof( size ) ) );
    pixel.Commit();
    texture->bind_to_unit( 0 );
    draw_quad( wrap, m_size );
    end_quad( wrap );
    target.end();
    // From here latestResult is the target just written, which flipPass samples.
    m_pingPong ^= 1;
    zon::TextureObject::unbind_unit( 0 );
}

void JumpFlooding::flipPass( const common::StrongHandle<zon::TextureObject>& texture )
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const DebugMarker marker( wrap, "init ping pong data" );
    // The wall texture is not sampled in this pass; it is given point filtering, which stays set
    // on the caller's object.
    texture->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterPoint );
    texture->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterPoint );
    // The seeds lie in target 0 and this pass fills target 1, so the first jump pass reads 1 and
    // writes 0.
    OffscreenBits& target = m_targets[m_pingPong];
    target.begin( nullptr, nullptr );
    reset_states( wrap );
    begin_quad( wrap, 1.0f, 1.0f );
    BindWithModelviewProjection( wrap, ms_programs[SLOT_FLIP], kMatrixName ).Commit();
    latestResult()->bind_to_unit( 0 );
    draw_quad( wrap, m_size );
    end_quad( wrap );
    target.end();
    m_pingPong ^= 1;
    zon::TextureObject::unbind_unit( 0 );
}

void JumpFlooding::internal_process()
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    const DebugMarker marker( wrap, "internal process" );
    // m_step outlives the call so that a flood can be resumed. With a side of 256 and 3 passes per
    // call the steps are 128, 64, 32, then 16, 8, 4, then 2, 1.
    if ( m_state == 1 )
        m_step = m_size;
    reset_states( wrap );
    for ( int ran = 0; m_state < m_floodLength && ran < m_passesPerCall; ++ran )
    {
        // Halved before use, so the first step is half the side. A flood halves one time fewer
        // than the side has binary digits, so the last step is 1 and the reciprocal below never
        // divides by 0.
        m_step /= 2;
        OffscreenBits& target = m_targets[m_pingPong];
        target.begin( nullptr, nullptr );
        begin_quad( wrap, 1.0f, 1.0f );
        kel::ConstantBuffer_c& pixel =
            BindWithModelviewProjection( wrap, ms_programs[SLOT_JUMP], kMatrixName );
        latestResult()->bind_to_unit( 0 );
        const float step[4] = { float( m_step ), 1.0f / float( m_step ), 0.0f, 0.0f };
        const float size[4] = { float( m_size ), 1.0f / float( m_size ), 0.0f, 0.0f };
        SetConstant( pixel, "_Step", step, int( sizeof( step ) ) );
        SetConstant( pixel, "_Size", size, int( sizeof( size ) ) );
        pixel.Commit();
        draw_quad( wrap, m_size );
        end_quad( wrap );
        zon::TextureObject::unbind_unit( 0 );
        target.end();
        m_pingPong = 1 - m_pingPong;
        ++m_state;
    }
    // A side of 1 has a flood length of 1, so no pass runs and the state returns to 0 at once.
    if ( m_state >= m_floodLength )
        m_state = 0;
}

// Samples the latest result into the other target and then flips, so latestResult, and with it
// showTex, gives the distances until new passes are drawn. A refused read-back, such as one wider
// than the target, leaves m_firstFlood set.
void JumpFlooding::decodeDistance( int width, int height )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr || !ms_programs[SLOT_DECODE] || !m_targets[0].isInitialised() )
        return;
    const DebugMarker marker( *wrap, "decode distance" );
    OffscreenBits& target = m_targets[m_pingPong];
    target.begin( nullptr, nullptr );
    begin_quad( *wrap, 1.0f, 1.0f );
    kel::ConstantBuffer_c& pixel =
        BindWithModelviewProjection( *wrap, ms_programs[SLOT_DECODE], kMatrixName );
    SetConstant( pixel, "_Params", &m_distanceFilterArgs, int( sizeof( m_distanceFilterArgs ) ) );
    pixel.Commit();
    latestResult()->bind_to_unit( 0 );
    draw_quad( *wrap, m_size );
    end_quad( *wrap );
    zon::TextureObject::unbind_unit( 0 );
    // The first flood ends with the first read-back actually requested.
    if ( !m_noReadback && width > 0 && height > 0 && target.readBytes( 0, 0, width, height, m_readback ) )
        m_firstFlood = false;
    // readBytes binds no frame buffer itself, so it has to run before end unbinds this target.
    target.end();
    m_pingPong ^= 1;
}

void JumpFlooding::showTex( const common::StrongHandle<zon::TextureObject>& texture )
{
    const common::StrongHandle<zon::TextureObject> shown =
        texture ? texture : common::StrongHandle<zon::TextureObject>( latestResult() );
    ShowTexture( shown, math::v3{ 1.0f, 1.0f, 1.0f }, math::v3{ 0.0f, 0.0f, 0.0f }, true, false, false );
}

// Draws over target 0, so its former contents are lost. The counter is shared by the instances,
// which keeps names of equal sizes apart: the first two saves at side 256 are jf_256_0.tga and
// jf_256_1.tga.
void JumpFlooding::saveTex( const common::StrongHandle<zon::TextureObject>& texture )
{
    OffscreenBits& target = m_targets[0];
    if ( !target.isInitialised() )
        return;
    target.begin( nullptr, nullptr );
    showTex( texture );
    char name[64];
    std::snprintf( name, sizeof( name ), "jf_%i_%i.tga", m_size, ms_saveCount );
    target.save( name, nullptr );
    target.end();
    ++ms_saveCount;
}

} // namespace glutils
