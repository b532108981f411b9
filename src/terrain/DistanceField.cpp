/*
 * Implements the part of a field that does not depend on where its cells are kept: samples go
 * through the virtual get_at and addVal through set_at, while the sizes, user bytes and revision
 * live here. The readers either hand a cell-reading lambda to the shared sampling maths or locate
 * the four cells themselves after checking HasCells. becomeEmpty relies on the same check, since
 * zero sizes keep later samples from touching cells.
 */
#include "terrain/DistanceField.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace fluidtest
{

namespace
{

std::atomic<uint64_t> g_lastRevision{ 0 };

// One counter serves all fields, so a call returns a number not handed out before, starting at 1.
// Relaxed order is enough because only uniqueness matters, not the visibility of other writes.
uint64_t NextRevision()
{
    return g_lastRevision.fetch_add( 1, std::memory_order_relaxed ) + 1;
}

} // namespace

DistanceField::DistanceField( int width, int height, bool wantUserData )
    : m_width( std::max( width, 0 ) ), m_height( std::max( height, 0 ) ), m_revision( NextRevision() )
{
    if ( wantUserData )
        m_userData.allocate( std::size_t( m_width ) * std::size_t( m_height ) );
}

DistanceField::~DistanceField() = default;

void DistanceField::rawData( int, int, unsigned char** )
{
}

void DistanceField::rawData( int, int, float** )
{
}

void DistanceField::becomeEmpty()
{
    m_width = 0;
    m_height = 0;
    m_userData.release();
    noteChange();
}

void DistanceField::noteChange()
{
    m_revision = NextRevision();
}

float DistanceField::pickVal( math::v2 p ) const
{
    return sampling::BilinearValue(
        shape(), [this]( int x, int y ) { return readCell( x, y ); }, p );
}

math::v2 DistanceField::pickDelta( math::v2 p ) const
{
    const sampling::FieldShape fieldShape = shape();
    // LocateCells clamps indexes to width - 1 and height - 1, which is no valid range without
    // cells.
    if ( !sampling::HasCells( fieldShape ) )
        return { 0.0f, 0.0f };
    const sampling::CellQuad quad = sampling::LocateCells( fieldShape, p );
    const float c00 = get_at( quad.x0, quad.y0 );
    const float c10 = get_at( quad.x1, quad.y0 );
    const float c01 = get_at( quad.x0, quad.y1 );
    const float c11 = get_at( quad.x1, quad.y1 );
    // Each axis averages two differences: c00 = 1, c10 = 3, c01 = 2, c11 = 6 give x = (4 + 2) / 2
    // = 3 and y = (1 + 3) / 2 = 2.
    return { ( ( c11 - c01 ) + ( c10 - c00 ) ) * 0.5f, ( ( c01 - c00 ) + ( c11 - c10 ) ) * 0.5f };
}

math::v2 DistanceField::pickDir( math::v2 p, float r ) const
{
    return sampling::FourSampleGradient(
               shape(), [this]( int x, int y ) { return readCell( x, y ); }, p, r )
        .dir;
}

math::v2 DistanceField::pickDist( math::v2 p, float r ) const
{
    const sampling::GradientSamples s = sampling::FourSampleGradient(
        shape(), [this]( int x, int y ) { return readCell( x, y ); }, p, r );
    // Samples outside the wall count as 0 but still divide the sum: 2, -4, 2, 0 give a depth of 1,
    // where pickClosest's plain mean gives 0.
    const float depth =
        ( std::max( s.a, 0.0f ) + std::max( s.b, 0.0f ) + std::max( s.c, 0.0f ) + std::max( s.d, 0.0f ) ) *
        0.25f;
    return s.dir * depth;
}

math::v2 DistanceField::pickClosest( math::v2 p, float r ) const
{
    const sampling::GradientSamples s = sampling::FourSampleGradient(
        shape(), [this]( int x, int y ) { return readCell( x, y ); }, p, r );
    return s.dir * ( ( s.a + s.b + s.c + s.d ) * 0.25f );
}

int32_t DistanceField::pickUserData( math::v2 p ) const
{
    const sampling::FieldShape fieldShape = shape();
    if ( !hasUserData() || !sampling::HasCells( fieldShape ) )
        return 0;
    const sampling::CellQuad quad = sampling::LocateCells( fieldShape, p );
    const auto user = [this]( int x, int y )
    { return uint32_t( m_userData[std::size_t( x ) + std::size_t( y ) * std::size_t( m_width )] ); };
    // The bytes are widened to unsigned first, so a top byte of 128 or more can be shifted by 24.
    // Bytes 1, 2, 3, 4 give 0x04030201.
    return int32_t( user( quad.x0, quad.y0 ) | user( quad.x1, quad.y0 ) << 8 |
                    user( quad.x0, quad.y1 ) << 16 | user( quad.x1, quad.y1 ) << 24 );
}

void DistanceField::addVal( math::v2 p, float value )
{
    const sampling::FieldShape fieldShape = shape();
    if ( !sampling::HasCells( fieldShape ) )
        return;
    const sampling::CellQuad q = sampling::LocateCells( fieldShape, p );
    set_at( q.x0, q.y0, ( 1.0f - q.a ) * ( 1.0f - q.b ) * value );
    // Left of the first cell centre both columns clamp to cell 0 and a is 0, so a second write
    // would replace the value just stored with 0.
    if ( q.x1 != q.x0 )
        set_at( q.x1, q.y0, q.a * ( 1.0f - q.b ) * value );
    if ( q.y1 != q.y0 )
        set_at( q.x0, q.y1, ( 1.0f - q.a ) * q.b * value );
    if ( q.x1 != q.x0 && q.y1 != q.y0 )
        set_at( q.x1, q.y1, q.a * q.b * value );
}

void DistanceField::clearUserData()
{
    if ( hasUserData() )
        std::memset( m_userData.data(), 0, m_userData.count() );
}

} // namespace fluidtest
