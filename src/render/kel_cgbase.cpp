/*
 * Turns program names into device-specific file paths and has the graphics device load them as
 * shader stages or linked pairs. Each entry point looks up the device first and gives an empty
 * result without one. Load errors travel through a fault record kept by the shader class, which is
 * emptied before a load and read after a failure.
 */
#include "render/kel_cgbase.h"

#include "core/framework/DataPath.h"
#include "core/framework/LoadFailure.h"
#include "graphics/GfxDevice.h"

#include <string>

namespace framework::cgbase
{

std::string programFilePath( const char* name )
{
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( !device )
        return {};
    std::string path = MakeDataPath( name );
    // Turns ".vpo" into ".vp" before the platform word is added; pop_back on an empty string is
    // undefined.
    if ( !path.empty() )
        path.pop_back();
    path += '.';
    path += device->GetShaderPlatformWord();
    return path;
}

kel::IntrusivePtr_c<kel::Shader_c> loadProgramFromFile( int profile, const char* name,
                                                        kel::ShaderLoadFault_s* fault )
{
    // Reset first, so a caller's record never keeps an older fault, even when there is no device.
    if ( fault )
        *fault = kel::ShaderLoadFault_s();
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( !device )
        return nullptr;
    const std::string path = programFilePath( name );
    kel::Shader_c::TakeLoadFault(); // an earlier load's
    kel::IntrusivePtr_c<kel::Shader_c> shader =
        profile == 0 ? device->GetVertexShader( path.c_str() ) : device->GetPixelShader( path.c_str() );
    if ( !shader )
    {
        const kel::ShaderLoadFault_s why = kel::Shader_c::TakeLoadFault();
        // Other kinds of failure are not reported here and reach the caller only through fault.
        if ( why.kind == kel::ShaderLoadFault_s::kRefused )
            ReportLoadFailure( "shader program", name, why.reason.c_str() );
        if ( fault )
            *fault = why;
    }
    return shader;
}

kel::IntrusivePtr_c<kel::ShaderProgram_c> loadProgramPair( const char* vertexName, const char* fragmentName )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( !device )
        return nullptr;
    // The two loads may run in either order, and a stage that failed is passed on as null.
    return device->GetShaderProgram( loadProgramFromFile( 0, vertexName ),
                                     loadProgramFromFile( 1, fragmentName ) );
}

void destroyProgram( [[maybe_unused]] const kel::IntrusivePtr_c<kel::Shader_c>& program )
{
}

void* getCgContext()
{
    return nullptr;
}

namespace internal
{

void InitCg()
{
}

void ReleaseCg()
{
}

} // namespace internal

} // namespace framework::cgbase
