#pragma once
// Script functions of the table Z for platform services this platform lacks: the manual
// browser, the system message dialogs, the music utility, the home space and the video
// recorder with its upload. Each answers a fixed value or nothing and keeps no state.

class gmMachine;

// OpenManualBrowserBlocking, OpenManualBrowserAsync, ManualBrowserDone (1),
// ManualBrowserShutdown.
void RegisterManualGm( gmMachine& machine );
// OpenDialogBlocking and OpenDialogOKBlocking (a new table { button 0, ret 0 } each call),
// OpenDialogError and OpenDialogBlockingNoButtonsNoReturn.
void RegisterDialogGm( gmMachine& machine );
// MusicUtilitySetMode, MusicUtilityGetMode ("MODE_IDLE"), MusicUtilityGetLoad (0),
// MusicUtilityGetCancel (0), MusicUtilityReInit, MusicUtilityCacheVolume.
void RegisterMusicUtilityGm( gmMachine& machine );
// HomeInstalled (1), GetHomeDataExportPath, GiveHomeRewards.
void gm_home_init( gmMachine& machine );
// The VideoRecorder_ and VideoRegistra_ functions: 0 or nothing.
void gm_videorecorder_init( gmMachine& machine );
