/*
 * Finds the connected stones of a wall layer by flood fill and writes for each texel where its
 * stone's centre lies. A scan over the picture starts a fill at every stone texel not yet visited;
 * the fill gathers the whole stone first, since the centre is known only then, and writes its
 * texels in a second pass. Texels are looked up wrapped, but points keep unwrapped coordinates so
 * that distances stay right across an edge.
 */
#include "terrain/Stones.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace fluidtest
{

namespace
{

constexpr int kTexelBytes = 4;

// Unwrapped coordinates of a stone may lie several sides away from the picture.
int Wrap( int value, int side )
{
    // In C++ the remainder takes the sign of value: -1 % 8 is -1, which becomes 7.
    const int rest = value % side;
    return rest < 0 ? rest + side : rest;
}

uint8_t ClampByte( int value )
{
    return uint8_t( std::clamp( value, 0, 255 ) );
}

struct Point
{
    int x;
    int y;
};

class StoneFill
{
public:
    StoneFill( const uint8_t* layer, int width, int height, uint8_t* stones )
        : m_layer( layer ), m_stones( stones ), m_width( width ), m_height( height ),
          m_visited( std::size_t( width ) * std::size_t( height ), 0 )
    {
    }

    void run()
    {
        std::fill_n( m_stones, m_visited.size() * kTexelBytes, uint8_t( 0 ) );
        for ( int y = 0; y < m_height; ++y )
            for ( int x = 0; x < m_width; ++x )
                if ( !m_visited[offset( x, y )] && m_layer[offset( x, y ) * kTexelBytes] != 0 )
                    fillStone( x, y );
    }

private:
    std::size_t offset( int x, int y ) const
    {
        return std::size_t( Wrap( y, m_height ) ) * std::size_t( m_width ) +
               std::size_t( Wrap( x, m_width ) );
    }

    // Appends the point when its texel is part of a stone and not taken yet.
    void visit( int x, int y )
    {
        const std::size_t at = offset( x, y );
        if ( m_visited[at] || m_layer[at * kTexelBytes] == 0 )
            return;
        // Marked when queued, not when processed, so neighbours cannot queue it twice and a stone
        // crossing the edges still ends.
        m_visited[at] = 1;
        m_points.push_back( { x, y } );
    }

    void fillStone( int x, int y )
    {
        m_points.clear();
        visit( x, y );
        int minX = x, maxX = x, minY = y, maxY = y;
        for ( std::size_t i = 0; i < m_points.size(); ++i )
        {
            // A copy, because visit may grow m_points and move its elements.
            const Point p = m_points[i];
            minX = std::min( minX, p.x );
            maxX = std::max( maxX, p.x );
            minY = std::min( minY, p.y );
            maxY = std::max( maxY, p.y );
            visit( p.x - 1, p.y );
            visit( p.x, p.y - 1 );
            visit( p.x + 1, p.y );
            visit( p.x, p.y + 1 );
        }
        // A box from x = -2 to 5 in a picture 16 wide has its centre at 3 / 2 = 1.
        const int cx = maxX - minX < m_width ? ( minX + maxX ) / 2 : ( m_width - 1 ) / 2;
        const int cy = maxY - minY < m_height ? ( minY + maxY ) / 2 : ( m_height - 1 ) / 2;
        for ( const Point& p : m_points )
        {
            const std::size_t at = offset( p.x, p.y ) * kTexelBytes;
            // 128 stands for no offset; with cx = 10, a texel at x = 7 stores 131.
            m_stones[at + 0] = ClampByte( cx + 128 - p.x );
            m_stones[at + 1] = ClampByte( cy + 128 - p.y );
            m_stones[at + 2] = m_layer[at + 0];
            m_stones[at + 3] = m_layer[at + 1];
        }
    }

    const uint8_t* m_layer;
    uint8_t* m_stones;
    int m_width;
    int m_height;
    std::vector<uint8_t> m_visited;
    std::vector<Point> m_points; // of the stone being filled, unwrapped
};

} // namespace

void ComputeStones( const uint8_t* layer, int width, int height, uint8_t* stones )
{
    if ( width < 1 || height < 1 )
        return;
    StoneFill( layer, width, height, stones ).run();
}

} // namespace fluidtest
