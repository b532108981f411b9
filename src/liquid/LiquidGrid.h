#pragma once
// The liquid's uniform grid of square cells: per cell the particles whose contact disc reaches
// it (at most 256 stored, in index order) and the pairs the pair test reports there (at most
// 2048). Rebuilt once per step on the main thread; the pair-test jobs read the cell lists and
// each writes the pair lists of its own cells only.

#include "core/maths/Vector.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace fluidtest
{

// Whether all lanes of both vectors hold finite numbers, with one compare for the eight: x - x is 0
// for a finite x and NaN for an infinity or NaN, and the unordered compare finds a NaN in either.
inline bool AllLanesFinite( __m128 a, __m128 b )
{
    return _mm_movemask_ps( _mm_cmpunord_ps( _mm_sub_ps( a, a ), _mm_sub_ps( b, b ) ) ) == 0;
}

// Whether all four lanes hold finite numbers.
inline bool AllLanesFinite( __m128 values )
{
    const __m128 zeros = _mm_sub_ps( values, values );
    return _mm_movemask_ps( _mm_cmpunord_ps( zeros, zeros ) ) == 0;
}

// Inclusive range of cells covered by one particle's contact disc.
struct TrivialFluidGridInfo
{
    int16_t minX;
    int16_t minY;
    int16_t maxX;
    int16_t maxY;

    // Covers no cell: held by new, cleared and freed slots.
    static constexpr TrivialFluidGridInfo Empty() { return { 0x7fff, 0x7fff, 0, 0 }; }
};
static_assert( sizeof( TrivialFluidGridInfo ) == 8 );

// One reported pair: particle indices, the one at the lower cell-list position first.
struct LiquidPair
{
    uint16_t first;
    uint16_t second;
};

class LiquidGrid
{
public:
    static constexpr int CELL_CAPACITY = 256;    // indices stored per cell
    static constexpr int CELL_LIST_LENGTH = 272; // room for the padding of the four-lane test
    static constexpr int PAIR_CAPACITY = 2048;   // pairs stored per cell
    static constexpr float CELL_SIZE = 56.0f;

    // Cells along a world side of the given length: the single-precision product with the float
    // nearest 1 / 56, rounded up. 0 for a length that is not a positive finite number.
    static int CellsForSize( float size );

    // Allocates cellsX x cellsY cells of cellSize world units from worldOffset and clears the cell
    // and pair counts. A size that is not a positive finite number, or a negative cell count,
    // gives a grid of no cells.
    void init( int cellsX, int cellsY, float cellSize, math::v2 worldOffset );

    void clearGrid();
    void clearPair();

    // Cells covered by the disc of radius r at p, clamped to the grid; the empty range when p or r
    // is not finite or the grid has no cells. Inline and four lanes wide (low x, low y, high x,
    // high y): the update calls it once per particle. The clamp happens in float so that huge
    // offsets never reach the integer conversion, which truncates.
    [[gnu::always_inline]] TrivialFluidGridInfo cellRange( math::v2 p, float r ) const
    {
        if ( !AllLanesFinite( _mm_setr_ps( p.x, p.y, r, r ) ) )
        {
            return TrivialFluidGridInfo::Empty();
        }
        return finiteCellRange( p, r );
    }

    // cellRange of a p and r already known to be finite.
    [[gnu::always_inline]] TrivialFluidGridInfo finiteCellRange( math::v2 p, float r ) const;

    // Enters particles [0, liveCount) into every cell of their range (rows outer, columns inner),
    // storing the first 256 per cell and counting all, then pads each list with index 0 up to a
    // multiple of 8 entries.
    void calcGrid( const TrivialFluidGridInfo* gridInfo, int liveCount );
    // Whether a particle entered since the last clearGrid covers more than two rows of cells.
    bool hasTallRange() const { return m_tallRange; }

    int cellsX() const { return m_cellsX; }
    int cellsY() const { return m_cellsY; }
    int cellTotal() const { return m_cellsX * m_cellsY; }
    float cellSize() const { return m_cellSize; }
    float invCellSize() const { return m_invCellSize; }
    math::v2 worldOffset() const { return m_worldOffset; }

    // Particles that wanted to enter the cell in this step; may exceed 256.
    int32_t cellCount( int cell ) const { return m_cellCounts[size_t( cell )]; }
    // The cell's list of CELL_LIST_LENGTH entries.
    const uint16_t* cellList( int cell ) const { return &m_cellLists[size_t( cell ) * CELL_LIST_LENGTH]; }
    int32_t& pairCount( int cell ) { return m_pairCounts[size_t( cell )]; }
    int32_t pairCount( int cell ) const { return m_pairCounts[size_t( cell )]; }
    LiquidPair* pairList( int cell ) { return &m_pairLists[size_t( cell ) * PAIR_CAPACITY]; }
    const LiquidPair* pairList( int cell ) const { return &m_pairLists[size_t( cell ) * PAIR_CAPACITY]; }

private:
    friend class LiquidCellRanges;

    int m_cellsX = 0;
    int m_cellsY = 0;
    float m_cellSize = 0.0f;
    float m_invCellSize = 0.0f;
    math::v2 m_worldOffset{ 0.0f, 0.0f };
    bool m_tallRange = false;
    float m_lastCell[4] = {}; // the last cell index on the axis of each lane of cellRange
    std::vector<int32_t> m_cellCounts;
    std::vector<uint16_t> m_cellLists; // CELL_LIST_LENGTH per cell
    std::vector<int32_t> m_pairCounts;
    // PAIR_CAPACITY per cell, left uninitialised: only the counted pairs are read, and the pages
    // of cells that never report stay untouched.
    std::unique_ptr<LiquidPair[]> m_pairLists;
};

// The grid's finite cell ranges with its constants held in vector registers, for a loop that asks
// one per particle: the update.
class LiquidCellRanges
{
    static constexpr float EMPTY_LOW = float( TrivialFluidGridInfo::Empty().minX );
    static_assert( TrivialFluidGridInfo::Empty().minY == TrivialFluidGridInfo::Empty().minX &&
                   TrivialFluidGridInfo::Empty().maxX == 0 && TrivialFluidGridInfo::Empty().maxY == 0 );

public:
    explicit LiquidCellRanges( const LiquidGrid& grid )
        : m_offset( _mm_setr_ps( grid.m_worldOffset.x, grid.m_worldOffset.y, grid.m_worldOffset.x,
                                 grid.m_worldOffset.y ) ),
          m_invCellSize( _mm_set1_ps( grid.m_invCellSize ) ),
          m_firstCell( grid.m_cellsX == 0 ? _mm_setr_ps( EMPTY_LOW, EMPTY_LOW, 0.0f, 0.0f ) : _mm_setzero_ps() ),
          m_lastCell( grid.m_cellsX == 0 ? _mm_setr_ps( EMPTY_LOW, EMPTY_LOW, 0.0f, 0.0f )
                                         : _mm_loadu_ps( grid.m_lastCell ) )
    {
    }

    // Four lanes wide (low x, low y, high x, high y). The clamp happens in float so that huge
    // offsets never reach the integer conversion, which truncates.
    [[gnu::always_inline]] TrivialFluidGridInfo operator()( math::v2 p, float r ) const
    {
        return ( *this )( _mm_setr_ps( p.x, p.y, p.x, p.y ), r );
    }

    // The same of a position held as x, y, x, y.
    [[gnu::always_inline]] TrivialFluidGridInfo operator()( __m128 p, float r ) const
    {
        const __m128 d = _mm_sub_ps( p, m_offset );
        const __m128 reach = _mm_xor_ps( _mm_set1_ps( r ), _mm_setr_ps( -0.0f, -0.0f, 0.0f, 0.0f ) );
        const __m128 scaled = _mm_mul_ps( _mm_add_ps( d, reach ), m_invCellSize );
        const __m128 cell = _mm_min_ps( _mm_max_ps( scaled, m_firstCell ), m_lastCell );
        // Both counts are at most 0x7fff, so the saturating pack keeps every value; the low four
        // words, stored, come from the first operand.
        const __m128i cells = _mm_cvttps_epi32( cell );
        const __m128i packed = _mm_packs_epi32( cells, cells );
        TrivialFluidGridInfo range;
        _mm_storel_epi64( reinterpret_cast<__m128i*>( &range ), packed );
        return range;
    }

private:
    __m128 m_offset; // world offset, x y x y
    __m128 m_invCellSize;
    // Clamps of the cell indices; a grid of no cells clamps every lane to the empty range, NaN
    // included (the max gives its second operand).
    __m128 m_firstCell;
    __m128 m_lastCell;
};

inline TrivialFluidGridInfo LiquidGrid::finiteCellRange( math::v2 p, float r ) const
{
    return LiquidCellRanges( *this )( p, r );
}

} // namespace fluidtest
