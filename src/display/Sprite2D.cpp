#include "display/Sprite2D.h"

#include "display/Sprite2DDrawer.h"
#include "display/SpriteMng.h"
#include "script/support/StrongWrapper.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace lumo2d
{

namespace
{
// Quotients by the column count of the sheet bound last, through a multiply instead of a
// division: with the multiplier the ceiling of 2^64 / divisor, the high 64 bits of
// dividend × multiplier are the exact quotient for every 32-bit dividend and divisor above 1.
// Sheets switch far less often than sprites draw, so the multiplier follows the divisor lazily.
class ColumnDivider_c
{
public:
    uint32_t Quotient( uint32_t dividend, uint32_t divisor )
    {
        if ( divisor != m_divisor )
        {
            m_divisor = divisor;
            m_multiplier = divisor > 1 ? UINT64_MAX / divisor + 1 : 0;
        }
        if ( divisor <= 1 )
            return dividend;
        // The high half of the 96-bit product from two 64-bit ones; neither sum overflows.
        const uint64_t low = ( uint64_t( dividend ) * uint32_t( m_multiplier ) ) >> 32;
        return uint32_t( ( uint64_t( dividend ) * ( m_multiplier >> 32 ) + low ) >> 32 );
    }

private:
    uint32_t m_divisor = 1;
    uint64_t m_multiplier = 0;
};

ColumnDivider_c g_columnDivider;

// Four floats in one register, as a vertex field takes them.
using Float4 = float __attribute__( ( vector_size( 16 ) ) );

static_assert( sizeof( math::v4 ) == sizeof( Float4 ) );

Float4 Load4( const math::v4& from )
{
    Float4 value;
    std::memcpy( &value, &from, sizeof( value ) );
    return value;
}
} // namespace

Sprite2D::Sprite2D( common::StrongHandle<SpriteInfo> sheet, common::StrongHandle<SpriteMng> manager )
    : DrawableObject( std::move( manager ) ), m_info( std::move( sheet ) )
{
}

Sprite2D::~Sprite2D()
{
    m_info = nullptr;
}

int Sprite2D::getStrongWrapperType() const
{
    return StrongWrapper<Sprite2D>::s_type_id;
}

void Sprite2D::release()
{
    m_info = nullptr;
    DrawableObject::release();
}

uint32_t Sprite2D::TileIndex( float frame )
{
    // Frames beyond the 64-bit range saturate; any value then wraps like an unsigned index.
    constexpr float kLimit = 9.2233715e18f; // the largest float below 2^63
    if ( std::isnan( frame ) )
        return 0;
    const float clamped = frame < -kLimit ? -kLimit : ( frame > kLimit ? kLimit : frame );
    return uint32_t( uint64_t( int64_t( clamped ) ) );
}

void Sprite2D::draw( BindableObject* )
{
    Sprite2DDrawer* stream = SpriteMng::_drawer;
    Vertex_SpriteQuad* quad =
        stream != nullptr ? stream->GetBufferPtr( Sprite2DDrawer::kVerticesPerQuad ) : nullptr;
    if ( quad == nullptr )
        return;

    const float tw = SpriteInfo::_tile_size_x;
    const float th = SpriteInfo::_tile_size_y;
    const uint32_t columns = SpriteInfo::_tile_num_x;
    const uint32_t rows = SpriteInfo::_tile_num_y;
    // No division for most sprites: the column count divides by multiply, the next tile steps
    // along from this one, and only frames past the last row divide by the row count.
    const uint32_t tile = TileIndex( m_frame );
    const uint32_t line = g_columnDivider.Quotient( tile, columns );
    const uint32_t column = tile - line * columns;
    const uint32_t row = line < rows ? line : line % rows;
    uint32_t nextColumn = column + 1;
    uint32_t nextRow = row;
    if ( nextColumn == columns )
    {
        nextColumn = 0;
        nextRow = row + 1 == rows ? 0 : row + 1;
    }
    if ( tile == UINT32_MAX ) // the index itself wraps to tile 0
        nextColumn = nextRow = 0;
    // Whole vertex fields at a time, all read before the first store: the quad's floats could
    // alias this sprite's, which would reload them per vertex.
    const Float4 position = { m_pos[0], m_pos[1], m_depth, m_angle };
    const Float4 colour = { m_color[0], m_color[1], m_color[2], m_color[3] };
    const Float4 extent = { SpriteInfo::_src_size_f[0] * m_scale[0], SpriteInfo::_src_size_f[1] * m_scale[1],
                            m_pivot[0], m_pivot[1] };
    const Float4 tileCorner = { float( column ) * tw, float( row ) * th, float( nextColumn ) * tw,
                                float( nextRow ) * th };
    const Float4 across = { tw, 0.0f, tw, 0.0f };
    const Float4 down = { 0.0f, th, 0.0f, th };
    const math::v4* const corners[Sprite2DDrawer::kVerticesPerQuad] = {
        &Sprite2DDrawer::_s01, &Sprite2DDrawer::_s11, &Sprite2DDrawer::_s10, &Sprite2DDrawer::_s00 };
    const Float4 uv[Sprite2DDrawer::kVerticesPerQuad] = { tileCorner, tileCorner + across,
                                                          tileCorner + across + down, tileCorner + down };
    for ( int i = 0; i < Sprite2DDrawer::kVerticesPerQuad; ++i )
    {
        Vertex_SpriteQuad& vertex = quad[i];
        const Float4 offset = Load4( *corners[i] ) * extent;
        std::memcpy( vertex.position, &position, sizeof( Float4 ) );
        std::memcpy( vertex.colour, &colour, sizeof( Float4 ) );
        std::memcpy( vertex.tc0, &offset, sizeof( Float4 ) );
        std::memcpy( vertex.tc1, &uv[i], sizeof( Float4 ) );
    }
}

} // namespace lumo2d
