#pragma once
// The null device's shader stage: compiling keeps the expanded source, and its constant
// layouts are whatever the caller puts in them, so programs made of it get the constant
// blocks a test asks for. It is not registered with the resource system. Its calls go to the
// null device's log.

#include "core/common/String.h"
#include "core/container/Vector.h"
#include "graphics/Shader.h"

namespace kel
{

class NullShader_c : public Shader_c
{
public:
    s32 GetId() const override { return -1; }
    bool Load( const char* name ) override;
    // Keeps length bytes of source; true.
    bool Compile( const char* source, int length ) override;
    const Vector_c<ConstantLayout_c>* GetConstants() const override;

    // The source as last compiled, includes expanded.
    const String_c& GetSource() const { return m_source; }
    // One layout per block, the default block first; programs made later point to them.
    Vector_c<ConstantLayout_c>& GetLayouts() { return m_layouts; }
    Vector_c<StrId_c>& GetSamplerNames() { return m_samplerNames; }

private:
    String_c m_source;
    Vector_c<ConstantLayout_c> m_layouts;
};

} // namespace kel
