/*
 * Runs a script function at the moment the drawable is drawn. Each draw creates a thread, pushes
 * the self value and the function, executes it and then checks the machine for errors. Nothing is
 * kept between draws but the function, the self value and the machine.
 */
#include "display/SpriteCallback.h"

#include "display/SpriteMng.h"
#include "script/gmMachine.h"
#include "script/gmNestedRun.h"
#include "script/gmThread.h"
#include "script/support/ScriptErrors.h"
#include "script/support/StrongWrapper.h"

#include <utility>

namespace lumo2d
{

BindableObject SpriteCallback::s_bindable_obj;

namespace
{
// Draw commands hold their bindable by strong handle; one count that is never let go keeps the
// last handle from deleting the static.
[[maybe_unused]] BindableObject* const g_heldCallbackBindable =
    common::StrongHandle<BindableObject>( &SpriteCallback::s_bindable_obj ).detach();

constexpr gmuint8 kCallbackPriority = 128;
} // namespace

SpriteCallback::SpriteCallback( gmMachine* machine, common::StrongHandle<SpriteMng> manager )
    : DrawableObject( std::move( manager ) ), m_machine( machine )
{
}

int SpriteCallback::getStrongWrapperType() const
{
    return StrongWrapper<SpriteCallback>::s_type_id;
}

BindableObject* SpriteCallback::getInfo() const
{
    return &s_bindable_obj;
}

void SpriteCallback::draw( BindableObject* )
{
    if ( m_function == nullptr || m_machine == nullptr )
        return;
    gmThread* caller = m_machine->GetCurrentThread();
    // When a script is already running, the call nests inside it and is skipped if gmNestedRun
    // refuses.
    if ( caller != nullptr && !gmNestedRun::Allowed( caller, "SpriteCallback draw" ) )
        return;
    int id = 0;
    gmThread* created = m_machine->CreateThread( &id, kCallbackPriority );
    // Two slots are needed, for the self value and the function pushed below.
    if ( !created->Touch( 2 ) )
    {
        m_machine->Sys_SwitchState( created, gmThread::KILLED );
        m_machine->GetLog().LogEntry( "SpriteCallback draw: stack overflow" );
    }
    else
    {
        // The self value has to be pushed before the function, and the 0 given to PushStackFrame
        // is the argument count.
        created->Push( m_selfValue );
        created->PushFunction( m_function );
        const gmNestedRun nested( caller );
        const int state = created->PushStackFrame( 0 );
        if ( state == gmThread::RUNNING )
            created->Sys_Execute();
        else if ( m_machine->GetThread( id ) == created )
            m_machine->Sys_SwitchState( created, gmThread::KILLED );
    }
    gmCheckErrors( m_machine, true );
}

} // namespace lumo2d
