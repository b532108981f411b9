#include "graphics/Shader.h"

#include "graphics/GfxDevice.h"
#include "graphics/ShaderIncludes.h"

namespace kel
{

bool Shader_c::Load( const char* name )
{
    String_c source = LoadShaderText( name );
    if ( !source.empty() )
        return ExpandShaderIncludes( source, name ).empty() && Compile( source.c_str(), source.length() );
    const GfxDevice_c* device = GfxDevice_c::Get();
    if ( !device || !String_c::ExtractFileExtension( String_c( name ) ).empty() )
        return false;
    String_c withExtension( name );
    withExtension += device->GetShaderSourceExtension();
    return Load( withExtension.c_str() );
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
    m_programs.Reset();
    m_samplerNames.Reset();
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
