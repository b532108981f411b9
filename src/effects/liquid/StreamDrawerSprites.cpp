// The stream drawer's sprites: where the scan spawns them, and their ageing and quads.

#include "effects/liquid/StreamDrawer.h"

#include "render/NBufferedVertexArrayPresets.h"

#include <cmath>
#include <cstdlib>

namespace fluidtest
{

namespace
{
using Vertex = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F;

constexpr int kPixelBytes = 4;
constexpr int kRowBytes = StreamDrawer::TARGET_SIZE * kPixelBytes;
constexpr int kScanFirst = 2;
constexpr int kScanEnd = StreamDrawer::TARGET_SIZE - 2; // neighbours stay inside the image
constexpr float kCancelled = 0.5f;                      // |f( p ) + f( q )| at most this
// World units of one pixel: the ribbons are drawn over 1920 x 1080.
constexpr math::v2 kPixelToWorld{ 1920.0f / StreamDrawer::TARGET_SIZE, 1080.0f / StreamDrawer::TARGET_SIZE };
constexpr math::v4 kSpriteColour{ 2.0f / 3.0f, 244.0f / 255.0f, 1.0f, 1.0f };

int ScanStep()
{
    // The remainder is 0 .. 14, so a step is 3 .. 17 pixels and never 0, which would hang the
    // scan.
    return 3 + std::rand() % 15;
}

const uint8_t* PixelAt( const uint8_t* pixels, int x, int y )
{
    return pixels + y * kRowBytes + x * kPixelBytes;
}

// The direction a pixel holds: red and green from 0 .. 255 to -1 .. 1.
math::v2 Direction( const uint8_t* pixels, int x, int y )
{
    const uint8_t* p = PixelAt( pixels, x, y );
    // A byte of 0 gives -1, 128 gives 0 and 255 gives 0.9921875, so 1 itself is not reached.
    return { float( p[0] ) / 128.0f - 1.0f, float( p[1] ) / 128.0f - 1.0f };
}

// Opposed directions nearly sum to zero: (0.9, 0) and (-0.6, 0) leave 0.3 and pass. Two vectors
// that are both short enough pass as well, whatever their angle.
bool Cancels( math::v2 a, math::v2 b )
{
    const math::v2 sum = a + b;
    return std::hypot( sum.x, sum.y ) <= kCancelled;
}
} // namespace

void StreamDrawer::scanStreamPixels( const uint8_t* pixels )
{
    for ( int y = kScanFirst; y < kScanEnd; y += ScanStep() )
        for ( int x = kScanFirst; x < kScanEnd; x += ScanStep() )
        {
            // The third byte must be nonzero here and in the rows above and below; the side
            // neighbours are judged by direction only.
            if ( PixelAt( pixels, x, y )[2] == 0 || PixelAt( pixels, x, y - 1 )[2] == 0 ||
                 PixelAt( pixels, x, y + 1 )[2] == 0 || m_spriteCount >= SPRITE_CAPACITY )
                continue;
            const math::v2 here = Direction( pixels, x, y );
            if ( Cancels( Direction( pixels, x - 1, y ), here ) &&
                 Cancels( Direction( pixels, x + 1, y ), here ) )
                spawnSprite( { float( x ) * kPixelToWorld.x, float( y ) * kPixelToWorld.y }, here );
        }
}

// The distance test covers the sprites spawned earlier in the same scan too, so one scan cannot
// stack them. A distance of exactly SPRITE_SPACING is accepted.
bool StreamDrawer::spawnSprite( math::v2 position, math::v2 direction )
{
    if ( m_spriteCount >= SPRITE_CAPACITY )
        return false;
    for ( int i = 0; i < m_spriteCount; ++i )
    {
        const math::v2 apart = m_sprites[i].position - position;
        if ( std::hypot( apart.x, apart.y ) < SPRITE_SPACING )
            return false;
    }
    m_sprites[m_spriteCount++] = StreamSprite::Spawn( position, direction );
    return true;
}

void StreamDrawer::ageSprites()
{
    m_spriteQuads->begin();
    for ( int i = 0; i < m_spriteCount; )
    {
        if ( m_sprites[i].ticksLeft == 0 )
        {
            // The last sprite fills the gap and i stays put, so the moved one is still handled in
            // this pass.
            m_sprites[i] = m_sprites[--m_spriteCount];
            continue;
        }
        // The update comes first, so a new sprite's first quad shows frame 0 at alpha 0.5, not 0.
        // One that spends its last tick here is still drawn and is removed in the next pass.
        m_sprites[i].update();
        putSpriteQuad( m_sprites[i] );
        ++i;
    }
    m_spriteQuads->end();
}

void StreamDrawer::putSpriteQuad( const StreamSprite& sprite )
{
    math::v4 colour = kSpriteColour;
    colour.w = sprite.alpha();
    for ( int i = 0; i < 4; ++i )
    {
        const math::v2 p = sprite.corner( i );
        const math::v2 uv = sprite.cornerUv( i );
        m_spriteQuads->pushBack( Vertex{ { p.x, p.y, 0.0f, 1.0f }, colour, { uv.x, uv.y, 0.0f, 0.0f } } );
    }
}

} // namespace fluidtest
