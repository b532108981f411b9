// The script type TrivialObject over recording bodies: the method table, requests, fluid rules,
// queries with their entry arguments, the collision reading pattern and the argument errors.

#include "app/fluidtest/TrivialObjectBinding.h"
#include "TestBody.h"
#include "app/fluidtest/TrivialRigidBody.h"
#include "binds/gmStandardLibraries.h"
#include "lib/misc/ScriptRunner.h"

#include <iterator>
#include <limits>
#include <string>
#include <vector>

using common::StrongHandle;
using fluidtest::TrivialObject;

namespace
{

// Records what the script methods hand to the body and answers queries from its entry argument.
class RecordingBody : public liquidtest::TestBody
{
public:
    // Only counts the call and never reaches the base's enable, so a script's Enable leaves the
    // body's flags as they were; a test that needs an enabled body sets BODY_ENABLED itself.
    void enable() override { ++enables; }
    void enableEmptyBody( math::v2 position ) override { emptyAt.push_back( position ); }
    int32_t countParticles() const override { return 5; }
    // The entry is added to 100, so the result shows which entry arrived: no argument gives 100,
    // entry 7 gives 107.
    int32_t particleIndexVirtual( int32_t entry ) const override { return 100 + entry; }
    // This and the next two queries return the entry as x and a y of their own, 1, 2 or 3. The x
    // proves that the argument came through, the y that the script method reached the right query.
    math::v2 particleOffset( int32_t entry ) const override { return { float( entry ), 1.0f }; }
    math::v2 particleBoundDir( int32_t entry ) const override { return { float( entry ), 2.0f }; }
    math::v2 particlePos( int32_t entry ) const override { return { float( entry ), 3.0f }; }
    // Differs from calcCenterOfGravity's answer in both components, so a mix-up of the two methods
    // shows in the result.
    math::v2 centerOfGravity() const override { return { 4.0f, 5.0f }; }
    math::v2 calcCenterOfGravity() override { return { 6.0f, 7.0f }; }

    void killFluid( uint32_t mask, math::v4 killParam ) override { kills.push_back( { mask, killParam } ); }
    int32_t killFluidCounter() const override { return 9; }
    void convertFluid( uint32_t mask, fluidtest::TrivialFluidParticleType material, bool fixed ) override
    {
        converts.push_back( { mask, material, fixed } );
    }
    void pushFluidToBody( uint32_t mask, fluidtest::TrivialRigidBody* target ) override
    {
        pushes.push_back( { mask, target } );
    }
    void moveFluid( uint32_t mask, math::v2 velocity ) override { moves.push_back( { mask, velocity } ); }
    // The mask comes back as x, so mask 12 reads as (12, -1).
    math::v2 getFluidVel( uint32_t mask ) const override { return { float( mask ), -1.0f }; }
    // One more than the mask: mask 4 gives 5, which tells a passed mask from a returned one.
    int32_t getNumFluidParticles( uint32_t mask ) const override { return int32_t( mask ) + 1; }

    void setEmission( bool on ) override { emission = on; }
    void setAbsorption( bool on ) override { absorption = on; }
    void setAbsorptionType( fluidtest::TrivialFluidParticleType material, bool on ) override
    {
        absorptionTypes.push_back( { material, on } );
    }
    void setAbsorptionSpeed( float speed ) override { absorptionSpeed = speed; }
    int32_t getAbsorbedCount() const override { return 11; }

    // One record for each killFluid call, in call order; the tests read them by index.
    struct Kill
    {
        uint32_t mask;
        math::v4 param;
    };
    struct Convert
    {
        // The material is held as a plain int so that the expectations can compare it with the
        // number the script wrote.
        uint32_t mask;
        int material;
        bool fixed;
    };
    struct Push
    {
        uint32_t mask;
        // Not owned; it is compared by address only, so the test keeps the rigid body alive
        // through its own handle.
        fluidtest::TrivialRigidBody* target;
    };
    struct Move
    {
        uint32_t mask;
        math::v2 velocity;
    };
    struct AbsorptionType
    {
        int material;
        bool on;
    };

    int enables = 0;
    std::vector<math::v2> emptyAt;
    std::vector<Kill> kills;
    std::vector<Convert> converts;
    std::vector<Push> pushes;
    std::vector<Move> moves;
    // Off at the start, so the test of valid calls sees it turn on and the test of wrong arguments
    // sees it stay off.
    bool emission = false;
    bool absorption = false;
    std::vector<AbsorptionType> absorptionTypes;
    float absorptionSpeed = 0.0f;
};

// Collision records on some entries: each record is (type, user data); impulse and position
// derive from them.
class CollidedBody : public liquidtest::TestBody
{
public:
    struct Record
    {
        int32_t type;
        int32_t userData;
    };

    int32_t countParticles() const override { return int32_t( records.size() ); }
    // Looks for the nearest entry after the given one that has records, and returns -1 when there
    // is none. With records on entries 1 and 3 of five, -1 gives 1, 1 gives 3 and 3 gives -1. The
    // argument must be -1 or more, since the search indexes records from entry + 1 on.
    int32_t getNextCollidedParticle( int32_t entry ) const override
    {
        // Stored before the search, so the test sees the argument as it arrived even when nothing
        // is found.
        lastAfter = entry;
        for ( int32_t next = entry + 1; next < countParticles(); ++next )
            if ( !records[size_t( next )].empty() )
                return next;
        return -1;
    }
    // Puts the read cursor on the first record of an entry. An entry out of range or without
    // records returns false and leaves the cursor where it was; nextCollision and the getters
    // below work from that cursor.
    bool firstCollision( int32_t entry ) override
    {
        if ( entry < 0 || entry >= countParticles() || records[size_t( entry )].empty() )
            return false;
        m_entry = entry;
        m_record = 0;
        return true;
    }
    bool nextCollision() override
    {
        // Without a current entry there is nothing to step through, so calls after the end keep
        // returning false until firstCollision succeeds again.
        if ( m_entry < 0 )
            return false;
        // Steps first, then compares: on an entry with two records the first call moves to record
        // 1 and returns true, the second reaches 2 and ends the pass.
        if ( ++m_record < records[size_t( m_entry )].size() )
            return true;
        // Dropping the entry makes the getters return zeros after the last record instead of
        // reading past the end of its list.
        m_entry = -1;
        return false;
    }
    int32_t getCollisionType() const override { return m_entry < 0 ? 0 : current().type; }
    int32_t getCollisionUserData() const override { return m_entry < 0 ? 0 : current().userData; }
    math::v2 getCollisionImpulse() const override
    {
        // Built from the type, so a record of type 6 has the impulse (6, 0.5) and can be told from
        // its neighbours.
        return m_entry < 0 ? math::v2{ 0.0f, 0.0f } : math::v2{ float( current().type ), 0.5f };
    }
    math::v2 getCollisionPos() const override
    {
        // Joins the entry and the user data: the record with user data 17 on entry 1 lies at (1,
        // 17).
        return m_entry < 0 ? math::v2{ 0.0f, 0.0f }
                           : math::v2{ float( m_entry ), float( current().userData ) };
    }

    std::vector<std::vector<Record>> records;
    // Mutable because the const search writes it. It starts at 0, so a recorded -1 can only come
    // from a call.
    mutable int32_t lastAfter = 0; // the last entry asked about

private:
    // Valid only while m_entry is not negative, which each getter checks before it calls this.
    const Record& current() const { return records[size_t( m_entry )][m_record]; }

    // The entry being read; -1 when no pass is under way.
    int32_t m_entry = -1;
    size_t m_record = 0;
};

// The least that makes a rigid body: it holds no particles and drops those pushed to it. The tests
// need it only as a target whose C++ type differs from that of a plain body.
class TestRigidBody : public fluidtest::TrivialRigidBody
{
public:
    TestRigidBody() : TrivialRigidBody( nullptr ) {}

    void update() override {}
    void destroy() override {}
    int32_t countParticles() const override { return 0; }
    void pushBack( int32_t ) override {}
};

// Each test gets a script machine with the TrivialObject type bound and a recording body under the
// global b. Scripts act on b, and the test then reads through m_body what arrived there.
class TrivialObjectBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override
    {
        gmBindStandardLibraries( &m_machine );
        // The type has to be bound before SetBody below puts a body into a script global.
        StrongWrapper<TrivialObject>::Init( &m_machine );
        const gmFunctionEntry functions[] = {
            { "ResetUniqueIdCounter", &fluidtest::gmfResetUniqueIdCounter, nullptr },
            { "DumpWeakHandledObjects", &fluidtest::gmfDumpWeakHandledObjects, nullptr },
        };
        // The count must match the entries above. Scripts reach the functions through the table Z,
        // as in Z.ResetUniqueIdCounter().
        m_machine.RegisterLibrary( functions, 2, "Z", false );
        SetBody( "b", m_body );
    }
    // The type id is static and outlives the fixture, so it is cleared here; otherwise the next
    // test would start with the id given out for this test's machine.
    void TearDown() override { StrongWrapper<TrivialObject>::s_type_id = GM_NULL; }

    // Every call makes a new script object around the same body. Two names for one body therefore
    // count as two references, which the reference count test relies on.
    void SetBody( const char* name, const StrongHandle<TrivialObject>& body )
    {
        SetGlobal( name, gmVar_strongwrapper( &m_machine, body ) );
    }
    // The bodies answer with two components and scripts see three, so z has to be exactly 0.
    void ExpectVector( const char* name, float x, float y )
    {
        EXPECT_EQ( GlobalVector( name ), ( std::vector<float>{ x, y, 0.0f } ) ) << name;
    }

    // Held by its recording type, since the script side knows it only as a TrivialObject and the
    // tests read the recorded calls from here.
    StrongHandle<RecordingBody> m_body{ new RecordingBody() };
};

TEST_F( TrivialObjectBindingTest, MethodTableAndGlobalFunctions )
{
    // The order counts: the loop below compares the table with this list index by index, so a
    // method added in the middle has to be added at the same place here.
    const std::vector<std::string> names = { "Zero",
                                             "Equal",
                                             "IsStrongWrapper",
                                             "GetRefCount",
                                             "IsValid",
                                             "Enable",
                                             "Disable",
                                             "Destroy",
                                             "EnableEmptyBody",
                                             "Return",
                                             "Melt",
                                             "NeedReturn",
                                             "NeedMelt",
                                             "SetDistMapCheck",
                                             "UniqueId",
                                             "Replace",
                                             "Reangle",
                                             "SetPivot",
                                             "ResetLife",
                                             "ResetAttack",
                                             "CountParticles",
                                             "GetParticleIndexDebug",
                                             "GetParticlePos",
                                             "GetParticleOffset",
                                             "GetParticleBoundDir",
                                             "GetCenterOfGravity",
                                             "CalcCenterOfGravity",
                                             "KillFluid",
                                             "KillFluidCounter",
                                             "ConvertFluid",
                                             "PushFluidToBody",
                                             "MoveFluid",
                                             "GetFluidVel",
                                             "GetNumFluidParticles",
                                             "GetNextCollidedParticle",
                                             "GetFirstCollision",
                                             "GetNextCollision",
                                             "GetCollisionType",
                                             "GetCollisionUserData",
                                             "GetCollisionImpulse",
                                             "GetCollisionPos",
                                             "SetInteractorState",
                                             "SetEmission",
                                             "SetAbsorption",
                                             "SetAbsorptionType",
                                             "SetAbsorptionSpeed",
                                             "GetAbsorbedCount" };
    // Stops the test on a different count, because the loop would otherwise read past the end of
    // the shorter table.
    ASSERT_EQ( StrongWrapper<TrivialObject>::s_num_functions, int( names.size() ) );
    for ( size_t i = 0; i < names.size(); ++i )
        EXPECT_EQ( StrongWrapper<TrivialObject>::s_type_functions[i].m_name, names[i] ) << i;
    EXPECT_STREQ( m_machine.GetTypeName( StrongWrapper<TrivialObject>::s_type_id ), "TrivialObject" );

    // Both globals hold 1 before the call, so null afterwards is what the call returned and not a
    // global that was never set.
    EXPECT_EQ( RunScript( "global made = 1; made = Z.NewTrivialObject(); global dump = 1;"
                          "dump = Z.DumpWeakHandledObjects();" ),
               "" );
    EXPECT_TRUE( Global( "made" ).IsNull() );
    EXPECT_TRUE( Global( "dump" ).IsNull() );

    // Unique ids count on from the last reset.
    EXPECT_EQ( RunScript( "Z.ResetUniqueIdCounter();" ), "" );
    SetBody( "first", StrongHandle<TrivialObject>( new RecordingBody() ) );
    SetBody( "second", StrongHandle<TrivialObject>( new RecordingBody() ) );
    // Packs both ids into one number: 0 and 1 give 0 * 10 + 1 = 1, while swapped ids would give
    // 10. The body b was made before the reset and takes no part.
    EXPECT_EQ( Evaluate( "first.UniqueId() * 10 + second.UniqueId()" ).GetInt(), 1 );
}

// Setter calls are expected to store their value and raise one flag each, with no update needed
// before the test can read them.
TEST_F( TrivialObjectBindingTest, RequestsSetFieldsAndFlags )
{
    EXPECT_EQ( RunScript( "b.Replace( vector3( 1, 2, 3 ) ); b.Reangle( vector4( 3, 4, 9, 9 ) );"
                          "b.SetPivot( vector3( -5, 6, 0 ) ); b.ResetLife( 3 ); b.ResetAttack( 0.25 );" ),
               "" );
    // Compares the whole flag word, so a request that raised any further flag would fail too.
    EXPECT_EQ( m_body->flags(), TrivialObject::BODY_REPLACE | TrivialObject::BODY_REANGLE |
                                    TrivialObject::BODY_SET_PIVOT | TrivialObject::BODY_RESET_LIFE |
                                    TrivialObject::BODY_RESET_ATTACK );
    EXPECT_EQ( m_body->requestedPos().x, 1.0f );
    EXPECT_EQ( m_body->requestedPos().y, 2.0f );
    // The direction is scaled to length 1 over x and y alone: (3, 4) has length 5 and gives (0.6,
    // 0.8). The two nines of the script's vector4 must not count.
    EXPECT_FLOAT_EQ( m_body->requestedDir().x, 0.6f );
    EXPECT_FLOAT_EQ( m_body->requestedDir().y, 0.8f );
    EXPECT_EQ( m_body->pivot().x, -5.0f );
    EXPECT_EQ( m_body->pivot().y, 6.0f );
    EXPECT_EQ( m_body->requestedLife(), 3.0f );
    EXPECT_EQ( m_body->requestedAttack(), 0.25f );

    // A direction without a finite length turns nothing.
    const StrongHandle<RecordingBody> still( new RecordingBody() );
    SetBody( "still", still );
    SetGlobal( "inf", gmVariable( std::numeric_limits<float>::infinity() ) );
    SetGlobal( "nan", gmVariable( std::numeric_limits<float>::quiet_NaN() ) );
    // The first vector has a length only in z, which is ignored, so its length in the plane is 0.
    // The other two have an infinite length and one that is not a number.
    EXPECT_EQ( RunScript( "still.Reangle( vector3( 0, 0, 1 ) ); still.Reangle( vector3( inf, 1, 0 ) );"
                          "still.Reangle( vector3( nan, 1, 0 ) );" ),
               "" );
    EXPECT_EQ( still->flags(), 0u );

    // Destroy and Disable post the same request; the flag readers see the requests.
    struct Case
    {
        const char* call;
        uint32_t flags;
    };
    const Case cases[] = {
        { "Destroy", TrivialObject::BODY_DESTROY },
        { "Disable", TrivialObject::BODY_DESTROY },
        { "Return", TrivialObject::BODY_RETURN },
        { "Melt", TrivialObject::BODY_MELT },
    };
    for ( const Case& c : cases )
    {
        // A fresh body for each case, because flags add up and the comparison below is with the
        // whole flag word.
        const StrongHandle<RecordingBody> body( new RecordingBody() );
        SetBody( "r", body );
        EXPECT_EQ( RunScript( std::string( "r." ) + c.call +
                              "(); global ret = r.NeedReturn(); global melt = r.NeedMelt();" ),
                   "" );
        EXPECT_EQ( body->flags(), c.flags ) << c.call;
        // The expectation follows from the case: only the Return row reads 1 here, and only the
        // Melt row in the next line.
        EXPECT_EQ( GlobalInt( "ret" ), c.flags == TrivialObject::BODY_RETURN ? 1 : 0 ) << c.call;
        EXPECT_EQ( GlobalInt( "melt" ), c.flags == TrivialObject::BODY_MELT ? 1 : 0 ) << c.call;
    }

    // The five requests above are still pending on b; none of them makes the body valid.
    EXPECT_EQ( Evaluate( "b.IsValid()" ).GetInt(), 0 );
    // Set directly because the recording enable only counts calls, so b.Enable() could not turn
    // the body valid.
    m_body->setFlags( TrivialObject::BODY_ENABLED );
    EXPECT_EQ( Evaluate( "b.IsValid()" ).GetInt(), 1 );

    EXPECT_EQ( RunScript( "b.SetDistMapCheck( 0 );" ), "" );
    // The flag has the opposite sense of the argument: 0 raises it, and a non-zero value such as 7
    // clears it.
    EXPECT_NE( m_body->flags() & TrivialObject::BODY_NO_DIST_MAP_CHECK, 0u );
    EXPECT_EQ( RunScript( "b.SetDistMapCheck( 7 );" ), "" );
    EXPECT_EQ( m_body->flags() & TrivialObject::BODY_NO_DIST_MAP_CHECK, 0u );

    EXPECT_EQ( RunScript( "b.Enable(); b.EnableEmptyBody( vector3( 8, 9, 0 ) ); b.SetInteractorState( 2 );" ),
               "" );
    EXPECT_EQ( m_body->enables, 1 );
    ASSERT_EQ( m_body->emptyAt.size(), 1u );
    EXPECT_EQ( m_body->emptyAt[0].x, 8.0f );
    EXPECT_EQ( m_body->emptyAt[0].y, 9.0f );
    // The recording body does not override the interactor state, so this reads what the real
    // TrivialObject stored.
    EXPECT_EQ( m_body->getInteractorState(), 2 );
}

TEST_F( TrivialObjectBindingTest, FluidRulesReachTheBody )
{
    // Both bodies have the same script type; only the C++ type behind the handle separates a rigid
    // target from a simple one.
    const StrongHandle<TestRigidBody> rigid( new TestRigidBody() );
    SetBody( "rigid", rigid );
    SetBody( "simple", StrongHandle<TrivialObject>( new RecordingBody() ) );
    EXPECT_EQ( RunScript( "b.KillFluid( 6 ); b.KillFluid( -1, vector3( 5, 6, 7 ) );"
                          "b.ConvertFluid( 3, 22, 1 ); b.ConvertFluid( 1, 0, 0 );"
                          "b.PushFluidToBody( 8, rigid ); b.PushFluidToBody( 8, simple );"
                          "b.MoveFluid( 2, vector3( -1, 0.5, 0 ) );" ),
               "" );
    ASSERT_EQ( m_body->kills.size(), 2u );
    EXPECT_EQ( m_body->kills[0].mask, 6u );
    EXPECT_EQ( m_body->kills[0].param.x, 0.0f );
    EXPECT_EQ( m_body->kills[0].param.y, 0.0f );
    // w tells whether an origin was given: 0 for the call with a mask alone, 1 for the one with a
    // vector.
    EXPECT_EQ( m_body->kills[0].param.w, 0.0f );
    // The script's -1 arrives as a mask with all 32 bits set.
    EXPECT_EQ( m_body->kills[1].mask, 0xffffffffu );
    EXPECT_EQ( m_body->kills[1].param.x, 5.0f );
    EXPECT_EQ( m_body->kills[1].param.y, 6.0f );
    // Only x and y of the origin are passed on; the script's 7 is dropped.
    EXPECT_EQ( m_body->kills[1].param.z, 0.0f );
    EXPECT_EQ( m_body->kills[1].param.w, 1.0f );
    ASSERT_EQ( m_body->converts.size(), 2u );
    EXPECT_EQ( m_body->converts[0].mask, 3u );
    // 22 and 0 are the two ends of the accepted material range; the error test tries 23 and -1
    // just outside it.
    EXPECT_EQ( m_body->converts[0].material, 22 );
    EXPECT_TRUE( m_body->converts[0].fixed );
    EXPECT_EQ( m_body->converts[1].material, 0 );
    EXPECT_FALSE( m_body->converts[1].fixed );
    // Only the rigid target sets a push rule.
    ASSERT_EQ( m_body->pushes.size(), 1u );
    // The call with the simple body was ignored without a script error, as the empty result of
    // RunScript above shows; a number as target does raise one.
    EXPECT_EQ( m_body->pushes[0].mask, 8u );
    EXPECT_EQ( m_body->pushes[0].target, rigid.get() );
    ASSERT_EQ( m_body->moves.size(), 1u );
    EXPECT_EQ( m_body->moves[0].mask, 2u );
    EXPECT_EQ( m_body->moves[0].velocity.x, -1.0f );
    EXPECT_EQ( m_body->moves[0].velocity.y, 0.5f );

    EXPECT_EQ( RunScript( "b.SetEmission( 1 ); b.SetAbsorption( 1 ); b.SetAbsorptionType( 4, 1 );"
                          "b.SetAbsorptionType( 0, 0 ); b.SetAbsorptionSpeed( 2 );"
                          "global absorbed = b.GetAbsorbedCount(); global killed = b.KillFluidCounter();" ),
               "" );
    EXPECT_TRUE( m_body->emission );
    EXPECT_TRUE( m_body->absorption );
    ASSERT_EQ( m_body->absorptionTypes.size(), 2u );
    EXPECT_EQ( m_body->absorptionTypes[0].material, 4 );
    EXPECT_TRUE( m_body->absorptionTypes[0].on );
    EXPECT_EQ( m_body->absorptionTypes[1].material, 0 );
    EXPECT_FALSE( m_body->absorptionTypes[1].on );
    // The script passed the integer 2, so speeds are accepted as int as well as float.
    EXPECT_EQ( m_body->absorptionSpeed, 2.0f );
    EXPECT_EQ( GlobalInt( "absorbed" ), 11 );
    EXPECT_EQ( GlobalInt( "killed" ), 9 );
}

TEST_F( TrivialObjectBindingTest, QueriesPassTheirEntry )
{
    EXPECT_EQ(
        RunScript(
            "global n = b.CountParticles();"
            "global index0 = b.GetParticleIndexDebug(); global index7 = b.GetParticleIndexDebug( 7 );"
            "global indexF = b.GetParticleIndexDebug( 7.0 );"
            "global pos0 = b.GetParticlePos(); global posNeg = b.GetParticlePos( -40000 );"
            "global offset = b.GetParticleOffset( 3 ); global bound = b.GetParticleBoundDir( 1073741824 );"
            "global cog = b.GetCenterOfGravity(); global calc = b.CalcCenterOfGravity();"
            "global vel = b.GetFluidVel( 12 ); global num = b.GetNumFluidParticles( 4 );" ),
        "" );
    EXPECT_EQ( GlobalInt( "n" ), 5 );
    // A missing entry argument means entry 0: 100 + 0.
    EXPECT_EQ( GlobalInt( "index0" ), 100 );
    EXPECT_EQ( GlobalInt( "index7" ), 107 );
    // The 7.0 is ignored and entry 0 is used, with no error. GetParticleOffset is stricter and
    // raises on 1.5.
    EXPECT_EQ( GlobalInt( "indexF" ), 100 ); // a float is no optional int
    ExpectVector( "pos0", 0.0f, 3.0f );
    // Entries reach the body unchecked, so a negative one is neither clamped nor refused by the
    // binding.
    ExpectVector( "posNeg", -40000.0f, 3.0f );
    ExpectVector( "offset", 3.0f, 1.0f );
    // A power of two, so the float holds the entry exactly and the comparison can be exact.
    ExpectVector( "bound", float( 1 << 30 ), 2.0f );
    ExpectVector( "cog", 4.0f, 5.0f );
    ExpectVector( "calc", 6.0f, 7.0f );
    ExpectVector( "vel", 12.0f, -1.0f );
    EXPECT_EQ( GlobalInt( "num" ), 5 );
}

TEST_F( TrivialObjectBindingTest, CollisionReadingPattern )
{
    const StrongHandle<CollidedBody> body( new CollidedBody() );
    // Entries 0, 2 and 4 are empty, so the walk has to skip one at the start, in the middle and at
    // the end. Entry 1 has two records, so the inner loop has to step as well.
    body->records = { {}, { { 4, 0 }, { 6, 17 } }, {}, { { 7, 3 } }, {} };
    SetBody( "c", body );
    // The loop of a script reading one collision pass: every record of every entry, in order.
    EXPECT_EQ(
        RunScript(
            "global seen = table(); local n = 0; local i = null; local more = 0;"
            "for ( i = c.GetNextCollidedParticle(); i != null; i = c.GetNextCollidedParticle( i ) ) {"
            "  for ( more = c.GetFirstCollision( i ); more; more = c.GetNextCollision() ) {"
            "    seen[n] = i; seen[n + 1] = c.GetCollisionType(); seen[n + 2] = c.GetCollisionUserData();"
            "    seen[n + 3] = c.GetCollisionPos(); seen[n + 4] = c.GetCollisionImpulse(); n = n + 5;"
            "  }"
            "}" ),
        "" );
    gmTableObject* seen = Global( "seen" ).GetTableObjectSafe();
    ASSERT_NE( seen, nullptr );
    const int expected[][3] = { { 1, 4, 0 }, { 1, 6, 17 }, { 3, 7, 3 } };
    // Five slots a record, 15 in all; the exact count also catches a record read twice or an entry
    // visited without need.
    EXPECT_EQ( seen->Count(), int( std::size( expected ) ) * 5 );
    for ( int r = 0; r < int( std::size( expected ) ); ++r )
    {
        // Reads field k of record r from the flat table: the type of the third record, r = 2 and k
        // = 1, is in slot 11.
        const auto at = [&]( int k ) { return seen->Get( gmVariable( r * 5 + k ) ); };
        EXPECT_EQ( at( 0 ).GetInt(), expected[r][0] ) << r;
        EXPECT_EQ( at( 1 ).GetInt(), expected[r][1] ) << r;
        EXPECT_EQ( at( 2 ).GetInt(), expected[r][2] ) << r;
        // The type is checked first, because the vector components mean something only in a vector
        // variable.
        ASSERT_EQ( at( 3 ).m_type, GM_VEC3 ) << r;
        EXPECT_EQ( at( 3 ).m_value.m_vec3[0], float( expected[r][0] ) ) << r;
        EXPECT_EQ( at( 3 ).m_value.m_vec3[1], float( expected[r][2] ) ) << r;
        ASSERT_EQ( at( 4 ).m_type, GM_VEC3 ) << r;
        EXPECT_EQ( at( 4 ).m_value.m_vec3[0], float( expected[r][1] ) ) << r;
        EXPECT_EQ( at( 4 ).m_value.m_vec3[1], 0.5f ) << r;
    }

    // Any entry below -1 asks for the first one, as -1 does.
    EXPECT_EQ( Evaluate( "c.GetNextCollidedParticle( -2147483647 - 1 )" ).GetInt(), 1 );
    // The binding itself raised the argument to -1; the body's search would have indexed its
    // records with a negative number otherwise.
    EXPECT_EQ( body->lastAfter, -1 );

    // Without records: no entry (null), no first record, zero reads.
    EXPECT_EQ(
        RunScript(
            "global next = 5; next = b.GetNextCollidedParticle(); global first = b.GetFirstCollision();"
            "global step = b.GetNextCollision(); global type = b.GetCollisionType();"
            "global data = b.GetCollisionUserData(); global pos = b.GetCollisionPos();"
            "global imp = b.GetCollisionImpulse();" ),
        "" );
    // The global held 5 before, so the null came from the call. It is null and not -1 that ends
    // the script's outer loop.
    EXPECT_TRUE( Global( "next" ).IsNull() );
    // The first and next calls answer 0 rather than null. The body b overrides none of the
    // collision methods, so these are TrivialObject's own answers.
    EXPECT_EQ( GlobalInt( "first" ), 0 );
    EXPECT_EQ( GlobalInt( "step" ), 0 );
    EXPECT_EQ( GlobalInt( "type" ), 0 );
    EXPECT_EQ( GlobalInt( "data" ), 0 );
    ExpectVector( "pos", 0.0f, 0.0f );
    ExpectVector( "imp", 0.0f, 0.0f );
}

TEST_F( TrivialObjectBindingTest, EqualAndReferenceCount )
{
    // A second script object over the same body: Equal has to compare the bodies, not the script
    // objects.
    SetBody( "same", m_body );
    SetBody( "other", StrongHandle<TrivialObject>( new RecordingBody() ) );
    EXPECT_EQ( RunScript( "global eqSame = b.Equal( same ); global eqOther = b.Equal( other );"
                          "global eqInt = 3; eqInt = b.Equal( 1 ); global refs = b.GetRefCount();"
                          "global wrapper = b.IsStrongWrapper();" ),
               "" );
    EXPECT_EQ( GlobalInt( "eqSame" ), 1 );
    EXPECT_EQ( GlobalInt( "eqOther" ), 0 );
    // A number as argument is no error; the result is null, which replaces the 3 stored before.
    EXPECT_TRUE( Global( "eqInt" ).IsNull() );
    EXPECT_EQ( GlobalInt( "refs" ), 3 ); // the test's handle and two script objects
    EXPECT_EQ( GlobalInt( "wrapper" ), 1 );
}

TEST_F( TrivialObjectBindingTest, WrongArgumentsRaiseWithNothingChanged )
{
    SetBody( "zeroed", StrongHandle<TrivialObject>( new RecordingBody() ) );
    // Zero leaves the script object without a body, which gives the cases below a this that has
    // the right type but nothing behind it.
    ASSERT_EQ( RunScript( "zeroed.Zero();" ), "" );
    // Expected both for a zeroed object and for a method taken out of its object and called alone,
    // where this is no TrivialObject at all.
    const std::string wrongThis = "Expecting param (pointer) as fluidtest::TrivialObject";
    const std::string wrongValue = "expecting param 0 (val) as float or int";
    struct Case
    {
        const char* call;
        std::string message;
    };
    const Case cases[] = {
        { "zeroed.Destroy();", wrongThis },
        { "zeroed.GetParticlePos();", wrongThis },
        { "local f = b.Replace; f( vector3( 1, 1, 0 ) );", wrongThis },
        { "local f = b.ResetLife; f( 1 );", wrongThis },
        { "local f = b.Zero; f();", "Expecting a different param" },
        // The number is checked before `this`.
        { "local f = b.ResetLife; f( \"x\" );", wrongValue },
        { "zeroed.ResetAttack( null );", wrongValue },
        { "local f = b.SetAbsorptionSpeed; f( vector3( 1, 1, 1 ) );", wrongValue },
        { "b.PushFluidToBody( 1, 2 );", "Expecting param 1 (body) as fluidtest::TrivialObject" },
        { "b.PushFluidToBody( 1, zeroed );", "Expecting param 1 (body) as fluidtest::TrivialObject" },
        { "b.PushFluidToBody( 1.0, b );", "expecting param 0 (mask) as int" },
        { "b.ConvertFluid( 1, 23, 0 );", "expecting param 1 (type) as int from 0 to 22" },
        { "b.ConvertFluid( 1, -1, 0 );", "expecting param 1 (type) as int from 0 to 22" },
        { "b.ConvertFluid( 1, 2.0, 0 );", "expecting param 1 (type) as int from 0 to 22" },
        { "b.ConvertFluid( 1, 2, null );", "expecting param 2 (fixed) as int" },
        { "b.SetAbsorptionType( 99, 1 );", "expecting param 0 (type) as int from 0 to 22" },
        { "b.KillFluid( 1, 2 );", "expecting param 1 (origin) as vector3 or vector4" },
        { "b.Replace( 3 );", "expecting param 0 (pos) as vector3 or vector4" },
        { "b.Reangle();", "expecting param 0 (dir) as vector3 or vector4" },
        { "b.MoveFluid( 1 );", "expecting param 1 (v) as vector3 or vector4" },
        { "b.GetParticleOffset( 1.5 );", "expecting param 0 (i) as int" },
        { "b.SetEmission( \"on\" );", "expecting param 0 (on) as int" },
        { "b.SetInteractorState();", "expecting param 0 (state) as int" },
    };
    for ( const Case& c : cases )
        ExpectErrorStops( c.call, c.message );
    // Every failing call has run by now. The body must look untouched, so a method has to check
    // all its arguments before it changes anything; ConvertFluid with a bad third argument, for
    // example, must not leave a rule behind.
    EXPECT_EQ( m_body->flags(), 0u );
    EXPECT_TRUE( m_body->converts.empty() );
    EXPECT_TRUE( m_body->pushes.empty() );
    EXPECT_TRUE( m_body->kills.empty() );
    EXPECT_TRUE( m_body->moves.empty() );
    EXPECT_TRUE( m_body->absorptionTypes.empty() );
    EXPECT_FALSE( m_body->emission );
    EXPECT_EQ( m_body->getInteractorState(), 0 );
}

} // namespace
