#pragma once
// Distance transform of a square wall texture on the GPU by jump flooding: a seed pass turns
// the walls into seed data, a flip pass starts the ping-pong between two targets, then
// floor(log2 size) jump passes of halving steps spread the nearest seed, and a decode pass
// turns the latest result into distances that are read back without waiting. The owner spreads
// the jump passes of a flood over calls with passesPerCall and reads the state after each
// call. All instances share one table of programs, loaded with the first and released with
// the last. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/support/StrongHandle.h"
#include "graphics/ShaderProgram.h"
#include "render/glutils/OffscreenBits.h"
#include "render/zon/TextureObject.h"

namespace glutils
{

class JumpFlooding : public common::StrongHandledObject<JumpFlooding, true, false>
{
public:
    // Chooses the seed, flip and decode programs.
    enum Mode
    {
        MODE_COLORED = 0,  // any colour channel is a wall; unsigned distances
        MODE_SIGNED = 1,   // red walls; distances positive inside, negative outside
        MODE_UNSIGNED = 2, // red walls; distances outside, 0 inside
    };

    struct DistanceFilterArgs
    {
        float a = 0.62f;
        float b = 3.43f;
        float c = 0.0f;
        float d = 1.0f;
    };

    // Slots of the shared program table.
    enum ProgramSlot
    {
        SLOT_PLAIN = 0,
        SLOT_PLAIN_COLOURED = 1,
        SLOT_JUMP = 2,
        SLOT_FLIP_COLORED = 3,
        SLOT_FLIP_NON_COLORED = 4,
        SLOT_FLIP = 5,
        SLOT_SEED_COLORED = 6,
        SLOT_SEED_SIGNED = 7,
        SLOT_SEED_UNSIGNED = 8,
        SLOT_SEED = 9,
        SLOT_DECODE_SIGNED = 10,
        SLOT_DECODE_UNSIGNED = 11,
        SLOT_DECODE = 12,
        SLOT_COUNT = 13,
    };

    // Builds both targets "JumpFlooding" (size x size, four 16-bit float channels a pixel, which
    // hold seed positions exactly up to a side of 2048, point filtered) and the read-back
    // buffer, counts the instance in the shared programs (loading them with the first) and
    // selects mode 0. A larger side is reported on stderr and builds no targets, so nothing is
    // flooded. optionFlag is kept and not read.
    JumpFlooding( int size, bool noReadback, bool optionFlag );
    ~JumpFlooding() override;
    JumpFlooding( const JumpFlooding& ) = delete;
    JumpFlooding& operator=( const JumpFlooding& ) = delete;

    // pingPong 0 and the mode's programs; a mode outside Mode changes no program.
    void setup( int mode );
    // At state 0 seeds from texture (drawn over sourceWidth x sourceHeight pixels of the
    // target, the whole target for a side of 0) and flips, then state is 1 and, on the first
    // flood only, the jump passes start at once; otherwise runs up to passesPerCall jump
    // passes. State returns to 0 when the flood is complete. Alpha writes are off afterwards.
    // Nothing without the render-state wrapper, a texture or the programs.
    void process( const common::StrongHandle<zon::TextureObject>& texture, int mode, int sourceWidth,
                  int sourceHeight );
    // Decodes the latest result into the other target and, unless read-back is off or a side
    // is not positive, requests its width x height pixels into the read-back buffer, which
    // ends the first flood. Nothing without the wrapper or the decode program.
    void decodeDistance( int width, int height );
    // The next process starts a new flood whose jump passes run in the seeding call.
    void restart();

    int maxPasses() const { return m_maxPassCount; }
    int size() const { return m_size; }
    int getState() const { return m_state; }
    int getPassesPerCall() const { return m_passesPerCall; }
    void setPassesPerCall( int passes ) { m_passesPerCall = passes; }
    bool isFirstFlood() const { return m_firstFlood; }
    int getPingPong() const { return m_pingPong; }
    int getMode() const { return m_mode; }
    bool getOptionFlag() const { return m_optionFlag; }
    const OffscreenBits& getTarget( int index ) const { return m_targets[index & 1]; }
    // Four bytes a pixel (the decoded channels scaled to 0 .. 255), rows of the requested width,
    // row 0 first.
    const common::StrongHandle<OffscreenBits::PixelBuffer>& getReadback() const { return m_readback; }
    // Always empty.
    common::StrongHandle<zon::Texture2DObject> getResult() const { return {}; }
    common::StrongHandle<zon::Texture2DObject> getSeedData() const { return {}; }
    const DistanceFilterArgs& getDistanceFilterArgs() const { return m_distanceFilterArgs; }
    void setDistanceFilterArgs( float a, float b, float c, float d )
    {
        m_distanceFilterArgs = { a, b, c, d };
    }

    // The shared program of slot; null while no instance lives or when it did not load.
    static const kel::IntrusivePtr_c<kel::ShaderProgram_c>& getProgram( int slot );

    // Debug views. showTex draws texture (the latest result when empty) with the default
    // shader; saveTex draws it into target 0 and saves that as "jf_<size>_<n>.tga", n counting
    // from 0.
    void showTex( const common::StrongHandle<zon::TextureObject>& texture );
    void saveTex( const common::StrongHandle<zon::TextureObject>& texture );

private:
    // The jump passes of this call.
    void internal_process();
    // Draws one pass into target[pingPong] from source, flipping pingPong.
    void seedPass( const common::StrongHandle<zon::TextureObject>& texture, int sourceWidth,
                   int sourceHeight );
    void flipPass( const common::StrongHandle<zon::TextureObject>& texture );
    const common::StrongHandle<zon::Texture2DObject>& latestResult() const
    {
        return m_targets[1 - m_pingPong].getColourTexture();
    }

    static void acquirePrograms();
    static void releasePrograms();

    static kel::IntrusivePtr_c<kel::ShaderProgram_c> ms_programs[SLOT_COUNT];
    static int ms_liveCount;
    static int ms_saveCount;

    int m_mode = MODE_COLORED;
    int m_size = 0;
    int m_maxPassCount = -1;
    int m_state = 0;
    int m_step = 0;
    int m_passesPerCall = 0;
    int m_pingPong = 0;
    OffscreenBits m_targets[2];
    bool m_firstFlood = true;
    common::StrongHandle<OffscreenBits::PixelBuffer> m_readback;
    bool m_noReadback = false;
    bool m_optionFlag = false;
    int m_floodLength = 0;
    DistanceFilterArgs m_distanceFilterArgs;
};

} // namespace glutils
