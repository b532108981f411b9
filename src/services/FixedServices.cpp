/*
 * Fills the script table Z with stand-alone functions that answer at once. Each register function
 * holds a static array of entries and hands it to RegisterEach, which passes the rows to the
 * machine one by one. The answers come from the templates of FixedAnswers.h, apart from a dialog
 * table and a mode string built here. No call affects the answer of a later one.
 */
#include "services/FixedServices.h"

#include "services/FixedAnswers.h"

#include <iterator>

namespace
{

// Both blocking dialogs share this. The script gets its table without waiting, and changing that
// table does not alter the next answer.
int gmfDialogBlocking( gmThread* thread )
{
    PushIntTable( thread, { { "button", 0 }, { "ret", 0 } } );
    return GM_OK;
}

// The answer stays the same after MusicUtilitySetMode, which stores nothing.
int gmfMusicUtilityGetMode( gmThread* thread )
{
    thread->PushNewString( "MODE_IDLE" );
    return GM_OK;
}

// Takes the array by reference so that Count is deduced; a plain pointer does not compile here.
// Each row becomes its own one-entry library call on Z.
template <size_t Count> void RegisterEach( gmMachine& machine, const gmFunctionEntry ( &functions )[Count] )
{
    for ( const gmFunctionEntry& function : functions )
        machine.RegisterLibrary( &function, 1, "Z", false );
}

} // namespace

void RegisterManualGm( gmMachine& machine )
{
    // Static, so the rows outlive this call. ManualBrowserDone answers 1 from the first poll, so a
    // script that waits on it after the async open goes on at once.
    static const gmFunctionEntry s_functions[] = {
        { "OpenManualBrowserBlocking", gmfAnswerNothing, nullptr },
        { "OpenManualBrowserAsync", gmfAnswerNothing, nullptr },
        { "ManualBrowserDone", gmfAnswerInt<1>, nullptr },
        { "ManualBrowserShutdown", gmfAnswerNothing, nullptr },
    };
    RegisterEach( machine, s_functions );
}

void RegisterDialogGm( gmMachine& machine )
{
    // The last two rows push no result, so a script must not index their answer as it can the
    // table of the first two.
    static const gmFunctionEntry s_functions[] = {
        { "OpenDialogBlocking", gmfDialogBlocking, nullptr },
        { "OpenDialogOKBlocking", gmfDialogBlocking, nullptr },
        { "OpenDialogError", gmfAnswerNothing, nullptr },
        { "OpenDialogBlockingNoButtonsNoReturn", gmfAnswerNothing, nullptr },
    };
    RegisterEach( machine, s_functions );
}

void RegisterMusicUtilityGm( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "MusicUtilitySetMode", gmfAnswerNothing, nullptr },
        { "MusicUtilityGetMode", gmfMusicUtilityGetMode, nullptr },
        { "MusicUtilityGetLoad", gmfAnswerInt<0>, nullptr },
        { "MusicUtilityGetCancel", gmfAnswerInt<0>, nullptr },
        { "MusicUtilityReInit", gmfAnswerNothing, nullptr },
        { "MusicUtilityCacheVolume", gmfAnswerNothing, nullptr },
    };
    RegisterEach( machine, s_functions );
}

void gm_home_init( gmMachine& machine )
{
    // GetHomeDataExportPath gives null, not an empty string, even though HomeInstalled answers 1.
    static const gmFunctionEntry s_functions[] = {
        { "HomeInstalled", gmfAnswerInt<1>, nullptr },
        { "GetHomeDataExportPath", gmfAnswerNothing, nullptr },
        { "GiveHomeRewards", gmfAnswerNothing, nullptr },
    };
    RegisterEach( machine, s_functions );
}

void gm_videorecorder_init( gmMachine& machine )
{
    // The rows with a value all answer 0, both GetError functions included; VideoRegistra_GetURL
    // gives null.
    static const gmFunctionEntry s_functions[] = {
        { "VideoRecorder_Open", gmfAnswerInt<0>, nullptr },
        { "VideoRecorder_Close", gmfAnswerNothing, nullptr },
        { "VideoRecorder_Start", gmfAnswerNothing, nullptr },
        { "VideoRecorder_Stop", gmfAnswerNothing, nullptr },
        { "VideoRecorder_Update", gmfAnswerNothing, nullptr },
        { "VideoRecorder_GetError", gmfAnswerInt<0>, nullptr },
        { "VideoRecorder_ClearError", gmfAnswerNothing, nullptr },
        { "VideoRecorder_IsActive", gmfAnswerInt<0>, nullptr },
        { "VideoRecorder_ReadyForExport", gmfAnswerInt<0>, nullptr },
        { "VideoRegistra_UploadToYouTube", gmfAnswerInt<0>, nullptr },
        { "VideoRegistra_RegisterToXMB", gmfAnswerInt<0>, nullptr },
        { "VideoRegistra_Idle", gmfAnswerInt<0>, nullptr },
        { "VideoRegistra_Update", gmfAnswerNothing, nullptr },
        { "VideoRegistra_GetError", gmfAnswerInt<0>, nullptr },
        { "VideoRegistra_ClearError", gmfAnswerNothing, nullptr },
        { "VideoRegistra_GetURL", gmfAnswerNothing, nullptr },
    };
    RegisterEach( machine, s_functions );
}
