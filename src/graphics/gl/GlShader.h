#pragma once
// A GLSL shader stage: compiles its source behind a preamble chosen from the driver's features
// and reads the source's "//var" comments, which name the sampler uniforms by texture unit and
// map uniform names to the source's parameter names.

#include "core/common/StrId.h"
#include "core/common/String.h"
#include "core/container/Vector.h"
#include "graphics/Shader.h"
#include "graphics/gl/GlShaderSource.h"

namespace kel
{

class GlShader_c : public Shader_c
{
public:
    using GlNameInfo_c = kel::GlNameInfo_c;

    ~GlShader_c() override;

    // The base's load; a source that does not compile prints the compiler's log with name on
    // standard error.
    bool Load( const char* name ) override;
    bool Compile( const char* source, int length ) override;
    // Deletes the shader object.
    void ReleaseResources() override;

    unsigned GetGlObject() const { return m_glObject; }
    // Index = texture unit, parallel to the sampler names.
    const Vector_c<StrId_c>& GetSamplerUniformNames() const { return m_samplerUniformNames; }
    const Vector_c<GlNameInfo_c>& GetNameInfos() const { return m_nameInfos; }
    // The entry for the GLSL uniform uniformName, null when the comments do not list it.
    const GlNameInfo_c* FindNameInfo( const StrId_c& uniformName ) const;

protected:
    // Takes glObject, a shader object of the stage's type (0 when the driver made none).
    explicit GlShader_c( unsigned glObject ) : m_glObject( glObject ) {}

private:
    void DeleteGlObject();

    unsigned m_glObject;                     // 0 once released
    Vector_c<StrId_c> m_samplerUniformNames; // index = texture unit
    Vector_c<GlNameInfo_c> m_nameInfos;
    String_c m_compileLog; // of the last failed compile, until Load prints it
};

// A stage with its own resource class id, which the device registers.
template <typename T> class GlShaderClass_c : public GlShader_c
{
public:
    s32 GetId() const override { return ms_classId; }
    static s32 GetClassId() { return ms_classId; }
    static void SetClassId( s32 classId ) { ms_classId = classId; }

    static inline s32 ms_classId = -1; // from the resource system; -1 until registered

protected:
    using GlShader_c::GlShader_c;
};

class GlVertexShader_c : public GlShaderClass_c<GlVertexShader_c>
{
public:
    GlVertexShader_c();
};

class GlPixelShader_c : public GlShaderClass_c<GlPixelShader_c>
{
public:
    GlPixelShader_c();
};

} // namespace kel
