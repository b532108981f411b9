#include "liquid/LiquidWallBound.h"

#include "terrain/MappedDistanceFieldAllocatable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fluidtest
{

namespace
{

// Above the rounding of any bilinear mix of cells up to 255 (a few units in the last place), and
// exact when added to or taken from a cell value.
constexpr float MIX_MARGIN = 1.0f / 1024.0f;

bool IsFinite( math::v2 v )
{
    return std::isfinite( v.x ) && std::isfinite( v.y );
}

// The world distance of a stored value, with the operations and in the order of the sample.
float WorldDistance( const LiquidWallBound::Field& field, float stored )
{
    return ( stored - field.offset() ) * field.scaleOut() * field.f2w().x;
}

} // namespace

void LiquidWallBound::clear()
{
    m_pos = _mm_setzero_ps();
    m_w2s = _mm_setzero_ps();
    m_lastSquare = _mm_setzero_ps();
    m_strides = _mm_setr_epi16( 1, 1, 0, 0, 0, 0, 0, 0 );
    m_bounds.assign( 1, std::numeric_limits<float>::infinity() );
}

void LiquidWallBound::refresh( const Field* field )
{
    const uint64_t revision = field != nullptr ? field->revision() : 0;
    if ( revision == m_revision )
        return;
    m_revision = revision;
    if ( field == nullptr || field->width() <= 0 || field->height() <= 0 || !IsFinite( field->pos() ) ||
         !IsFinite( field->w2f() ) )
    {
        clear();
        return;
    }
    const int width = field->width();
    const int height = field->height();
    const int squaresX = ( ( width - 1 ) >> SQUARE_SHIFT ) + 1;
    const int squaresY = ( ( height - 1 ) >> SQUARE_SHIFT ) + 1;
    const math::v2 w2s = field->w2f() * SQUARE_SCALE;
    if ( squaresX > MAX_SQUARES || squaresY > MAX_SQUARES || w2s.x / SQUARE_SCALE != field->w2f().x ||
         w2s.y / SQUARE_SCALE != field->w2f().y )
    {
        clear();
        return;
    }
    m_pos = _mm_setr_ps( field->pos().x, field->pos().y, 0.0f, 0.0f );
    m_w2s = _mm_setr_ps( w2s.x, w2s.y, 0.0f, 0.0f );
    m_lastSquare = _mm_setr_ps( float( squaresX - 1 ), float( squaresY - 1 ), 0.0f, 0.0f );
    m_strides = _mm_setr_epi16( 1, int16_t( squaresX ), 0, 0, 0, 0, 0, 0 );
    m_bounds.resize( std::size_t( squaresX ) * std::size_t( squaresY ) );
    const unsigned char* cells = field->cells();
    const int pitch = field->pitch();
    const int side = 1 << SQUARE_SHIFT;
    for ( int j = 0; j < squaresY; ++j )
    {
        const int yEnd = std::min( ( j + 1 ) * side, height - 1 );
        for ( int i = 0; i < squaresX; ++i )
        {
            const int xEnd = std::min( ( i + 1 ) * side, width - 1 );
            unsigned char lo = 255;
            unsigned char hi = 0;
            for ( int y = j * side; y <= yEnd; ++y )
                for ( int x = i * side; x <= xEnd; ++x )
                {
                    lo = std::min( lo, cells[x + y * pitch] );
                    hi = std::max( hi, cells[x + y * pitch] );
                }
            // Whichever way the scale points, one end of the cells' range bounds the mix.
            const float bound = std::max( WorldDistance( *field, float( hi ) + MIX_MARGIN ),
                                          WorldDistance( *field, float( lo ) - MIX_MARGIN ) );
            m_bounds[std::size_t( i + j * squaresX )] =
                std::isfinite( bound ) ? bound : std::numeric_limits<float>::infinity();
        }
    }
}

} // namespace fluidtest
