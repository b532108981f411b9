/*
 * Gives scripts one call that checks its argument through the argument reader, asks the file layer
 * whether that path exists and pushes the answer as 1 or 0.
 */
#include "host/FileFunctions.h"

#include "core/framework/NimbusIoFile.h"
#include "script/support/ScriptArgs.h"

namespace
{

int gmfFileExists( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* path;
    if ( !args.string( 0, "path", path ) )
        return GM_EXCEPTION;
    thread->PushInt( nimbus_io::File::file_exists( path ) ? 1 : 0 );
    return GM_OK;
}

} // namespace

void gm_file_init( gmMachine& machine )
{
    static const gmFunctionEntry s_fileExists = { "FileExists", gmfFileExists, nullptr };
    machine.RegisterLibrary( &s_fileExists, 1, "Z", false );
}
