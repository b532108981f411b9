/*
 * Shows dialogs one after another, with m_current as the state that submitting, updating and the
 * queries share. A submitted dialog starts at once while m_current is null and otherwise goes to
 * m_waiting, which Update polls when m_current is null again. Update takes the current dialog
 * through at most one of starting, closing and deleting per call.
 */
#include "core/dialog/SystemDialogManager.h"

namespace kel
{

SystemDialogManager_c* SystemDialogManager_c::Create()
{
    SystemDialogManager_c* manager = new SystemDialogManager_c;
    manager->RegisterSystem( true );
    return manager;
}

bool SystemDialogManager_c::Initialise()
{
    RegisterSystem( true );
    return true;
}

void SystemDialogManager_c::StartDialog( SystemDialog_c* dialog )
{
    dialog->m_started = dialog->Start();
}

void SystemDialogManager_c::SubmitSystemDialog( SystemDialog_c* dialog )
{
    if ( !dialog )
        return;
    if ( m_current )
    {
        m_waiting.Put( dialog );
        return;
    }
    m_current = dialog;
    StartDialog( dialog );
}

void SystemDialogManager_c::Update( float )
{
    if ( !m_current )
    {
        SystemDialog_c* next;
        if ( m_waiting.Get( next, 0 ) )
        {
            m_current = next;
            StartDialog( next );
        }
        return;
    }
    if ( !m_current->m_started )
    {
        StartDialog( m_current ); // retried every frame until it can be shown
        return;
    }
    m_current->Update();
    // Closing and deleting fall in separate calls: the update that sees m_finished closes the
    // dialog, and the next one runs the dialog's Update once more before deleting it.
    if ( m_current->m_finished && !m_current->m_closed )
    {
        m_current->Close();
        m_current->m_closed = true;
    }
    else if ( m_current->m_closed )
    {
        delete m_current;
        m_current = nullptr;
    }
}

void SystemDialogManager_c::Shutdown()
{
    delete m_current;
    m_current = nullptr;
    SystemDialog_c* waiting;
    while ( m_waiting.Get( waiting, 0 ) )
        delete waiting;
}

bool SystemDialogManager_c::IsSystemDialogActive( const SystemDialog_c* dialog ) const
{
    return dialog && IsSystemDialogActive( dialog->GetTypeId().GetHash() );
}

bool SystemDialogManager_c::IsSystemDialogActive( u32 typeHash ) const
{
    // Types are compared, not pointers, so another dialog of the same type counts as active too.
    return m_current && m_current->GetTypeId().GetHash() == typeHash;
}

bool SystemDialogManager_c::IsSystemDialogFinished() const
{
    return !m_current || m_current->m_finished;
}

bool SystemDialogManager_c::IsSystemDialogFinished( const SystemDialog_c* dialog ) const
{
    // An active dialog implies a non-null m_current, so the second test can read it.
    return !IsSystemDialogActive( dialog ) || m_current->m_finished;
}

} // namespace kel
