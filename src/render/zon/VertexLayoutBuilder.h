#pragma once
// Fills a layout from a vertex struct member by member: each add takes the next member
// (four floats or four halves) at the running byte offset. Members must follow slot order, as
// the declaration lays attributes out in slot order (a layout that does not gets no
// declaration).

#include "core/maths/Vector.h"
#include "render/zon/HalfFloat.h"
#include "render/zon/VertexLayout.h"

#include <type_traits>

namespace zon
{

template <class Vertex> class VertexArraySpecBuilder
{
public:
    template <class Member> void add( VertexArraySpec& layout, int slot )
    {
        static_assert( std::is_same_v<Member, halfv4> || std::is_same_v<Member, math::v4> );
        const int type = std::is_same_v<Member, halfv4> ? VertexArraySpec::HALF16 : VertexArraySpec::FLOAT32;
        layout.setAttrib( slot, { 4, type, int( sizeof( Vertex ) ), m_offset, type } );
        m_offset += int( sizeof( Member ) );
    }

private:
    int m_offset = 0; // bytes
};

} // namespace zon
