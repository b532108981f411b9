/*
 * Keeps a list of members and, on each update, works out where every one of them should go and
 * sends it there as a replace request. Offsets are measured from the members' present places, so a
 * member has to serve its request before the group updates again. Kill and move rules gather
 * between updates and are dropped once sent. Removal goes through one member function pointer,
 * which either flags the body or runs a script function; since a script may change the list
 * meanwhile, the callers check it again afterwards.
 */
#include "liquid/TrivialSimpleBodyGroup.h"

#include "script/gmFunctionObject.h"
#include "script/gmGarbageCollector.h"
#include "script/gmMachine.h"
#include "script/gmNestedRun.h"
#include "script/gmThread.h"
#include "script/support/ScriptErrors.h"

#include <algorithm>
#include <cmath>

namespace fluidtest
{

namespace
{

constexpr gmuint8 kCallbackPriority = 128;

bool IsFinite( math::v2 v )
{
    return std::isfinite( v.x ) && std::isfinite( v.y );
}

void Barrier( gmGarbageCollector* collector, const gmVariable& value )
{
    if ( value.IsReference() )
        collector->WriteBarrier( value.GetReference() );
}

} // namespace

TrivialSimpleBodyGroup::TrivialSimpleBodyGroup( int32_t reserve, math::v2 position )
    : m_groupPos( position ), m_targetPos( position )
{
    // Clamped before the cast, because a negative count would turn into a huge size: -5 reserves 0
    // and 5000 reserves 1500. This limits only the reservation, not how many bodies can be pushed.
    m_members.reserve( size_t( std::clamp( reserve, 0, MAX_RESERVE ) ) );
}

void TrivialSimpleBodyGroup::pushBody( const common::StrongHandle<TrivialObject>& body )
{
    m_members.push_back( { body, { 0.0f, 0.0f }, 0 } );
}

void TrivialSimpleBodyGroup::popBody()
{
    if ( m_members.empty() )
        return;
    const common::StrongHandle<TrivialSimpleBodyGroup> keep( this );
    const int32_t count = countBodies();
    // For a record that is already empty this does nothing, and the record is still popped below.
    destroyBody( count - 1 );
    // A script callback that changed the record list has taken the place of this removal.
    if ( countBodies() == count )
        m_members.pop_back();
}

void TrivialSimpleBodyGroup::destroyBody( int32_t index )
{
    if ( m_inScriptCallback || !isValidIndex( index ) || !m_members[size_t( index )].body )
        return;
    const common::StrongHandle<TrivialSimpleBodyGroup> keep( this );
    ( this->*m_destroyCallback )( index );
}

void TrivialSimpleBodyGroup::destroyBodyDefault( int32_t index )
{
    Data& record = m_members[size_t( index )];
    // The flag is set before the record is emptied, because the record's handle may be the last
    // one on the body. Assigning a blank record also resets the velocity and the skip mark, while
    // the slot stays and later indices keep their meaning.
    record.body->setFlags( TrivialObject::BODY_DESTROY );
    record = Data{};
}

void TrivialSimpleBodyGroup::destroyBodyByGm( int32_t index )
{
    // Held across the call, so that the record is emptied only if it still holds this member.
    const common::StrongHandle<TrivialObject> member = m_members[size_t( index )].body;
    // Without a function the member is simply let go: this path does not set BODY_DESTROY on it.
    if ( m_callbackFunction != nullptr && m_callbackMachine != nullptr )
    {
        m_inScriptCallback = true;
        runScriptCallback( index );
        m_inScriptCallback = false;
    }
    if ( isValidIndex( index ) && m_members[size_t( index )].body == member )
        m_members[size_t( index )] = Data{};
}

void TrivialSimpleBodyGroup::runScriptCallback( int32_t index )
{
    gmMachine* machine = m_callbackMachine;
    gmThread* caller = machine->GetCurrentThread();
    // A null caller means no script thread is running, so nothing is being nested and the check is
    // skipped.
    if ( caller == nullptr || gmNestedRun::Allowed( caller, "TrivialSimpleBodyGroup destroy callback" ) )
    {
        int id = 0;
        gmThread* created = machine->CreateThread( &id, kCallbackPriority );
        // Room for the three values pushed below: receiver, function and index. The frame is then
        // told of one parameter, since the first two are not arguments.
        if ( created->Touch( 3 ) )
        {
            created->Push( m_callbackThis );
            created->PushFunction( m_callbackFunction );
            created->PushInt( index );
            const gmNestedRun nested( caller );
            const int state = created->PushStackFrame( 1 );
            // Only a thread left in the running state still has script to execute. After an
            // exception the thread is looked up by id first, so it is killed only if the machine
            // still holds it.
            if ( state == gmThread::RUNNING )
                created->Sys_Execute();
            else if ( state == gmThread::SYS_EXCEPTION && machine->GetThread( id ) == created )
                machine->Sys_SwitchState( created, gmThread::KILLED );
        }
        else
        {
            // The new thread has nothing to run and would otherwise stay behind in the machine.
            machine->Sys_SwitchState( created, gmThread::KILLED );
            machine->GetLog().LogEntry( "TrivialSimpleBodyGroup destroy callback: stack overflow" );
        }
    }
    gmCheckErrors( machine, true );
}

void TrivialSimpleBodyGroup::destroy()
{
    const common::StrongHandle<TrivialSimpleBodyGroup> keep( this );
    // A script callback may change the list: the count is read again after each call, and records
    // it appends are only dropped, so that a callback that keeps appending cannot hold the loop.
    const int32_t count = countBodies();
    // With 5 records at the start, a callback that shortens the list to 3 ends the loop at index
    // 3, and one that lengthens it to 9 still ends it at 5.
    for ( int32_t index = 0; index < count && index < countBodies(); ++index )
        destroyBody( index );
    m_members.clear();
    m_members.shrink_to_fit();
}

void TrivialSimpleBodyGroup::update()
{
    const common::StrongHandle<TrivialSimpleBodyGroup> keep( this );
    // The count rises only while a period is set. With a period of 3, the first two updates are
    // plain and the third is the timer event, after which the count starts again from 0.
    if ( m_timerPeriod <= 0 || ++m_timerCount != m_timerPeriod )
    {
        updateBodies( UpdateKind::PLAIN );
        return;
    }
    // Destroying wins when both options are set. This branch makes no member update, so the group
    // position and the pending rules stay as they were.
    if ( m_options & AUTO_DESTROY )
        destroy();
    else if ( m_options & AUTO_SCALE )
        updateBodies( UpdateKind::SCALED_CLEAR_SKIP );
    else
        updateBodies( UpdateKind::PLAIN_CLEAR_SKIP );
    m_timerCount = 0;
}

void TrivialSimpleBodyGroup::updateBodies( UpdateKind kind )
{
    const bool scaled = kind == UpdateKind::SCALED_CLEAR_SKIP;
    const bool clearSkip = kind != UpdateKind::PLAIN;
    const math::v2 target = m_targetPos;
    const float a = m_rotation.x;
    const float b = m_rotation.y;
    for ( Data& record : m_members )
    {
        TrivialObject* body = record.body.get();
        if ( body == nullptr )
            continue;
        // Entry 0 stands for the whole body. The offset comes from where it is now, so an
        // unchanged rotation turns the formation further on every update, and each scaled update
        // scales it again.
        const math::v2 d = body->particlePos( 0 ) - m_groupPos;
        const float turnedX = a * d.x - b * d.y;
        const float turnedY = b * d.x + a * d.y;
        // Take rotation (0, 1), group and target at (10, 10) and a member at (12, 10): the offset
        // (2, 0) turns into (0, 2). A plain update with velocity (1, 0) gives (11, 12); a scaled
        // one with factor 0.5 gives (10, 11).
        const math::v2 next = scaled ? math::v2{ m_scale * turnedX + target.x, m_scale * turnedY + target.y }
                                     : math::v2{ turnedX + record.velocity.x + target.x,
                                                 turnedY + record.velocity.y + target.y };
        // A formation grown or turned past the float range stays where it is.
        if ( IsFinite( next ) )
            body->replace( next );
        // A skipped member has still been moved above; only the fluid rules pass it by.
        if ( ( record.flags & SKIP ) == 0 )
        {
            body->killFluid( m_pendingKillMask, m_pendingKillArea );
            for ( const MoveFluidInfo& move : m_pendingMoves )
                body->moveFluid( move.mask, record.velocity * move.factor );
        }
        if ( clearSkip )
            record.flags = 0;
    }
    // Set after the loop, because every offset above is taken from the old position.
    m_groupPos = target;
    m_pendingKillMask = 0;
    m_pendingMoves.clear();
}

int32_t TrivialSimpleBodyGroup::getNextBody( NextTest test, int32_t start, uint32_t mask ) const
{
    // Unsigned, so that -1 starts at record 0 and any other negative start finds nothing.
    const uint32_t count = uint32_t( m_members.size() );
    // Passing the last index found back in as start walks through all matches, since the search
    // begins one past it.
    for ( uint32_t index = uint32_t( start ) + 1u; index < count; ++index )
    {
        const Data& record = m_members[index];
        if ( !record.body || ( record.flags & SKIP ) != 0 )
            continue;
        const TrivialObject& body = *record.body;
        bool passes = true;
        if ( test == NextTest::COLLIDED_FLUID )
            passes = body.getNumFluidParticles( mask ) != 0;
        else if ( test == NextTest::COLLIDED )
            passes = body.getNextCollidedParticle( -1 ) != -1 || body.getNumFluidParticles( mask ) != 0;
        if ( passes )
            return int32_t( index );
    }
    return NO_INDEX;
}

void TrivialSimpleBodyGroup::addVelocity( int32_t index, math::v2 velocity )
{
    Data& record = m_members[size_t( index )];
    record.velocity = record.velocity + velocity;
}

void TrivialSimpleBodyGroup::killFluid( uint32_t mask, math::v4 killArea )
{
    // A second kill before the next update replaces the first, whereas fluid moves pile up in a
    // list.
    m_pendingKillMask = mask;
    m_pendingKillArea = killArea;
}

void TrivialSimpleBodyGroup::setAutoOptionTimer( int32_t period )
{
    m_timerPeriod = period;
    // The event test is for equality, so a count of 5 kept under a new period of 3 would already
    // be past it.
    m_timerCount = 0;
}

void TrivialSimpleBodyGroup::setOptionAutoScale( float scale )
{
    m_options |= AUTO_SCALE;
    m_scale = scale;
}

void TrivialSimpleBodyGroup::setScriptDestroy( gmMachine* machine, const gmVariable& receiver,
                                               gmFunctionObject* function )
{
    // The old and new objects stay marked through a collection cycle that has already traced the
    // group's script object.
    gmGarbageCollector* collector = machine->GetGC();
    Barrier( collector, m_callbackThis );
    Barrier( collector, receiver );
    if ( m_callbackFunction != nullptr )
        collector->WriteBarrier( m_callbackFunction );
    if ( function != nullptr )
        collector->WriteBarrier( function );
    m_callbackMachine = machine;
    m_callbackThis = receiver;
    m_callbackFunction = function;
    // Nothing in this class sets the default callback back, so from here on members are no longer
    // flagged by the group.
    m_destroyCallback = &TrivialSimpleBodyGroup::destroyBodyByGm;
}

void TrivialSimpleBodyGroup::traceScriptObjects( gmGarbageCollector* collector, int& workDone ) const
{
    // The receiver may be a plain value such as a number, which is no collector object and needs
    // no mark.
    if ( m_callbackThis.IsReference() )
    {
        collector->MarkObject( m_callbackThis.GetReference() );
        ++workDone;
    }
    if ( m_callbackFunction != nullptr )
    {
        collector->MarkObject( m_callbackFunction );
        ++workDone;
    }
}

} // namespace fluidtest
