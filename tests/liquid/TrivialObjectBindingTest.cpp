// The script type TrivialObject: over recording bodies, the method table, requests, fluid rules,
// queries with their entry arguments, the collision reading pattern and the argument errors; over
// real bodies in a real liquid, the records of a bullet and a rigid body, requests served by
// steps, emitter and absorber controls and entry arguments of any int on every body kind.

#include "liquid/TrivialObjectBinding.h"
#include "SimpleBodyScene.h"
#include "TestBody.h"
#include "liquid/LiquidContactRecords.h"
#include "liquid/TrivialRigidBody.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using common::StrongHandle;
using fluidtest::TrivialObject;
using namespace liquidtest;

namespace
{

// Records what the script methods hand to the body and answers queries from its entry argument.
class RecordingBody : public liquidtest::TestBody
{
public:
    void enable() override { ++enables; }
    // Keeps the positions in call order, so a test sees both how often the method was called and
    // with what.
    void enableEmptyBody( math::v2 position ) override { emptyAt.push_back( position ); }
    int32_t countParticles() const override { return 5; }
    // The 100 keeps the answer for entry 0 apart from a plain zero. The entry is not
    // range-checked, so a test sees just what the script method passed on.
    int32_t particleIndexVirtual( int32_t entry ) const override { return 100 + entry; }
    // The y values 1, 2 and 3 of this and the next two queries tell which one a script method
    // really called, and x gives back the entry.
    math::v2 particleOffset( int32_t entry ) const override { return { float( entry ), 1.0f }; }
    math::v2 particleBoundDir( int32_t entry ) const override { return { float( entry ), 2.0f }; }
    math::v2 particlePos( int32_t entry ) const override { return { float( entry ), 3.0f }; }
    // Differs from the (6, 7) of calcCenterOfGravity(), so a mix-up of the two script methods
    // would show.
    math::v2 centerOfGravity() const override { return { 4.0f, 5.0f }; }
    math::v2 calcCenterOfGravity() override { return { 6.0f, 7.0f }; }

    // The fluid rules are only noted here and touch no liquid. The lists keep call order, which
    // lets one script make several calls that are checked by index.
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
    // Gives the mask back as x, and the count below gives mask + 1, so the result proves that the
    // mask arrived.
    math::v2 getFluidVel( uint32_t mask ) const override { return { float( mask ), -1.0f }; }
    int32_t getNumFluidParticles( uint32_t mask ) const override { return int32_t( mask ) + 1; }

    // The switches start out false, so a test that reads true knows that the call came through.
    void setEmission( bool on ) override { emission = on; }
    void setAbsorption( bool on ) override { absorption = on; }
    void setAbsorptionType( fluidtest::TrivialFluidParticleType material, bool on ) override
    {
        absorptionTypes.push_back( { material, on } );
    }
    void setAbsorptionSpeed( float speed ) override { absorptionSpeed = speed; }
    int32_t getAbsorbedCount() const override { return 11; }

    struct Kill
    {
        uint32_t mask;
        math::v4 param;
    };
    // The material is kept as a plain int, so the tests can compare it with the numbers used in
    // the scripts.
    struct Convert
    {
        uint32_t mask;
        int material;
        bool fixed;
    };
    struct Push
    {
        uint32_t mask;
        // A plain pointer that owns nothing. It is there to be compared with the body the test
        // holds.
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
    // Searches from entry + 1, so -1 asks for the first entry with records. The entry must not be
    // below -1, since the scan has no lower check; the script method turns lower values into -1.
    int32_t getNextCollidedParticle( int32_t entry ) const override
    {
        lastAfter = entry;
        for ( int32_t next = entry + 1; next < countParticles(); ++next )
            if ( !records[size_t( next )].empty() )
                return next;
        return -1;
    }
    // Opens an entry for reading by setting the cursor to its first record. A call that fails
    // returns before touching the cursor.
    bool firstCollision( int32_t entry ) override
    {
        if ( entry < 0 || entry >= countParticles() || records[size_t( entry )].empty() )
            return false;
        m_entry = entry;
        m_record = 0;
        return true;
    }
    // Steps the cursor first and then tests it: with two records it returns true once and then
    // false.
    bool nextCollision() override
    {
        if ( m_entry < 0 )
            return false;
        if ( ++m_record < records[size_t( m_entry )].size() )
            return true;
        // Closes the entry after its last record, so later reads give zeros and a further call
        // returns false at once.
        m_entry = -1;
        return false;
    }
    int32_t getCollisionType() const override { return m_entry < 0 ? 0 : current().type; }
    int32_t getCollisionUserData() const override { return m_entry < 0 ? 0 : current().userData; }
    math::v2 getCollisionImpulse() const override
    {
        // Built from the record's type, while the position below comes from entry and user data. A
        // read from the wrong record therefore shows up in the values.
        return m_entry < 0 ? math::v2{ 0.0f, 0.0f } : math::v2{ float( current().type ), 0.5f };
    }
    math::v2 getCollisionPos() const override
    {
        return m_entry < 0 ? math::v2{ 0.0f, 0.0f }
                           : math::v2{ float( m_entry ), float( current().userData ) };
    }

    std::vector<std::vector<Record>> records;
    // Mutable because the const query above writes it. It starts at 0, so a -1 found here must
    // come from a call.
    mutable int32_t lastAfter = 0; // the last entry asked about

private:
    // Valid only while an entry is open. The getters above test m_entry before they call it.
    const Record& current() const { return records[size_t( m_entry )][m_record]; }

    // The reading cursor: the open entry, or -1 for none, and the record within it. Only the two
    // collision calls move it.
    int32_t m_entry = -1;
    size_t m_record = 0;
};

// One record as a script reads it.
struct ReadRecord
{
    int entry;
    int type;
    int userData;
    // Script vectors have three components, so both vectors hold three floats with z at 0 for the
    // flat world.
    std::vector<float> pos;
    std::vector<float> impulse;
};

// A machine with the type registered, and the reading pattern of a collision pass.
class TrivialObjectScript : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override
    {
        gmBindStandardLibraries( &m_machine );
        // The type has to be registered with this machine before SetBody() can wrap a body for it.
        StrongWrapper<TrivialObject>::Init( &m_machine );
    }
    // The type id is static and so outlives the test's machine. Resetting it keeps the next test
    // from starting with an id that belongs to a machine already gone.
    void TearDown() override { StrongWrapper<TrivialObject>::s_type_id = GM_NULL; }

    template <class T> void SetBody( const char* name, const StrongHandle<T>& body )
    {
        // The body is wrapped under its base type whatever T is, so scripts see each kind of body
        // as a TrivialObject. The wrapper holds a strong handle of its own.
        SetGlobal( name, gmVar_strongwrapper( &m_machine, StrongHandle<TrivialObject>( body.get() ) ) );
    }
    void ExpectVector( const char* name, float x, float y )
    {
        // Expects z = 0, which is what the script methods give when they turn a flat vector into a
        // script one.
        EXPECT_EQ( GlobalVector( name ), ( std::vector<float>{ x, y, 0.0f } ) ) << name;
    }

    // Every record of every entry of the global body, in the order a script loop reads them. An
    // entry 0 compares equal to null, so the loop asks for the type.
    std::vector<ReadRecord> ReadRecords()
    {
        // The script writes five slots per record into one flat table: entry, type, user data,
        // position, impulse. The inner loop runs until GetNextCollision() gives 0, the outer one
        // until the next entry is null.
        EXPECT_EQ(
            RunScript( "global seen = table(); local n = 0; local i = null; local more = 0;"
                       "for ( i = body.GetNextCollidedParticle(); typeId( i ) != typeId( null );"
                       "      i = body.GetNextCollidedParticle( i ) ) {"
                       "  for ( more = body.GetFirstCollision( i ); more; more = body.GetNextCollision() ) {"
                       "    seen[n] = i; seen[n + 1] = body.GetCollisionType(); seen[n + 2] = "
                       "body.GetCollisionUserData();"
                       "    seen[n + 3] = body.GetCollisionPos(); seen[n + 4] = body.GetCollisionImpulse(); "
                       "n = n + 5;"
                       "  }"
                       "}" ),
            "" );
        std::vector<ReadRecord> records;
        // Null if the script left no table, in which case the loop below is skipped and the result
        // is empty.
        const gmTableObject* seen = Global( "seen" ).GetTableObjectSafe();
        // Steps by the five slots written per record, so three records make a table of 15 values.
        // A change to the layout in the script has to change this step and the offsets below.
        for ( int n = 0; seen != nullptr && n < seen->Count(); n += 5 )
        {
            const auto at = [&]( int k ) { return seen->Get( gmVariable( n + k ) ); };
            records.push_back( { at( 0 ).GetInt(), at( 1 ).GetInt(), at( 2 ).GetInt(), VectorOf( at( 3 ) ),
                                 VectorOf( at( 4 ) ) } );
        }
        return records;
    }
    static std::vector<float> VectorOf( const gmVariable& value )
    {
        EXPECT_EQ( value.m_type, GM_VEC3 );
        // The check above reports a wrong type but lets the test go on, so this return is needed
        // to keep the vector from being read out of a value of another type.
        if ( value.m_type != GM_VEC3 )
            return {};
        return { value.m_value.m_vec3[0], value.m_value.m_vec3[1], value.m_value.m_vec3[2] };
    }
};

// Adds a recording body as the global b and the library Z to the machine. The tests run script
// text and then look at what m_body noted.
class TrivialObjectBindingTest : public TrivialObjectScript
{
protected:
    void SetUp() override
    {
        // Comes first, because it registers the type that SetBody() needs at the end of this
        // method.
        TrivialObjectScript::SetUp();
        const gmFunctionEntry functions[] = {
            { "ResetUniqueIdCounter", &fluidtest::gmfResetUniqueIdCounter, nullptr },
            { "DumpWeakHandledObjects", &fluidtest::gmfDumpWeakHandledObjects, nullptr },
        };
        // The 2 is the number of entries in functions and has to change along with it.
        m_machine.RegisterLibrary( functions, 2, "Z", false );
        SetBody( "b", m_body );
    }

    // Held by the test as well as by the script global, so its notes can be read whatever a script
    // does to its own reference.
    StrongHandle<RecordingBody> m_body{ new RecordingBody() };
};

TEST_F( TrivialObjectBindingTest, MethodTableAndGlobalFunctions )
{
    // The expected names in registration order, split at white space. The loop below compares by
    // index, so a method moved to another place fails as well as one renamed.
    std::istringstream table(
        "Zero Equal IsStrongWrapper GetRefCount IsValid Enable Disable Destroy EnableEmptyBody Return Melt "
        "NeedReturn NeedMelt SetDistMapCheck UniqueId Replace Reangle SetPivot ResetLife ResetAttack "
        "CountParticles GetParticleIndexDebug GetParticlePos GetParticleOffset GetParticleBoundDir "
        "GetCenterOfGravity CalcCenterOfGravity KillFluid KillFluidCounter ConvertFluid PushFluidToBody "
        "MoveFluid GetFluidVel GetNumFluidParticles GetNextCollidedParticle GetFirstCollision "
        "GetNextCollision GetCollisionType GetCollisionUserData GetCollisionImpulse GetCollisionPos "
        "SetInteractorState SetEmission SetAbsorption SetAbsorptionType SetAbsorptionSpeed "
        "GetAbsorbedCount" );
    const std::vector<std::string> names{ std::istream_iterator<std::string>( table ),
                                          std::istream_iterator<std::string>() };
    // An assert, since the loop below would read past the end of the function array if it were
    // shorter than the list.
    ASSERT_EQ( StrongWrapper<TrivialObject>::s_num_functions, int( names.size() ) );
    for ( size_t i = 0; i < names.size(); ++i )
        EXPECT_EQ( StrongWrapper<TrivialObject>::s_type_functions[i].m_name, names[i] ) << i;
    EXPECT_STREQ( m_machine.GetTypeName( StrongWrapper<TrivialObject>::s_type_id ), "TrivialObject" );

    // Both globals start as 1, so a null afterwards must be what the call gave back and not the
    // value of an unset variable.
    EXPECT_EQ( RunScript( "global made = 1; made = Z.NewTrivialObject(); global dump = 1;"
                          "dump = Z.DumpWeakHandledObjects();" ),
               "" );
    EXPECT_TRUE( Global( "made" ).IsNull() );
    EXPECT_TRUE( Global( "dump" ).IsNull() );

    // Unique ids count on from the last reset.
    EXPECT_EQ( RunScript( "Z.ResetUniqueIdCounter();" ), "" );
    SetBody( "first", StrongHandle<TrivialObject>( new RecordingBody() ) );
    SetBody( "second", StrongHandle<TrivialObject>( new RecordingBody() ) );
    // The counter starts again at 0, so the two bodies have ids 0 and 1, and 0 * 10 + 1 = 1. In
    // swapped order the result would be 10.
    EXPECT_EQ( Evaluate( "first.UniqueId() * 10 + second.UniqueId()" ).GetInt(), 1 );
}

TEST_F( TrivialObjectBindingTest, RequestsSetFieldsAndFlags )
{
    // All but the first two components are ignored: the 3 of the position and both 9s of the
    // direction must leave no trace below.
    EXPECT_EQ( RunScript( "b.Replace( vector3( 1, 2, 3 ) ); b.Reangle( vector4( 3, 4, 9, 9 ) );"
                          "b.SetPivot( vector3( -5, 6, 0 ) ); b.ResetLife( 3 ); b.ResetAttack( 0.25 );" ),
               "" );
    // Compares the whole flag word: the five requests add up, and none of them sets a further
    // flag.
    EXPECT_EQ( m_body->flags(), TrivialObject::BODY_REPLACE | TrivialObject::BODY_REANGLE |
                                    TrivialObject::BODY_SET_PIVOT | TrivialObject::BODY_RESET_LIFE |
                                    TrivialObject::BODY_RESET_ATTACK );
    EXPECT_EQ( m_body->requestedPos().x, 1.0f );
    EXPECT_EQ( m_body->requestedPos().y, 2.0f );
    // The direction is normalized when requested: (3, 4) has length 5, which gives (0.6, 0.8).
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
    // The first direction has length only in z, which doesn't count, so it is as good as zero. The
    // other two have an infinite and an undefined length, and none of them may post a request.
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
        // A new body for each case, so that requests of earlier cases can't add to the flags
        // compared below.
        const StrongHandle<RecordingBody> body( new RecordingBody() );
        SetBody( "r", body );
        EXPECT_EQ( RunScript( std::string( "r." ) + c.call +
                              "(); global ret = r.NeedReturn(); global melt = r.NeedMelt();" ),
                   "" );
        EXPECT_EQ( body->flags(), c.flags ) << c.call;
        // The reader sees its own request alone: after Melt or Destroy it must still give 0.
        EXPECT_EQ( GlobalInt( "ret" ), c.flags == TrivialObject::BODY_RETURN ? 1 : 0 ) << c.call;
        EXPECT_EQ( GlobalInt( "melt" ), c.flags == TrivialObject::BODY_MELT ? 1 : 0 ) << c.call;
    }

    // The five requests made above don't make a body valid. That follows from the enabled flag,
    // which is set next.
    EXPECT_EQ( Evaluate( "b.IsValid()" ).GetInt(), 0 );
    m_body->setFlags( TrivialObject::BODY_ENABLED );
    EXPECT_EQ( Evaluate( "b.IsValid()" ).GetInt(), 1 );

    // The flag is the reverse of the argument: 0 switches the check off and so sets the flag, and
    // any other int, here 7, clears it.
    EXPECT_EQ( RunScript( "b.SetDistMapCheck( 0 );" ), "" );
    EXPECT_NE( m_body->flags() & TrivialObject::BODY_NO_DIST_MAP_CHECK, 0u );
    EXPECT_EQ( RunScript( "b.SetDistMapCheck( 7 );" ), "" );
    EXPECT_EQ( m_body->flags() & TrivialObject::BODY_NO_DIST_MAP_CHECK, 0u );

    // These calls go straight to the body's own methods, not through request flags. The z of the
    // position is dropped again.
    EXPECT_EQ( RunScript( "b.Enable(); b.EnableEmptyBody( vector3( 8, 9, 0 ) ); b.SetInteractorState( 2 );" ),
               "" );
    EXPECT_EQ( m_body->enables, 1 );
    ASSERT_EQ( m_body->emptyAt.size(), 1u );
    EXPECT_EQ( m_body->emptyAt[0].x, 8.0f );
    EXPECT_EQ( m_body->emptyAt[0].y, 9.0f );
    EXPECT_EQ( m_body->getInteractorState(), 2 );
}

TEST_F( TrivialObjectBindingTest, FluidRulesReachTheBody )
{
    // Built without a manager, which is enough here: only its address and its being a rigid body
    // matter.
    const StrongHandle<fluidtest::TrivialRigidBody> rigid( new fluidtest::TrivialRigidBody( nullptr ) );
    SetBody( "rigid", rigid );
    SetBody( "simple", StrongHandle<TrivialObject>( new RecordingBody() ) );
    // A script int becomes the mask bit for bit, so -1 selects all 32 bits. KillFluid is called
    // both without and with its optional origin.
    EXPECT_EQ( RunScript( "b.KillFluid( 6 ); b.KillFluid( -1, vector3( 5, 6, 7 ) );"
                          "b.ConvertFluid( 3, 22, 1 ); b.ConvertFluid( 1, 0, 0 );"
                          "b.PushFluidToBody( 8, rigid ); b.PushFluidToBody( 8, simple );"
                          "b.MoveFluid( 2, vector3( -1, 0.5, 0 ) );" ),
               "" );
    ASSERT_EQ( m_body->kills.size(), 2u );
    EXPECT_EQ( m_body->kills[0].mask, 6u );
    EXPECT_EQ( m_body->kills[0].param.x, 0.0f );
    EXPECT_EQ( m_body->kills[0].param.y, 0.0f );
    // Without an origin the fourth component is 0, which marks that none was given.
    EXPECT_EQ( m_body->kills[0].param.w, 0.0f );
    EXPECT_EQ( m_body->kills[1].mask, 0xffffffffu );
    EXPECT_EQ( m_body->kills[1].param.x, 5.0f );
    EXPECT_EQ( m_body->kills[1].param.y, 6.0f );
    EXPECT_EQ( m_body->kills[1].param.z, 0.0f );
    // An origin sets this to 1 and its z of 7 is dropped. This is the switch that gives killed
    // lava's event a velocity away from the origin.
    EXPECT_EQ( m_body->kills[1].param.w, 1.0f );
    ASSERT_EQ( m_body->converts.size(), 2u );
    EXPECT_EQ( m_body->converts[0].mask, 3u );
    // 22 here and 0 in the second call are the two ends of the accepted range. The values just
    // outside are tried among the wrong arguments.
    EXPECT_EQ( m_body->converts[0].material, 22 );
    EXPECT_TRUE( m_body->converts[0].fixed );
    EXPECT_EQ( m_body->converts[1].material, 0 );
    EXPECT_FALSE( m_body->converts[1].fixed );
    // Only the rigid target sets a push rule.
    ASSERT_EQ( m_body->pushes.size(), 1u );
    EXPECT_EQ( m_body->pushes[0].mask, 8u );
    EXPECT_EQ( m_body->pushes[0].target, rigid.get() );
    ASSERT_EQ( m_body->moves.size(), 1u );
    EXPECT_EQ( m_body->moves[0].mask, 2u );
    EXPECT_EQ( m_body->moves[0].velocity.x, -1.0f );
    EXPECT_EQ( m_body->moves[0].velocity.y, 0.5f );

    // The controls of emitters and absorbers exist on the common script type, so they can be
    // called on this body too and simply reach its methods.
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
    EXPECT_EQ( m_body->absorptionSpeed, 2.0f );
    // 11 and 9 are fixed answers of the recording body, different from each other so that swapped
    // methods would be noticed.
    EXPECT_EQ( GlobalInt( "absorbed" ), 11 );
    EXPECT_EQ( GlobalInt( "killed" ), 9 );
}

TEST_F( TrivialObjectBindingTest, QueriesPassTheirEntry )
{
    // Calls the entry queries without an argument, with an int and with a float. A missing
    // argument stands for entry 0.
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
    EXPECT_EQ( GlobalInt( "index0" ), 100 );
    EXPECT_EQ( GlobalInt( "index7" ), 107 );
    EXPECT_EQ( GlobalInt( "indexF" ), 100 ); // a float is no optional int
    ExpectVector( "pos0", 0.0f, 3.0f );
    // A negative entry arrives unchanged. The script method doesn't limit it, so each body has to
    // answer for entries outside its range.
    ExpectVector( "posNeg", -40000.0f, 3.0f );
    ExpectVector( "offset", 3.0f, 1.0f );
    // 1 << 30 is a power of two and so exact as a float, which allows an exact comparison.
    ExpectVector( "bound", float( 1 << 30 ), 2.0f );
    ExpectVector( "cog", 4.0f, 5.0f );
    ExpectVector( "calc", 6.0f, 7.0f );
    ExpectVector( "vel", 12.0f, -1.0f );
    // Mask 4 plus the 1 that the recording body adds.
    EXPECT_EQ( GlobalInt( "num" ), 5 );
}

TEST_F( TrivialObjectBindingTest, CollisionReadingPattern )
{
    const StrongHandle<CollidedBody> body( new CollidedBody() );
    // Entries without records stand first, between and last, so the search has to skip them in
    // each place. Entry 1 has two records, which makes the inner loop go round twice.
    body->records = { {}, { { 4, 0 }, { 6, 17 } }, {}, { { 7, 3 } }, {} };
    SetBody( "body", body );
    const std::vector<ReadRecord> records = ReadRecords();
    // One row per record in reading order: entry, type, user data.
    const int expected[][3] = { { 1, 4, 0 }, { 1, 6, 17 }, { 3, 7, 3 } };
    // An assert, because the loop below indexes expected by the number of records read.
    ASSERT_EQ( records.size(), std::size( expected ) );
    for ( size_t r = 0; r < records.size(); ++r )
    {
        EXPECT_EQ( records[r].entry, expected[r][0] ) << r;
        EXPECT_EQ( records[r].type, expected[r][1] ) << r;
        EXPECT_EQ( records[r].userData, expected[r][2] ) << r;
        // The position is (entry, user data) and the impulse below (type, 0.5). The second record
        // of entry 1 must therefore give (1, 17) and (6, 0.5), not the values of the first.
        EXPECT_EQ( records[r].pos,
                   ( std::vector<float>{ float( expected[r][0] ), float( expected[r][2] ), 0.0f } ) )
            << r;
        EXPECT_EQ( records[r].impulse, ( std::vector<float>{ float( expected[r][1] ), 0.5f, 0.0f } ) ) << r;
    }

    // Any entry below -1 asks for the first one, as -1 does.
    EXPECT_EQ( Evaluate( "body.GetNextCollidedParticle( -2147483647 - 1 )" ).GetInt(), 1 );
    // Shows that the script method raised the value before the call. The body's own scan relies on
    // that.
    EXPECT_EQ( body->lastAfter, -1 );

    // Without records: no entry (null), no first record, zero reads.
    EXPECT_EQ(
        RunScript(
            "global next = 5; next = b.GetNextCollidedParticle(); global first = b.GetFirstCollision();"
            "global step = b.GetNextCollision(); global type = b.GetCollisionType();"
            "global data = b.GetCollisionUserData(); global pos = b.GetCollisionPos();"
            "global imp = b.GetCollisionImpulse();" ),
        "" );
    EXPECT_TRUE( Global( "next" ).IsNull() );
    EXPECT_EQ( GlobalInt( "first" ), 0 );
    EXPECT_EQ( GlobalInt( "step" ), 0 );
    EXPECT_EQ( GlobalInt( "type" ), 0 );
    EXPECT_EQ( GlobalInt( "data" ), 0 );
    ExpectVector( "pos", 0.0f, 0.0f );
    ExpectVector( "imp", 0.0f, 0.0f );
}

TEST_F( TrivialObjectBindingTest, EqualAndReferenceCount )
{
    // A second script object around the same body. Equal must compare the bodies and not the
    // script objects.
    SetBody( "same", m_body );
    SetBody( "other", StrongHandle<TrivialObject>( new RecordingBody() ) );
    // Comparing with something that is no object gives null rather than 0, so a script can tell it
    // from two different bodies. eqInt starts as 3 to make that visible.
    EXPECT_EQ( RunScript( "global eqSame = b.Equal( same ); global eqOther = b.Equal( other );"
                          "global eqInt = 3; eqInt = b.Equal( 1 ); global refs = b.GetRefCount();"
                          "global wrapper = b.IsStrongWrapper();" ),
               "" );
    EXPECT_EQ( GlobalInt( "eqSame" ), 1 );
    EXPECT_EQ( GlobalInt( "eqOther" ), 0 );
    EXPECT_TRUE( Global( "eqInt" ).IsNull() );
    EXPECT_EQ( GlobalInt( "refs" ), 3 ); // the test's handle and two script objects
    EXPECT_EQ( GlobalInt( "wrapper" ), 1 );
}

TEST_F( TrivialObjectBindingTest, WrongArgumentsRaiseWithNothingChanged )
{
    // Zero() empties the script object, which itself lives on as a global. Method calls on it must
    // then raise an error instead of reaching a body.
    SetBody( "zeroed", StrongHandle<TrivialObject>( new RecordingBody() ) );
    ASSERT_EQ( RunScript( "zeroed.Zero();" ), "" );
    // Some messages start with a capital and others don't. The texts are compared as they are, so
    // the difference has to be kept.
    const std::string wrongThis = "Expecting param (pointer) as fluidtest::TrivialObject";
    const std::string wrongValue = "expecting param 0 (val) as float or int";
    struct Case
    {
        const char* call;
        std::string message;
    };
    // Three kinds of wrong call: on an emptied object, on a method taken off its object and called
    // without one, and with an argument of a wrong type or out of range.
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
    // Each call runs as a script of its own, and the later checks on m_body cover all of them
    // together.
    for ( const Case& c : cases )
        ExpectErrorStops( c.call, c.message );
    // The whole messages: the method as registered, the argument, the text.
    const struct
    {
        const char* call;
        const char* log;
    } whole[] = {
        { "zeroed.Destroy();",
          "TrivialObject.Destroy: Expecting param (pointer) as fluidtest::TrivialObject\n" },
        { "b.PushFluidToBody( 1, 2 );",
          "TrivialObject.PushFluidToBody: Expecting param 1 (body) as fluidtest::TrivialObject\n" },
        { "b.ResetLife( \"x\" );", "TrivialObject.ResetLife: expecting param 0 (val) as float or int\n" },
    };
    // Compares the complete log with its closing newline, so a second message after the first
    // would fail too.
    for ( const auto& w : whole )
        EXPECT_EQ( RunScript( w.call ), w.log ) << w.call;

    // Several of the failed calls were requests or rules on b. Arguments have to be checked before
    // anything is stored, or one of them would have left a mark here.
    EXPECT_EQ( m_body->flags(), 0u );
    EXPECT_TRUE( m_body->converts.empty() );
    EXPECT_TRUE( m_body->pushes.empty() );
    EXPECT_TRUE( m_body->kills.empty() );
    EXPECT_TRUE( m_body->moves.empty() );
    EXPECT_TRUE( m_body->absorptionTypes.empty() );
    EXPECT_FALSE( m_body->emission );
    EXPECT_EQ( m_body->getInteractorState(), 0 );
}

// Real bodies in a liquid with the collision-record pool ready.
class TrivialObjectStepTest : public TrivialObjectScript
{
protected:
    // A rigid body of material 12 holding particles at positions, enabled at pose.
    StrongHandle<fluidtest::TrivialRigidBody> RigidBody( const std::vector<math::v2>& positions,
                                                         math::v2 pose )
    {
        // The order of the whole method matters: make the body, add the particles, commit them,
        // push them into the body and enable it last.
        StrongHandle<fluidtest::TrivialRigidBody> body =
            m_liquid.manager->makeEmptyBody( fluidtest::TFP_BODY_12 );
        std::vector<int> indices;
        for ( const math::v2 p : positions )
            indices.push_back( m_liquid.add( fluidtest::TFP_BODY_12, p ) );
        // Added particles become part of the liquid only with a commit, so this comes before the
        // body takes them over by index.
        m_liquid.commit();
        // Pushed in the order of positions, so entry k of the body is positions[k]. The tests rely
        // on that when they name entries.
        for ( const int i : indices )
            body->pushBack( i );
        // The pose is the centre that the particles are held around. For particles at x = 20 and x
        // = 30 and a pose at x = 25 the offsets are -5 and 5.
        body->enableEmptyBody( pose );
        return body;
    }

    // A member of the derived class and so destroyed before the script machine of the base. Bodies
    // held by script globals can therefore outlive the manager.
    liquidtest::SimpleBodyScene m_liquid{ 256 };
};

TEST_F( TrivialObjectStepTest, ScriptsReadTheRecordsOfABulletAndARigidBody )
{
    SimpleBodyScene::Touching( TFP_BODY_11, TFP_BODY_12 );
    SimpleBodyScene::Touching( TFP_BODY_12, TFP_ICE );
    // Set far up so that the ice stays ice during the steps and its contact is recorded as one
    // with ice.
    g_tfp_misc_param[TFP_ICE_MELT_TEMP].f = 1000.0f;
    // All in one row, 5 apart: ice at 15, entry 0 at 20, entry 1 at 30, bullet at 35. The ice is
    // near entry 0 only and the bullet near entry 1 only, so each entry gets one record.
    const auto rigid = RigidBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f } }, { 25.0f, 20.0f } );
    const auto bullet = m_liquid.manager->makeBullet( { 35.0f, 20.0f }, TFP_BODY_11, 0 );
    m_liquid.add( TFP_ICE, { 15.0f, 20.0f } );
    rigid->setOwnerTag( 1 );
    bullet->setOwnerTag( 2 );
    SetBody( "rigid", rigid );
    SetBody( "bullet", bullet );
    m_liquid.steps( 3 );

    // The rigid body: the ice's contact state on entry 0, the bullet on entry 1.
    SetBody( "body", rigid );
    const std::vector<ReadRecord> records = ReadRecords();
    ASSERT_EQ( records.size(), 2u );
    EXPECT_EQ( records[0].entry, 0 );
    // The type of a record has two uses: a contact state plus a code for free liquid such as this
    // ice, and the unique id of the other body for a contact between bodies.
    EXPECT_EQ( records[0].type,
               int32_t( fluidtest::CollisionInfo::CONTACT_STATE + fluidtest::CONTACT_CODE_ICE ) );
    EXPECT_EQ( records[0].userData, 0 );
    EXPECT_EQ( records[1].entry, 1 );
    EXPECT_EQ( records[1].type, bullet->uniqueId() );
    // The position is that of the bullet, the other side of the contact, not that of entry 1 at x
    // = 30.
    EXPECT_EQ( records[1].pos, ( std::vector<float>{ 35.0f, 20.0f, 0.0f } ) );
    EXPECT_EQ( records[1].impulse, ( std::vector<float>{ 0.0f, 0.0f, 0.0f } ) );

    // The bullet: one list, read from any entry; the rigid body and its centre.
    EXPECT_EQ( RunScript( "global next = bullet.GetNextCollidedParticle( 5 ); global first = "
                          "bullet.GetFirstCollision( 9 ); global type = bullet.GetCollisionType();"
                          "global pos = bullet.GetCollisionPos(); global more = bullet.GetNextCollision();" ),
               "" );
    EXPECT_EQ( GlobalInt( "next" ), 0 );
    EXPECT_EQ( GlobalInt( "first" ), 1 );
    // The same contact seen from the other side: here the type is the id of the rigid body.
    EXPECT_EQ( GlobalInt( "type" ), rigid->uniqueId() );
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 25.0f, 20.0f, 0.0f } ) );
    EXPECT_EQ( GlobalInt( "more" ), 0 );
}

TEST_F( TrivialObjectStepTest, StepsServeTheRequestsOfScripts )
{
    const auto rigid = RigidBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f } }, { 25.0f, 20.0f } );
    const auto bullet = m_liquid.manager->makeBullet( { 100.0f, 100.0f }, TFP_BODY_11, 0 );
    const auto absorber = m_liquid.manager->makeParticleAbsorber( { 150.0f, 100.0f }, TFP_ABSORBER );
    SetBody( "rigid", rigid );
    SetBody( "bullet", bullet );
    SetBody( "absorber", absorber );
    // Taken now, while the bullet still has its particle, so that the particle can be followed in
    // the liquid.
    const int bulletParticle = bullet->particleIndex();

    // The calls only post requests. Nothing turns or moves until the step below serves them.
    ASSERT_EQ( RunScript( "rigid.Reangle( vector3( 0, 2, 0 ) ); bullet.Replace( vector3( 110, 90, 0 ) );" ),
               "" );
    m_liquid.steps( 1 );
    EXPECT_EQ( rigid->rot().x, 0.0f );
    // The direction (0, 2) was normalized to (0, 1), a quarter turn from the starting direction.
    EXPECT_EQ( rigid->rot().y, 1.0f );
    // Entry 1 sat 5 to the right of the centre (25, 20). The quarter turn takes its offset (5, 0)
    // to (0, 5), so y is 20 + 5 = 25.
    EXPECT_EQ( Evaluate( "rigid.GetParticlePos( 1 )" ).m_value.m_vec3[1], 25.0f );
    EXPECT_EQ( m_liquid.at( bulletParticle ).pos.x, 110.0f );
    EXPECT_EQ( m_liquid.at( bulletParticle ).pos.y, 90.0f );

    // The tens hold the melt answer and the units the return answer, so 11 means that both
    // requests were seen. This is read before the step that serves them.
    ASSERT_EQ( RunScript( "rigid.Return(); bullet.Melt(); absorber.Disable();"
                          "global requested = rigid.NeedReturn() + bullet.NeedMelt() * 10;" ),
               "" );
    EXPECT_EQ( GlobalInt( "requested" ), 11 );
    m_liquid.steps( 1 );
    // Return, melt and disable all end with the body leaving the manager within one step.
    EXPECT_EQ( m_liquid.manager->bodyCount(), 0 );
    // The handles here and in the script keep the bodies alive, so they can still be asked. Their
    // five answers add up to 0: no longer valid, and no request left over.
    EXPECT_EQ( Evaluate( "rigid.IsValid() + rigid.NeedReturn() + bullet.IsValid() + bullet.NeedMelt() + "
                         "absorber.IsValid()" )
                   .GetInt(),
               0 );
    for ( int i = 0; i < m_liquid.manager->count(); ++i )
        EXPECT_EQ( m_liquid.at( i ).owner, nullptr ) << i;
}

TEST_F( TrivialObjectStepTest, EmitterAndAbsorberFollowTheirScriptControls )
{
    SimpleBodyScene::Touching( TFP_ABSORBER, TFP_WATER );
    const auto emitter =
        m_liquid.manager->makeParticleEmitter( { 100.0f, 100.0f }, { 0.0f, 0.0f }, TFP_WATER );
    SetBody( "emitter", emitter );
    ASSERT_EQ( RunScript( "emitter.SetEmission( 0 );" ), "" );
    // Counted after the emitter was made, so anything it uses itself is part of the base value.
    const int before = m_liquid.inUse();
    // Thirty steps switched off against four switched on: since four are enough for new liquid,
    // the long wait shows that the switch works and not just that emission is slow.
    m_liquid.steps( 30 );
    EXPECT_EQ( m_liquid.inUse(), before );
    ASSERT_EQ( RunScript( "emitter.SetEmission( 1 );" ), "" );
    m_liquid.steps( 4 );
    EXPECT_GT( m_liquid.inUse(), before );

    const auto absorber = m_liquid.manager->makeParticleAbsorber( { 50.0f, 50.0f }, TFP_ABSORBER );
    SetBody( "absorber", absorber );
    // One water particle on each side of the absorber, 3 from its centre. The emitter is still on,
    // but about 70 away, so its liquid doesn't get into the count.
    for ( const math::v2 pos : { math::v2{ 53.0f, 50.0f }, math::v2{ 47.0f, 50.0f } } )
        m_liquid.add( TFP_WATER, pos );
    ASSERT_EQ( RunScript( "absorber.SetAbsorptionType( 1, 1 ); absorber.SetAbsorptionSpeed( 1 );"
                          "absorber.SetAbsorption( 1 );" ),
               "" );
    m_liquid.steps( 3 );
    // Both particles placed beside the absorber, and nothing else.
    EXPECT_EQ( Evaluate( "absorber.GetAbsorbedCount()" ).GetInt(), 2 );
}

// Every entry argument, from the lowest int to the highest, on every kind of body: the base
// answers out of range, nothing read outside the bodies (ASan) and no long count.
TEST_F( TrivialObjectStepTest, EntryArgumentsOfAnyIntOnEveryKind )
{
    // Two particles, so the entry 2 tried below is the first one past the end.
    SetBody( "rigid", RigidBody( { { 20.0f, 20.0f }, { 30.0f, 20.0f } }, { 25.0f, 20.0f } ) );
    // Has no particles at all, so each entry tried below is out of range for it.
    SetBody( "empty", m_liquid.manager->makeEmptyBody( TFP_BODY_12 ) );
    SetBody( "bullet", m_liquid.manager->makeBullet( { 100.0f, 100.0f }, TFP_BODY_11, 0 ) );
    SetBody( "emitter",
             m_liquid.manager->makeParticleEmitter( { 60.0f, 100.0f }, { 0.0f, 0.0f }, TFP_WATER ) );
    SetBody( "absorber", m_liquid.manager->makeParticleAbsorber( { 150.0f, 100.0f }, TFP_ABSORBER ) );
    SetBody( "regulator", m_liquid.manager->makeParticleRegulator( { 180.0f, 100.0f } ) );
    // Lets the bodies go through real steps first, so the queries meet them in the state that
    // scripts would find.
    m_liquid.steps( 2 );
    for ( const char* body : { "rigid", "empty", "bullet", "emitter", "absorber", "regulator" } )
        for ( const char* entry : { "-2147483647 - 1", "-1", "2", "33333", "2147483647" } )
        {
            const std::string call = std::string( "local b = " ) + body + "; local e = " + entry + ";" +
                                     "b.GetParticleIndexDebug( e ); b.GetParticlePos( e );"
                                     "b.GetParticleOffset( e ); b.GetParticleBoundDir( e );"
                                     "b.GetNextCollidedParticle( e ); b.GetFirstCollision( e );"
                                     "b.GetNextCollision(); b.GetCollisionType(); b.GetCollisionPos();";
            // An empty log means that no call raised an error: an int out of range gets an answer,
            // while an argument of the wrong type stops the script.
            EXPECT_EQ( RunScript( call ), "" ) << call;
        }
    // The two base answers: the constant for no particle where an index is asked for, and a zero
    // vector for an offset.
    EXPECT_EQ( Evaluate( "rigid.GetParticleIndexDebug( 2 )" ).GetInt(), TrivialObject::NO_PARTICLE );
    EXPECT_EQ( VectorOf( Evaluate( "rigid.GetParticleOffset( -1 )" ) ),
               ( std::vector<float>{ 0.0f, 0.0f, 0.0f } ) );
}

} // namespace
