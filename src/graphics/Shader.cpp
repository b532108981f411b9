/*
 * Turns a shader name into source text with its includes expanded and hands that to the backend's
 * Compile. A step that fails records its reason in a per-thread fault, which stays until
 * TakeLoadFault collects it or a later failure overwrites it. Lookup by sampler name relies on the
 * vector index being the texture unit.
 */
#include "graphics/Shader.h"

#include "graphics/GfxDevice.h"
#include "graphics/ShaderIncludes.h"

namespace kel
{

namespace
{
thread_local ShaderLoadFault_s s_lastLoadFault; // of the last failed Load on this thread

bool Fail( ShaderLoadFault_s::Kind_e kind, const String_c& reason )
{
    s_lastLoadFault.kind = kind;
    s_lastLoadFault.reason = reason;
    return false;
}
} // namespace

bool Shader_c::Load( const char* name )
{
    const char* fault = nullptr;
    String_c source = LoadShaderText( name, &fault );
    if ( !source.empty() )
    {
        // Cleared first because a source without includes leaves the vector untouched, and paths
        // of an earlier Load would remain.
        m_includedPaths.Reset();
        const String_c refusal = ExpandShaderIncludes( source, name, &m_includedPaths );
        if ( !refusal.empty() )
            return Fail( ShaderLoadFault_s::kRefused, refusal );
        return Compile( source.c_str(), source.length() ) ||
               Fail( ShaderLoadFault_s::kNotCompiled, "does not compile" );
    }
    const GfxDevice_c* device = GfxDevice_c::Get();
    // The retry arrives with an extension and stops here, so the fault kept is the one for the
    // extended name.
    if ( !device || !String_c::ExtractFileExtension( String_c( name ) ).empty() )
        return Fail( ShaderLoadFault_s::kNotRead, fault );
    String_c withExtension( name );
    withExtension += device->GetShaderSourceExtension();
    return Load( withExtension.c_str() );
}

ShaderLoadFault_s Shader_c::TakeLoadFault()
{
    ShaderLoadFault_s fault = s_lastLoadFault;
    s_lastLoadFault = ShaderLoadFault_s();
    return fault;
}

bool Shader_c::Compile( [[maybe_unused]] const char* source, [[maybe_unused]] int length )
{
    return false;
}

const Vector_c<ConstantLayout_c>* Shader_c::GetConstants() const
{
    return nullptr;
}

void Shader_c::ReleaseResources()
{
    // The entries are plain pointers, so the programs themselves live on.
    m_programs.Reset();
    m_samplerNames.Reset();
    m_includedPaths.Reset();
}

int Shader_c::GetTextureUnit( const StrId_c& id ) const
{
    for ( s32 i = 0; i < m_samplerNames.Size(); ++i )
    {
        if ( m_samplerNames[i] == id )
            return i;
    }
    return -1;
}

} // namespace kel
