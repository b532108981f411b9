#pragma once
// Shows system dialogs one at a time: a dialog submitted while another is current waits
// in a queue and starts on the update after the current one is deleted. The queue is
// locked, but the current dialog belongs to the main thread, which submits and updates.
// The manager owns the current and waiting dialogs.

#include "core/common/Types.h"
#include "core/container/WorkQueue.h"
#include "core/dialog/SystemDialog.h"
#include "core/engine/EngineSystem.h"

namespace kel
{

class SystemDialogManager_c : public TEngineSystem_c<SystemDialogManager_c>
{
public:
    // Makes the manager and registers it for per-frame updates.
    static SystemDialogManager_c* Create();
    // Repeats the registration (the engine keeps one entry). True.
    bool Initialise();
    // Makes the dialog current and starts it, or queues it behind the current one.
    void SubmitSystemDialog( SystemDialog_c* dialog );
    // Starts, advances, closes or deletes the current dialog, or starts the next one.
    void Update( float seconds ) override;
    // Deletes the current and the waiting dialogs.
    void Shutdown() override;

    // Whether a current dialog has the type of the given dialog, or the given type hash.
    bool IsSystemDialogActive( const SystemDialog_c* dialog ) const;
    bool IsSystemDialogActive( u32 typeHash ) const;
    // True when no dialog is current or the current one is finished.
    bool IsSystemDialogFinished() const;
    // True unless the current dialog has the given dialog's type and is not finished.
    bool IsSystemDialogFinished( const SystemDialog_c* dialog ) const;
    bool IsSystemDialogBusy() const { return false; }
    void SetLastError( int error ) { m_lastError = error; }
    int GetLastError() const { return m_lastError; }

private:
    SystemDialogManager_c() = default;
    static void StartDialog( SystemDialog_c* dialog );

    int m_lastError = 0;                    // the last platform error code stored
    SystemDialog_c* m_current = nullptr;    // shown or being started; null when none
    WorkQueue_c<SystemDialog_c*> m_waiting; // submitted behind the current one, oldest first
};

} // namespace kel
