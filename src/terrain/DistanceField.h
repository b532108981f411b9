#pragma once
// A 2D signed distance field: a grid of cells whose stored values encode how deep a point lies
// inside a wall (positive distance) or how far outside (negative), in cells. Cell (i, j) covers
// [i, i+1) x [j, j+1) and its value belongs to the centre; distance = (stored - offset) x
// scaleOut. Always inherited as a virtual base, so every field object holds exactly one.
// Sampling is const, lock-free and allocation-free; cells are written on the main thread only.
// A field with no cell on an axis (size 0 or less, or cells the heap could not give) samples as
// if every cell stored 0, and its writes and user bytes do nothing.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "core/support/ValArray.h"
#include "terrain/DistanceFieldSampling.h"

#include <cstdint>
#include <type_traits>

namespace nimbus_misc
{
class BinaryStreamer;
}

namespace fluidtest
{

class DistanceField : public common::StrongHandledObject<DistanceField, true, false>
{
public:
    // Negative sizes count as 0. The user bytes, when asked for, are uninitialised.
    DistanceField( int width, int height, bool wantUserData );
    ~DistanceField() override;

    // Stored value of cell (x, y) in storage units. Indexes are not checked.
    virtual float get_at( int x, int y ) const = 0;
    // Stores a value given in storage units, converted to the cell type. Indexes are not checked.
    virtual void set_at( int x, int y, float value ) = 0;
    // Every cell receives value (a storage value) converted to the cell type; user bytes become 0.
    virtual void clear( float value ) = 0;
    // Sets *cell to the address of cell (x, y) when the cells are of that type; else leaves it.
    virtual void rawData( int x, int y, unsigned char** cell );
    virtual void rawData( int x, int y, float** cell );

    // Changes with every write to the cells or the mapping, to a value no state of any field has
    // had before: a view built from a field is current while the field's revision is unchanged.
    uint64_t revision() const { return m_revision; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    float offset() const { return m_offset; }
    float scaleIn() const { return m_scaleIn; }
    float scaleOut() const { return m_scaleOut; }
    bool hasUserData() const { return m_userData.count() > 0; }
    // width x height bytes indexed i + j x width; null without user bytes.
    unsigned char* userData() { return m_userData.data(); }

    // Points are in field space (cells); r is a radius in cells.
    // Bilinear distance in cells; outside the grid the border cells hold.
    float pickVal( math::v2 p ) const;
    // Differences of the four stored values around p, in storage units.
    math::v2 pickDelta( math::v2 p ) const;
    // Unit gradient towards deeper inside from four samples at distance r; (0, 0) when flat.
    math::v2 pickDir( math::v2 p, float r ) const;
    // pickDir times the mean of the non-negative samples: a push-out vector.
    math::v2 pickDist( math::v2 p, float r ) const;
    // pickDir times the mean of the samples.
    math::v2 pickClosest( math::v2 p, float r ) const;
    // User bytes of the four cells around p, lower left in the low byte; 0 without user bytes.
    int32_t pickUserData( math::v2 p ) const;
    // Writes value spread bilinearly over the four cells around p (overwriting them). Where
    // clamping makes two of the four the same cell only the first write to it happens.
    void addVal( math::v2 p, float value );
    // Zeroes every user byte.
    void clearUserData();

    // The field file: name, version 101, width, height, the stored values as floats and the user
    // bytes as int16 (zeros without user bytes). False when the stream refused a push.
    bool save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const;
    // Reads the current or the older layout, clipped to this field's size. The header and the
    // stream's length are checked first: a short, damaged or failed stream returns false and
    // leaves the field unchanged.
    [[nodiscard]] bool load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream );

protected:
    // Sets offset, scaleIn and scaleOut for the cell type: 8-bit cells hold a quarter cell per
    // step around 128 (-32 .. +31.75 cells); float cells hold the distance itself.
    template <class Cell> void setPrecisionFactor()
    {
        static_assert( std::is_same_v<Cell, unsigned char> || std::is_same_v<Cell, float> );
        if constexpr ( std::is_same_v<Cell, unsigned char> )
        {
            m_offset = 128.0f;
            m_scaleIn = 4.0f;
            m_scaleOut = 0.25f;
        }
        else
        {
            m_offset = 0.0f;
            m_scaleIn = 1.0f;
            m_scaleOut = 1.0f;
        }
    }

    sampling::FieldShape shape() const { return { m_width, m_height, m_offset, m_scaleOut }; }
    // For a storage whose cells the heap could not give: the field becomes empty.
    void becomeEmpty();
    // Called by every write to the cells or the mapping.
    void noteChange();

    int32_t m_width;                               // cells per row, 0 or more
    int32_t m_height;                              // rows, 0 or more
    float m_offset = 0.0f;                         // stored value of distance 0
    float m_scaleIn = 1.0f;                        // storage units per cell of distance
    float m_scaleOut = 1.0f;                       // cells of distance per storage unit
    common::ValArray<unsigned char, 1> m_userData; // width x height bytes, or empty

private:
    uint64_t m_revision;

    // The virtual cell reader of the shared maths.
    float readCell( int x, int y ) const { return get_at( x, y ); }
};

} // namespace fluidtest
