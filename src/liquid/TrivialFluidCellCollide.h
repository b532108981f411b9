#pragma once
// The four-lane pair test of one cell. The cell's particles are binned into squares at least as
// wide as the largest contact reach in the cell, so a particle is tested only against its own
// square and the four after it (right, and the three above); the touching pairs the cell owns are
// marked in a symmetric matrix over list positions and then applied in list order, so
// accumulators and pair lists come out exactly as a test of every pair in list order gives them.
// The marked pairs are taken in list order and applied four at a time.

#include "liquid/LiquidPairContact.h"
#include "liquid/LiquidPairContactLanes.h"
#include "liquid/LiquidPairTest.h"

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace fluidtest
{

class TrivialFluidCellCollide
{
public:
    // Reused for every cell a thread tests: no marks remain between cells.
    constexpr TrivialFluidCellCollide() = default;

    // The particles and ranges of the cells that follow.
    void Use( const TrivialFluidParticle* particles, const TrivialFluidGridInfo* gridInfo );

    // The pair test of cell (x, y): only the first 256 list entries take part.
    void Collide( LiquidGrid& grid, int x, int y, TrivialFluidMergeInfo* accumulators );

private:
    static constexpr int CAPACITY = LiquidGrid::CELL_CAPACITY;
    static constexpr int PADDED = CAPACITY + 4; // a four-lane load may start at the last entry
    static constexpr int MAX_BINS = 15;         // per axis: with an empty bin per row, below 256
    static constexpr int HIT_WORDS = CAPACITY / 64;
    static constexpr int PAIR_BUFFER = 256; // marked pairs applied together, whole rows at a time

    // One axis of the bins: bin of v is ( v - lo ) * scale, truncated and clamped to [0, bins).
    struct Axis
    {
        float lo;
        float scale;
        int bins;
        float lastBin; // bins - 1
        __m128i binsOf( __m128 v ) const;
    };

    // Copies what the contact reads and the accumulator of the list entries; false when no two of
    // them can touch.
    bool Gather( TrivialFluidMergeInfo* accumulators );
    // Sorts the entries by bin, rows of bins outer, each bin in list order, with the packed lowest
    // corner of their cell ranges. The axes are copies, which the byte stores of the sort cannot
    // change, so they stay in registers.
    void Bin( Axis ax, Axis ay );
    // What the entries' contact radii allow the pair test to leave out.
    enum class Radii
    {
        Any,      // some radius is zero or below: the sum of radii is tested positive
        Positive, // no radius is zero or below
        Equal,    // all are the same positive radius: the squared reach is one constant
    };
    // Marks every touching pair the cell owns; stride is the number of bins in a row.
    template <Radii RADII> void FindPairs( int stride );
    // One sorted entry in every lane, read once for all its ranges.
    struct Probe
    {
        __m128 x;
        __m128 y;
        __m128 radius; // with Radii::Equal, the squared reach
        __m128i corner;
        uint64_t* row;    // its row of marks
        uint64_t* column; // its word in row 0; row k's is HIT_WORDS * k further
        uint64_t bit;     // its mark in that word
    };
    template <Radii RADII> Probe ProbeOf( size_t s, __m128 reachSquared );
    // Tests the probe against the sorted entries [first, last); OWNED when the cell owns every pair
    // with the probe.
    template <Radii RADII, bool OWNED> void TestRange( const Probe& probe, size_t first, size_t last );
    // Applies the marked pairs in list order, reports them into the cell's pair list and count,
    // and clears the marks.
    void Resolve( LiquidPair* pairs, int32_t& pairCount );
    // Resolve for rows of marks that end within their first WORDS words.
    template <int WORDS> void ResolveWords( LiquidPair* pairs, int32_t& pairCount );
    // Applies the n buffered pairs, four at a time.
    void ApplyPairs( int n, LiquidPair* pairs, int32_t& count );

    const TrivialFluidParticle* m_particles = nullptr;
    const TrivialFluidGridInfo* m_gridInfo = nullptr;
    const uint16_t* m_list = nullptr;
    int m_count = 0;            // tested list entries
    int32_t m_cell = 0;         // cell x | y << 16
    float m_maxRadius = 0.0f;   // largest contact radius among the entries
    bool m_oneMaterial = false; // all entries of one material
    Radii m_radii = Radii::Any;

    // By list position.
    ContactParticle m_contact[PADDED] = {};
    TrivialFluidMergeInfo* m_accumulator[CAPACITY] = {};
    alignas( 16 ) float m_radius[PADDED] = {}; // ContactParticle::radius
    uint8_t m_bin[PADDED] = {};
    // By bin.
    alignas( 16 ) float m_sortedX[PADDED] = {};
    alignas( 16 ) float m_sortedY[PADDED] = {};
    alignas( 16 ) float m_sortedRadius[PADDED] = {};
    alignas( 16 ) int32_t m_sortedCorner[PADDED] = {}; // minX | minY << 16
    uint8_t m_sortedPosition[PADDED] = {};             // list position of each sorted entry
    static constexpr int BIN_COUNT = MAX_BINS * ( MAX_BINS + 1 ) + 1;
    // Bin b holds sorted entries [start b, start b + 1); past the last bin, a row of empty bins.
    uint16_t m_binStart[BIN_COUNT + MAX_BINS + 3] = {};
    static_assert( ( BIN_COUNT + 2 + 7 ) / 8 * 8 <= BIN_COUNT + MAX_BINS + 3, "the running sum's last step" );
    // Constant tables, read relative to the object so that no register holds their address: the
    // mark of list position k in word k / 64 of its row, and the lowest lane of a four-lane mask.
    std::array<uint64_t, CAPACITY> m_markBit = []
    {
        std::array<uint64_t, CAPACITY> bits{};
        for ( size_t k = 0; k < bits.size(); ++k )
        {
            bits[k] = uint64_t( 1 ) << ( k & 63 );
        }
        return bits;
    }();
    std::array<uint8_t, 16> m_lowestLane = { 0, 0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0 };
    // Bit k of row j and bit j of row k: list positions j and k touch and the cell owns the pair.
    // Row j is the HIT_WORDS words from HIT_WORDS * j.
    uint64_t m_hits[CAPACITY * HIT_WORDS] = {};
    // The marked pairs taken in list order: fewer than PAIR_BUFFER, then a row of at most
    // CAPACITY - 1, and room for three unused lanes.
    ListPair m_pairs[PAIR_BUFFER + CAPACITY + 2] = {};
};

} // namespace fluidtest
