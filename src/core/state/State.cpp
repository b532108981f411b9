/*
 * Links states into a tree and notifies them as they come and go. The parent does the linking and
 * calls the child's OnEnter and OnExit and its own OnSuspend and OnResume. The OnEnter, OnSuspend
 * and OnResume here maintain m_active, which decides whether a push suspends and a pop resumes, so
 * overrides need to call them.
 */
#include "core/state/State.h"

namespace kel
{

State_c::~State_c()
{
    if ( m_parent )
    {
        StateList_t::iterator position = m_parent->GetState( this );
        if ( position != m_parent->m_children.end() )
            m_parent->m_children.erase( position );
    }
    // A child that outlives this state would otherwise reach a deleted parent from its own
    // destructor.
    for ( State_c* child : m_children )
        child->m_parent = nullptr;
}

State_c::StateList_t::iterator State_c::GetState( State_c* child )
{
    for ( StateList_t::iterator it = m_children.begin(); it != m_children.end(); ++it )
    {
        if ( *it == child )
            return it;
    }
    return m_children.end();
}

void State_c::Unlink( StateList_t::iterator position )
{
    ( *position )->m_parent = nullptr;
    m_children.erase( position );
}

void State_c::PushState( State_c* child )
{
    child->m_parent = this;
    // A second push finds this state already suspended, so OnSuspend runs once for the whole group
    // of children.
    if ( m_active )
        OnSuspend( child );
    m_children.push_back( child );
    child->OnEnter( m_parent );
}

void State_c::AddState( State_c* child )
{
    child->m_parent = this;
    m_children.push_back( child );
    child->OnEnter( m_parent );
}

void State_c::PopState( State_c* child )
{
    StateList_t::iterator position = GetState( child );
    if ( position == m_children.end() )
        return;
    // OnExit runs while the child is still linked, so it can still reach its parent.
    child->OnExit( nullptr );
    Unlink( position );
    if ( !m_active && m_children.empty() )
        OnResume( child );
}

void State_c::Pop()
{
    if ( m_parent )
    {
        m_parent->PopState( this );
        return;
    }
    while ( !m_children.empty() )
        PopState( m_children.front() );
}

void State_c::RemoveState( State_c* child )
{
    StateList_t::iterator position = GetState( child );
    if ( position == m_children.end() )
        return;
    if ( m_children.size() > 1 )
    {
        child->OnExit( nullptr );
        Unlink( position );
        return;
    }
    PopState( child );
}

void State_c::Remove()
{
    if ( m_parent )
        m_parent->RemoveState( this );
}

void State_c::Update( float seconds )
{
    for ( StateList_t::iterator it = m_children.begin(); it != m_children.end(); )
    {
        State_c* child = *it;
        // Advancing first keeps the iterator valid when the child erases its own list node.
        ++it;
        child->Update( seconds );
    }
}

void State_c::OnEnter( State_c* )
{
    m_active = true;
}

void State_c::OnResume( State_c* )
{
    m_active = true;
}

void State_c::OnSuspend( State_c* )
{
    m_active = false;
}

void State_c::OnExit( State_c* )
{
    for ( State_c* child : m_children )
    {
        if ( child->m_active )
            child->OnExit( nullptr );
    }
}

} // namespace kel
