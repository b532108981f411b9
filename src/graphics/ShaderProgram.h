#pragma once
// A vertex and a pixel shader linked together, with templates of the constant blocks they
// read: place s of each template vector holds the block of index s - 1 (place 0 the default
// block). The program enters its pixel shader's program list while it lives.

#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "graphics/ConstantBuffer.h"
#include "graphics/GfxResource.h"
#include "graphics/Shader.h"

#include <memory>
#include <vector>

namespace kel
{

class ShaderProgram_c : public GfxResource_c
{
public:
    // Places per template vector: the default block and blocks 0 to 14, as many as a graphics
    // context holds.
    static constexpr int kBlockPlaceCount = 16;

    ShaderProgram_c( const IntrusivePtr_c<Shader_c>& vertexShader,
                     const IntrusivePtr_c<Shader_c>& pixelShader );
    ~ShaderProgram_c() override;

    // Templates from the shaders' own layouts, with a buffer for each block that has a size.
    virtual void InitConstants();
    // A constant buffer of size bytes for a block; null when the device cannot make one.
    virtual IntrusivePtr_c<GfxBuffer_c> CreateBuffer( int blockIndex, bool vertex, int size );

    // Appends a constant to block blockIndex (below kBlockPlaceCount - 1) of the program's own
    // layouts. An offset of 0 for a block that already has constants becomes the block's next
    // free offset.
    void AddConstant( const StrId_c& name, bool vertex, int type, int elementCount, int& blockIndex,
                      int& offset );
    // Sorts and sizes the layouts AddConstant made and gives each block its buffer.
    void FinaliseConstants();

    const IntrusivePtr_c<Shader_c>& GetVertexShader() const { return m_vertexShader; }
    const IntrusivePtr_c<Shader_c>& GetPixelShader() const { return m_pixelShader; }
    const Vector_c<ConstantBuffer_c>& GetVertexTemplates() const { return m_vertexTemplates; }
    const Vector_c<ConstantBuffer_c>& GetPixelTemplates() const { return m_pixelTemplates; }

private:
    // Templates from one shader's layouts.
    void InitTemplates( const Shader_c* shader, bool vertex );
    void FinaliseTemplates( bool vertex );
    // layout when the program made it, else null.
    ConstantLayout_c* FindOwnLayout( const ConstantLayout_c* layout ) const;

    IntrusivePtr_c<Shader_c> m_vertexShader;
    IntrusivePtr_c<Shader_c> m_pixelShader;
    Vector_c<ConstantBuffer_c> m_vertexTemplates;
    Vector_c<ConstantBuffer_c> m_pixelTemplates;
    std::vector<std::unique_ptr<ConstantLayout_c>> m_ownLayouts; // made by AddConstant
};

} // namespace kel
