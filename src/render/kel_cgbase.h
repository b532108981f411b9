#pragma once
// Compiled shader programs by name: "x.vpo" and "x.fpo" name the vertex and fragment stage
// files, which the graphics device loads from the data path of the name with its last
// character replaced by "." and the device's shader platform word ("lib/zon/default.vpo" is
// data-win32/lib/zon/default.vp.gl on OpenGL). The program toolchain needs no set-up here, so
// the start-up, shutdown and context calls do nothing. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "graphics/Shader.h"
#include "graphics/ShaderProgram.h"

#include <string>

namespace framework::cgbase
{

// The device's file of the program file name, as above; empty when there is no device.
std::string programFilePath( const char* name );
// The device shader of the program file name: profile 0 loads a vertex stage, any other a
// fragment stage, reading the file once. Null when there is no device or the file does not
// load; a file whose includes take its text past 1 GiB is reported under name (LoadFailure.h),
// naming the include (ShaderIncludes.h). fault, when given, gets why the load failed.
kel::IntrusivePtr_c<kel::Shader_c> loadProgramFromFile( int profile, const char* name,
                                                        kel::ShaderLoadFault_s* fault = nullptr );
// The device program of a vertex and a fragment program file; null when there is no device.
kel::IntrusivePtr_c<kel::ShaderProgram_c> loadProgramPair( const char* vertexName, const char* fragmentName );

// Nothing: programs are released with their last reference.
void destroyProgram( const kel::IntrusivePtr_c<kel::Shader_c>& program );

// Always null: programs need no toolchain context.
void* getCgContext();

namespace internal
{
// Called by the application at start and at shutdown; nothing to do.
void InitCg();
void ReleaseCg();
} // namespace internal

} // namespace framework::cgbase
