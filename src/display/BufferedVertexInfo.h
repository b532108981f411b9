#pragma once
// The bindable of a prebuilt mesh: programs, textures, constants and render state, and one
// (vertex array, command list) pair per frame. A pair with a command list draws the list's
// runs; one without draws the whole array with render_mode. Main thread only.

#include "core/support/StrongHandle.h"
#include "display/BufferedVertexCommandList.h"
#include "display/SimpleBindableObject.h"
#include "render/NBufferedVertexArray.h"

#include <cstdint>
#include <vector>

namespace lumo2d
{

class BufferedVertexInfo : public SimpleBindableObject
{
public:
    struct BufferedVertexInfoBuffer
    {
        common::StrongHandle<NBufferedVertexArray> array;
        common::StrongHandle<BufferedVertexCommandList> command_list; // may be null
    };

    BufferedVertexInfo() = default;
    // Render state, chain and render mode copied; programs, textures, arrays and command lists
    // shared.
    BufferedVertexInfo( const BufferedVertexInfo& other ) = default;

    // Marks texturing on, sets the default texture, and sets the render state unless keepState.
    void bind( bool keepState ) override;
    // Line smoothing off unless keepState or it was never on.
    void unbind( bool keepState ) override;
    // Binds the programs and draws the pair of index frame; nothing outside the pairs or for a
    // pair without an array.
    void draw( int frame ) const;

    void setVertProgram( common::StrongHandle<cg_internal::VertexProgram> program );
    void setFragProgram( common::StrongHandle<cg_internal::FragmentProgram> program );
    void removeAllVertexBuffers() { m_buffers.clear(); }
    // Appends an empty pair; its index.
    int addVertexBuffer();
    // False, changing nothing, for an index outside the pairs.
    bool setVertexBufferArray( int index, common::StrongHandle<NBufferedVertexArray> array );
    bool setVertexBufferCommandList( int index, common::StrongHandle<BufferedVertexCommandList> list );

    std::vector<BufferedVertexInfoBuffer> m_buffers; // indexed by frame
    int32_t m_renderMode = 3;                        // primitive of a pair without command list
    bool m_mergeable = false;                        // meshes made on this info are static
};

} // namespace lumo2d
