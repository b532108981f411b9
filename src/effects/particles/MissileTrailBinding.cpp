/*
 * Exposes trails and their shared drawer to scripts through functions that check their arguments
 * before changing a trail, then return GM_OK or GM_EXCEPTION. Trail methods act on the object the
 * script calls them on, while the drawer functions in Z work on the one drawer the trails share.
 * For a frame a script calls LockMissileTrailDrawer, then Draw on its trails, then
 * UnlockMissileTrailDrawer: the lock empties the queue, Draw fills it and the unlock renders it.
 */
#include "effects/particles/MissileTrailBinding.h"

#include "devtools/GM_Profiler.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using windmere::MissileTrail;

namespace
{

constexpr const char* kClassName = "windmere::MissileTrail";
constexpr const char* kProfilerTimer = "MissileTrail";

// The x and y of vector3 argument index.
bool Point( const ScriptArgs& args, int index, const char* name, math::v2& value )
{
    // The vector goes into a local first, so value is left untouched when the argument is refused.
    math::v3 vector;
    if ( !args.vector3( index, name, vector ) )
        return false;
    value = { vector.x, vector.y };
    return true;
}

// trail.PushNode( left, right [, leftVelocity, rightVelocity] )
int gmPushNode( gmThread* thread )
{
    SCRIPT_ARGS;
    MissileTrail* self = args.self<MissileTrail>( kClassName );
    math::v2 left;
    math::v2 right;
    math::v2 leftVelocity = { 0.0f, 0.0f };
    math::v2 rightVelocity = { 0.0f, 0.0f };
    if ( self == nullptr || !Point( args, 0, "left", left ) || !Point( args, 1, "right", right ) )
        return GM_EXCEPTION;
    // Velocities come as a pair: giving either one makes both required, and with neither the node
    // stays where it was pushed.
    if ( ( args.given( 2 ) || args.given( 3 ) ) && ( !Point( args, 2, "leftVelocity", leftVelocity ) ||
                                                     !Point( args, 3, "rightVelocity", rightVelocity ) ) )
        return GM_EXCEPTION;
    self->pushNode( left, right, leftVelocity, rightVelocity );
    return GM_OK;
}

// trail.Length(): the node count
int gmLength( gmThread* thread )
{
    SCRIPT_ARGS;
    const MissileTrail* self = args.self<MissileTrail>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->length() );
    return GM_OK;
}

// trail.Tail(): the oldest node's midpoint as ( x, y, 0 )
int gmTail( gmThread* thread )
{
    SCRIPT_ARGS;
    const MissileTrail* self = args.self<MissileTrail>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // An empty trail gives ( 0, 0 ), so a script needs Length() to tell it from a trail that ends
    // at the origin.
    const math::v2 tail = self->tail();
    thread->PushVector( tail.x, tail.y, 0.0f );
    return GM_OK;
}

// trail.SetVelFriction( friction )
int gmSetVelFriction( gmThread* thread )
{
    SCRIPT_ARGS;
    MissileTrail* self = args.self<MissileTrail>( kClassName );
    float friction = 0.0f;
    if ( self == nullptr || !args.number( 0, "val", friction ) )
        return GM_EXCEPTION;
    // A friction of 0.1 leaves 0.9 of a node's velocity after each drift step; 0 leaves it
    // unchanged and 1 stops the nodes after their next step.
    self->setVelocityFriction( friction );
    return GM_OK;
}

// trail.SetColor( colour )
int gmSetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    MissileTrail* self = args.self<MissileTrail>( kClassName );
    math::v4 colour;
    if ( self == nullptr || !args.vector4( 0, "colour", colour ) )
        return GM_EXCEPTION;
    self->setColour( colour );
    return GM_OK;
}

// trail.SetDeath()
int gmSetDeath( gmThread* thread )
{
    SCRIPT_ARGS;
    MissileTrail* self = args.self<MissileTrail>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The fade is measured from the node count at this call, so a second call restarts it from the
    // nodes left.
    self->setDeath();
    return GM_OK;
}

// trail.PopNode()
int gmPopNode( gmThread* thread )
{
    SCRIPT_ARGS;
    MissileTrail* self = args.self<MissileTrail>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->popNode();
    return GM_OK;
}

// trail.Draw( paused )
int gmDraw( gmThread* thread )
{
    SCRIPT_ARGS;
    MissileTrail* self = args.self<MissileTrail>( kClassName );
    float paused = 0.0f;
    // Leaving paused out keeps it at 0, which lets the trail move and, once dying, shrink.
    if ( self == nullptr || ( args.given( 0 ) && !args.number( 0, "paused", paused ) ) )
        return GM_EXCEPTION;
    self->draw( paused != 0.0f );
    return GM_OK;
}

// Z.InitMissileTrailDrawer()
int gmfInitMissileTrailDrawer( [[maybe_unused]] gmThread* thread )
{
    // Called for its side effect: the drawer is made and its programs are loaded here if no
    // earlier call has done so.
    MissileTrail::GetMissileTrailDrawer();
    return GM_OK;
}

// Z.LockMissileTrailDrawer()
int gmfLockMissileTrailDrawer( [[maybe_unused]] gmThread* thread )
{
    // The timer runs until UnlockMissileTrailDrawer stops it, so it also covers the script's Draw
    // calls in between, and each lock needs its unlock.
    GM_Profiler::GM_Profiler_internal::_start( kProfilerTimer, 0, false );
    MissileTrail::GetMissileTrailDrawer()->lock();
    return GM_OK;
}

// Z.UnlockMissileTrailDrawer()
int gmfUnlockMissileTrailDrawer( [[maybe_unused]] gmThread* thread )
{
    MissileTrail::GetMissileTrailDrawer()->drawAll();
    GM_Profiler::GM_Profiler_internal::_stop( kProfilerTimer, 0 );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<MissileTrail>::s_name = "MissileTrail";

// Z.NewMissileTrail( capacity )
template <> int StrongWrapper<MissileTrail>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    float capacity = 0.0f;
    if ( !args.number( 0, "capacity", capacity ) )
        return GM_EXCEPTION;
    // Written as a negated range so that NaN fails too. Testing before the cast keeps int(
    // capacity ) defined, and the open upper bound of 65537 lets 65536.5 through as 65536.
    if ( !( capacity >= float( MissileTrail::MIN_CAPACITY ) &&
            capacity < float( MissileTrail::MAX_CAPACITY + 1 ) ) )
    {
        LogCallError( thread, "expecting param 0 (capacity) as int from %d to %d", MissileTrail::MIN_CAPACITY,
                      MissileTrail::MAX_CAPACITY );
        return GM_EXCEPTION;
    }
    thread->Push( gmVar_strongwrapper(
        thread->GetMachine(), common::StrongHandle<MissileTrail>( new MissileTrail( int( capacity ) ) ) ) );
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<MissileTrail>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( MissileTrail ),
    { "PushNode", gmPushNode, nullptr },
    { "Length", gmLength, nullptr },
    { "Tail", gmTail, nullptr },
    { "SetVelFriction", gmSetVelFriction, nullptr },
    { "SetColor", gmSetColor, nullptr },
    { "SetDeath", gmSetDeath, nullptr },
    { "PopNode", gmPopNode, nullptr },
    { "Draw", gmDraw, nullptr },
};
// Has to stay below the table: std::size needs the array's length, which the header's declaration
// leaves open.
template <> int StrongWrapper<MissileTrail>::s_num_functions = int( std::size( s_type_functions ) );

namespace windmere
{

void InitMissileTrail( gmMachine* machine )
{
    StrongWrapper<MissileTrail>::Init( machine );
    static const gmFunctionEntry s_drawerFunctions[] = {
        { "InitMissileTrailDrawer", gmfInitMissileTrailDrawer, nullptr },
        { "LockMissileTrailDrawer", gmfLockMissileTrailDrawer, nullptr },
        { "UnlockMissileTrailDrawer", gmfUnlockMissileTrailDrawer, nullptr },
    };
    for ( const gmFunctionEntry& entry : s_drawerFunctions )
        machine->RegisterLibrary( &entry, 1, "Z", false );
}

} // namespace windmere
