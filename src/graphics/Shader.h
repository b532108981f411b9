#pragma once
// A shader stage: an engine resource loaded by name from source text, which the backend
// compiles. Its source may include other files one level deep. It lists the programs that use
// it as their pixel shader (without holding them), so each vertex and pixel pair links once.

#include "core/common/StrId.h"
#include "core/common/String.h"
#include "core/container/Vector.h"
#include "core/resource/Resource.h"
#include "graphics/ConstantLayout.h"

namespace kel
{

class ShaderProgram_c;

// Why a shader's Load failed, for the callers of a device, which hand them only null.
struct ShaderLoadFault_s
{
    enum Kind_e
    {
        kNone,       // no Load failed
        kNotRead,    // the file did not load whole: reason as LoadShaderText says (ShaderIncludes.h)
        kRefused,    // the includes take the text past 1 GiB: reason as ExpandShaderIncludes says
        kNotCompiled // the backend did not compile it: reason "does not compile"
    };
    Kind_e kind = kNone;
    String_c reason; // after the file's path, but for kRefused, whose reason names its files
};

class Shader_c : public Resource_c
{
public:
    // Reads name through the file system, once, expands its includes (ShaderIncludes.h) and
    // compiles it; false, with nothing compiled, when the includes take the text past 1 GiB. A
    // file that does not load (missing, empty, or larger than 1 GiB) is retried once with the
    // device's source extension when name has none. A failed Load leaves why for TakeLoadFault.
    virtual bool Load( const char* name );
    // Why the last Load on this thread failed, forgotten by the call; kNone when none failed
    // since the last call.
    static ShaderLoadFault_s TakeLoadFault();
    // False in this class: only backends compile.
    virtual bool Compile( const char* source, int length );
    // One layout per constant block, the default block first; null in this class.
    virtual const Vector_c<ConstantLayout_c>* GetConstants() const;
    void ReleaseResources() override;

    // The texture unit of the sampler named id, -1 when the shader has none.
    int GetTextureUnit( const StrId_c& id ) const;

    Vector_c<ShaderProgram_c*>& GetPrograms() { return m_programs; }

protected:
    Vector_c<ShaderProgram_c*> m_programs; // programs using this as pixel shader
    Vector_c<StrId_c> m_samplerNames;      // index = texture unit
    Vector_c<String_c> m_includedPaths;    // of the last Load: index = source string number - 1
};

} // namespace kel
