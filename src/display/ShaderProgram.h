#pragma once
// Program stages whose numbered parameter slots scripts name: vector, matrix and texture names
// that the drawables bound to a program look up in its constants. The stages themselves keep no
// values for these slots. Main thread only.

#include "core/common/StrId.h"
#include "render/zon/CgShader.h"

#include <vector>

namespace cg_internal
{

class ShaderProgram
{
public:
    struct ParamName
    {
        // The id of "_" + name.
        void Set( const char* name );

        kel::StrId_c id; // the empty id until set
    };
    struct VecParam : ParamName
    {
    };
    struct MtxParam : ParamName
    {
    };
    struct TexParam : ParamName
    {
    };

    // Every name of the three arrays starts as the empty id; the counts must not be negative.
    ShaderProgram( int vectors, int matrices, int textures );

    std::vector<VecParam> m_vectorNames;
    std::vector<MtxParam> m_matrixNames;
    std::vector<TexParam> m_textureNames;
};

class VertexProgram : public zon::CgVertexShader, public ShaderProgram
{
public:
    // The manager goes to the stage and is not kept.
    VertexProgram( int vectors, int matrices, int textures,
                   const common::StrongHandle<zon::VramManager>& manager )
        : CgVertexShader( manager ), ShaderProgram( vectors, matrices, textures )
    {
    }
};

class FragmentProgram : public zon::CgFragmentShader, public ShaderProgram
{
public:
    FragmentProgram( int vectors, int matrices, int textures,
                     const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager ), ShaderProgram( vectors, matrices, textures )
    {
    }
};

} // namespace cg_internal
