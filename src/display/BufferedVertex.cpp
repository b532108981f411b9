/*
 * Draws a prebuilt mesh by loading its own state into its info just before the info draws. The
 * current modelview and projection come from the GL wrapper's stacks and are combined with the
 * mesh's placement. Meshes can share one info, so its vector and matrix slots hold the values of
 * whichever mesh drew last and must be rewritten on each draw.
 */
#include "display/BufferedVertex.h"

#include "display/SpriteMng.h"
#include "render/zon/GlWrap.h"
#include "script/support/StrongWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace lumo2d
{

namespace
{

constexpr int kPaletteBlocks = 2;
constexpr int kColoursPerBlock = 4;
constexpr int kComponents = 4;

// Every palette colour opaque white.
constexpr float one[16] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };

// The frame truncated toward zero; -1, which draws nothing, when it is NaN or beyond an int.
int FrameIndex( float frame )
{
    // The test is negated so that NaN, which fails every comparison, is caught too. It has to come
    // before the cast, since converting a float beyond int is undefined. -0.5 passes and becomes
    // frame 0.
    if ( !( frame > -1.0f && frame < 2147483520.0f ) ) // the largest float below 2^31
        return -1;
    return int( frame );
}

math::matrix MatrixOf( const float ( &block )[16] )
{
    math::matrix result;
    std::memcpy( result.m, block, sizeof( result.m ) );
    return result;
}

bool IsPaletteIndex( int index )
{
    return index >= 0 && index < BufferedVertex::kPaletteColours;
}

} // namespace

BufferedVertex::BufferedVertex( common::StrongHandle<BufferedVertexInfo> info,
                                common::StrongHandle<SpriteMng> manager )
    : DrawableObject( std::move( manager ) ), m_info( std::move( info ) )
{
    // Without an info the flags stay as the base class set them.
    if ( m_info )
        m_flags = m_info->m_mergeable ? ( m_flags | FLAG_STATIC ) : ( m_flags & ~uint32_t( FLAG_STATIC ) );
    for ( float( &block )[16] : m_palette )
        std::copy( std::begin( one ), std::end( one ), block );
}

BufferedVertex::~BufferedVertex()
{
    m_info = nullptr;
}

int BufferedVertex::getStrongWrapperType() const
{
    return StrongWrapper<BufferedVertex>::s_type_id;
}

void BufferedVertex::release()
{
    m_info = nullptr;
    DrawableObject::release();
}

void BufferedVertex::setInfo( BufferedVertexInfo* info )
{
    m_info = common::StrongHandle<BufferedVertexInfo>( info );
}

math::matrix BufferedVertex::localMatrix() const
{
    const float c = std::cos( m_angle );
    const float s = std::sin( m_angle );
    const float sx = m_scale[0];
    const float sy = m_scale[1];
    const float px = m_pivot[0];
    const float py = m_pivot[1];
    // The translation takes away the scaled and rotated pivot, so the pivot itself lands on m_pos.
    // With angle 0, x scale 2, pivot x 3 and position x 10, tx is 4, and local x 3 maps to 2 * 3 +
    // 4 = 10.
    const float tx = m_pos[0] - c * sx * px + s * sy * py;
    const float ty = m_pos[1] - s * sx * px - c * sy * py;
    return math::matrix( { c * sx, s * sx, 0, 0 }, { -s * sy, c * sy, 0, 0 }, { 0, 0, 1, 0 },
                         { tx, ty, m_depth, 1 } );
}

void BufferedVertex::setPaletteColour( int index, const float colour[4] )
{
    if ( !IsPaletteIndex( index ) )
        return;
    // Colour 5 goes to block 1, floats 1, 5, 9 and 13.
    for ( int component = 0; component < kComponents; ++component )
        m_palette[index / kColoursPerBlock][kColoursPerBlock * component + index % kColoursPerBlock] =
            colour[component];
}

void BufferedVertex::getPaletteColour( int index, float colour[4] ) const
{
    if ( !IsPaletteIndex( index ) )
        return;
    for ( int component = 0; component < kComponents; ++component )
        colour[component] =
            m_palette[index / kColoursPerBlock][kColoursPerBlock * component + index % kColoursPerBlock];
}

void BufferedVertex::draw( BindableObject* bound )
{
    // A bindable of another type yields null and is skipped.
    auto* info = dynamic_cast<BufferedVertexInfo*>( bound );
    zon::GlWrap* gl = zon::GlWrap::_context;
    if ( info == nullptr || gl == nullptr )
        return;

    info->m_vertVec[0] = { m_color[0], m_color[1], m_color[2], m_color[3] };
    const math::matrix modelView = gl->getStack( zon::MODELVIEW ).top().matrix * localMatrix();
    const math::matrix projected = gl->getStack( zon::PROJECTION ).top().matrix * modelView;

    // The palette takes the program's last two matrices; a block whose slot is past the stored
    // matrices is not passed.
    const int matrices = info->m_vertProgram ? int( info->m_vertProgram->m_matrixNames.size() ) : 0;
    // With 4 matrices the blocks go to slots 2 and 3, with 3 to slots 1 and 2. Slot 0 is left for
    // the projected matrix.
    if ( matrices >= 3 )
        for ( int block = 0; block < kPaletteBlocks; ++block )
            if ( const int slot = matrices - kPaletteBlocks + block;
                 slot < SimpleBindableObject::kVertexMatrices )
                info->m_vertMat[slot] = MatrixOf( m_palette[block] );
    info->m_vertMat[0] = projected;
    // From three matrices on, slot 1 can belong to the palette, so the modelview is written only
    // below that.
    if ( matrices <= 2 )
        info->m_vertMat[1] = modelView;

    info->draw( FrameIndex( m_frame ) );
}

} // namespace lumo2d
