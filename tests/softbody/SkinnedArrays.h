#pragma once
// Vertex arrays of four-float positions and four-float colours for the skeletal mesh tests, and
// reads of their records.

#include "render/NBufferedVertexArrayPresets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace skinned_arrays
{

using Record = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F;
using ArrayHandle = common::StrongHandle<lumo2d::NBufferedVertexArray>;

// An array of the positions, each with the colour (index, 0.5, 0.25, 1), filled to capacity.
inline ArrayHandle MakeArray( std::initializer_list<math::v4> positions,
                              zon::Caps usage = zon::USAGE_READ_BACK )
{
    ArrayHandle array( new lumo2d::NBufferedVertexArray(
        0, int( positions.size() ), nullptr, zon::VertexArraySpec::POSITION_4F_COLOR_4F, usage ) );
    float index = 0.0f;
    for ( const math::v4& position : positions )
        array->pushBack( Record{ position, { index++, 0.5f, 0.25f, 1.0f } } );
    return array;
}

// Record i of an array of this layout, or its position alone (colour 0) for POSITION_4F.
inline Record At( const ArrayHandle& array, int i )
{
    const size_t stride = size_t( array->getStride() );
    Record record = {};
    std::memcpy( &record, array->data() + size_t( i ) * stride, std::min( stride, sizeof( Record ) ) );
    return record;
}

// The rest word's command index.
inline int CommandOf( const ArrayHandle& rest, int i )
{
    const Record record = At( rest, i );
    int32_t word;
    std::memcpy( &word, &record.pos.w, sizeof( word ) );
    return word >> 16;
}

} // namespace skinned_arrays
