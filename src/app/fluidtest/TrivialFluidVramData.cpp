/*
 * Answers point lookups in a byte picture laid over the world; setUserDataPick replaces the bytes,
 * size and mapping together, so pickUserData never mixes two pictures.
 */
#include "app/fluidtest/TrivialFluidVramData.h"

#include <cmath>
#include <utility>

namespace fluidtest
{

namespace
{

// The cell of coordinate c in 0 .. count - 1 (NaN gives 0).
int ClampedCell( float c, int count )
{
    const float cell = std::floor( c );
    // Written as a negated test because a comparison with NaN is false.
    if ( !( cell > 0.0f ) )
        return 0;
    // Compared as float first, since converting an out-of-range float to int is undefined.
    return cell >= float( count - 1 ) ? count - 1 : int( cell );
}

} // namespace

int32_t TrivialFluidVramData::pickUserData( math::v2 p ) const
{
    if ( m_cells.empty() )
        return 0;
    const int x = ClampedCell( ( p.x - m_origin.x ) * m_scale.x, m_width );
    const int y = ClampedCell( ( p.y - m_origin.y ) * m_scale.y, m_height );
    return m_cells[std::size_t( x ) + std::size_t( y ) * std::size_t( m_width )];
}

void TrivialFluidVramData::setUserDataPick( std::vector<uint8_t> cells, int width, int height,
                                            math::v2 origin, math::v2 scale )
{
    // A mismatch empties m_cells, the state pickUserData tests for.
    const bool fits = width > 0 && height > 0 && cells.size() == std::size_t( width ) * std::size_t( height );
    m_cells = fits ? std::move( cells ) : std::vector<uint8_t>();
    m_width = fits ? width : 0;
    m_height = fits ? height : 0;
    m_origin = origin;
    m_scale = scale;
}

} // namespace fluidtest
