#pragma once
// A formation of liquid bodies moved as one: each update places every member at its offset from
// the group's position, turned by the group's rotation, moved to the target position and pushed
// by the member's own velocity, and hands the members the group's one-shot fluid rules. The group
// acts on members only through their request flags and virtual operations; the liquid does not
// know it. Records are only emptied, never removed one by one, so a record index stays valid
// until PopBody removes the last record or destroy removes them all. Main thread only; a group
// lives in strong handles (its operations hold one on it while a script callback runs).

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "liquid/TrivialObject.h"
#include "script/gmVariable.h"

#include <cstdint>
#include <vector>

class gmMachine;
class gmFunctionObject;
class gmGarbageCollector;

namespace fluidtest
{

class TrivialSimpleBodyGroup : public common::StrongHandledObject<TrivialSimpleBodyGroup, true, false>
{
public:
    // Bits of the options word.
    static constexpr uint32_t AUTO_SCALE = 0x1;   // the timer event makes a scaled update
    static constexpr uint32_t AUTO_DESTROY = 0x2; // the timer event destroys the members
    // Bit of a record's flags: no fluid rules, not found by getNextBody.
    static constexpr uint32_t SKIP = 0x1;
    static constexpr int32_t NO_INDEX = -1;
    // The largest capacity the constructor reserves: the liquid's body table holds no more.
    static constexpr int32_t MAX_RESERVE = 1500;

    struct Data
    {
        common::StrongHandle<TrivialObject> body; // null once the record has been emptied
        math::v2 velocity{ 0.0f, 0.0f };          // world units per plain update
        uint32_t flags = 0;
    };

    struct MoveFluidInfo
    {
        uint32_t mask; // material m is bit m - 1
        float factor;  // the move velocity is the member's velocity times factor
    };

    // The three member updates: offsets plain or scaled (scaled drops the velocities), skip marks
    // kept or cleared.
    enum class UpdateKind
    {
        PLAIN,
        SCALED_CLEAR_SKIP,
        PLAIN_CLEAR_SKIP,
    };

    // The tests of getNextBody: a valid record has a body and no skip mark; a collided fluid body
    // also touched free liquid of the mask's materials in the last step; a collided body touched
    // that liquid or holds collision records.
    enum class NextTest
    {
        VALID,
        COLLIDED_FLUID,
        COLLIDED,
    };

    // Reserves room for reserve records (clamped to 0 .. MAX_RESERVE); the group and its target
    // start at position, with the rotation (1, 0).
    TrivialSimpleBodyGroup( int32_t reserve, math::v2 position );

    // A new record for body, with velocity (0, 0) and no flags.
    void pushBody( const common::StrongHandle<TrivialObject>& body );
    // destroyBody on the last record, then removes it unless a script callback changed the record
    // count; nothing on an empty group.
    void popBody();
    // Hands the member of record index to the destroy callback; nothing for an empty record or an
    // index out of range, nor while this group's script callback runs.
    void destroyBody( int32_t index );
    // destroyBody on every record it had when called, then removes all records.
    void destroy();
    // One update: the timer counts it, and on its event the members are destroyed, or updated
    // scaled or plain with their skip marks cleared; other updates are plain and keep the marks.
    void update();
    // Sends each member its new position as a replace request and, unless it is skipped, the
    // pending fluid rules; then the group moves to its target and the rules are dropped.
    void updateBodies( UpdateKind kind );
    // The first record after start (start -1 begins at 0) that passes test, or NO_INDEX.
    int32_t getNextBody( NextTest test, int32_t start, uint32_t mask = 0 ) const;

    int32_t countBodies() const { return int32_t( m_members.size() ); }
    bool isValidIndex( int32_t index ) const { return index >= 0 && index < countBodies(); }
    // Record access; index must be valid.
    const Data& record( int32_t index ) const { return m_members[size_t( index )]; }
    void setVelocity( int32_t index, math::v2 velocity ) { m_members[size_t( index )].velocity = velocity; }
    void addVelocity( int32_t index, math::v2 velocity );
    void setSkip( int32_t index ) { m_members[size_t( index )].flags |= SKIP; }

    math::v2 groupPos() const { return m_groupPos; }
    void setGroupPos( math::v2 position ) { m_groupPos = position; }
    // Where the group is at the end of every update.
    void replace( math::v2 position ) { m_targetPos = position; }
    // Turns the offsets as the complex product (a + ib)(dx + i dy); not normalised.
    void reangle( math::v2 rotation ) { m_rotation = rotation; }

    // One-shot rules of the next update. killArea is (x, y, 0, 1) for a kill about a position,
    // else (0, 0, 0, 0).
    void killFluid( uint32_t mask, math::v4 killArea );
    void moveFluidByVelocity( uint32_t mask, float factor ) { m_pendingMoves.push_back( { mask, factor } ); }

    // A timer event every period updates from now; none for a period of 0 or below.
    void setAutoOptionTimer( int32_t period );
    void setOptionAutoScale( float scale );
    void setOptionAutoDestroy() { m_options |= AUTO_DESTROY; }
    bool isAutoDestroy() const { return ( m_options & AUTO_DESTROY ) != 0; }

    // From now on destroyBody calls function (when it is a script function) with receiver as
    // `this` and the record index, on a new thread of machine, instead of flagging the member.
    void setScriptDestroy( gmMachine* machine, const gmVariable& receiver, gmFunctionObject* function );
    // Marks the script callback's objects for the collector.
    void traceScriptObjects( gmGarbageCollector* collector, int& workDone ) const;

private:
    // Sets BODY_DESTROY on the member and empties the record.
    void destroyBodyDefault( int32_t index );
    // Runs the script callback with index, then empties the record if it still holds that member.
    void destroyBodyByGm( int32_t index );
    void runScriptCallback( int32_t index );

    std::vector<Data> m_members;
    math::v2 m_groupPos;  // origin of the rotation
    math::v2 m_targetPos; // what m_groupPos becomes at the end of every update
    math::v2 m_rotation{ 1.0f, 0.0f };
    uint32_t m_options = 0;
    int32_t m_timerCount = 0;   // updates since the last timer event (counted while the period is > 0)
    int32_t m_timerPeriod = -1; // updates between timer events; 0 or below: never
    float m_scale = 0.0f;       // factor of the scaled update
    uint32_t m_pendingKillMask = 0;
    math::v4 m_pendingKillArea{ 0.0f, 0.0f, 0.0f, 0.0f };
    std::vector<MoveFluidInfo> m_pendingMoves;
    void ( TrivialSimpleBodyGroup::*m_destroyCallback )( int32_t ) =
        &TrivialSimpleBodyGroup::destroyBodyDefault;
    gmMachine* m_callbackMachine = nullptr;
    gmVariable m_callbackThis;                      // traced by the script object's collector callback
    gmFunctionObject* m_callbackFunction = nullptr; // likewise
    bool m_inScriptCallback = false;                // destroy requests are ignored while set
};

} // namespace fluidtest
