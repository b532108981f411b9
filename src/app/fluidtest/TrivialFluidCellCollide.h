#pragma once
// The four-lane pair test of one cell: the cell's particles are copied into 16-byte-aligned lane
// arrays, and each particle is tested against four later list positions at a time.

#include "app/fluidtest/LiquidPairTest.h"

#include <cstdint>

namespace fluidtest
{

class TrivialFluidCellCollide
{
public:
    // The cell (cellX, cellY) whose list holds count particles (only the first 256 are tested).
    TrivialFluidCellCollide( int cellX, int cellY, const uint16_t* cellList, int count,
                             const TrivialFluidParticle* particles, const TrivialFluidGridInfo* gridInfo );

    void SetPairOutput( LiquidPair* pairs, int32_t* pairCount );

    // Copies x, y, contact radius and packed lowest corner of every group of four list entries.
    void SwizzleFloat();

    // Tests list position j against the positions after it; true when any lane hit.
    bool CollideFloat( int j );

    // Applies the hits of the last CollideFloat( j ) in increasing list order.
    void Resolve( int j, TrivialFluidMergeInfo* accumulators );

    int particleCount() const { return m_count; }

private:
    static constexpr int LANES = LiquidGrid::CELL_LIST_LENGTH;
    static constexpr int MASKS = LiquidGrid::CELL_CAPACITY / 16; // 16 lanes per hit mask

    int m_cellX;
    int m_cellY;
    const uint16_t* m_list;
    int m_count; // tested list entries, at most 256
    const TrivialFluidParticle* m_particles;
    const TrivialFluidGridInfo* m_gridInfo;
    LiquidPairOutput m_out{ nullptr, nullptr };

    alignas( 16 ) float m_x[LANES];
    alignas( 16 ) float m_y[LANES];
    alignas( 16 ) float m_radius[LANES];
    alignas( 16 ) int32_t m_corner[LANES]; // minX | minY << 16
    uint16_t m_hits[MASKS];                // bit b of mask i: list position 16 i + b
};

} // namespace fluidtest
