// The liquid's save stream: the exact bytes of a save, what a load rebuilds, the version's second
// body list, and damaged streams, which are refused whole.

#include "LiquidManagerFixture.h"
#include "script/support/BinaryStreamer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace liquidtest;
using Stream = common::StrongHandle<nimbus_misc::BinaryStreamer>;
using P = TrivialFluidParticle;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// A string takes 4 length bytes, its text and a zero. The markers of 19 and 12 letters take 24 and
// 17 bytes, and the record count 4 more: 45.
constexpr int kHeaderBytes = 45;

// Big-endian bytes written by hand.
struct Bytes
{
    Bytes& u8( uint8_t value )
    {
        data.push_back( value );
        return *this;
    }
    Bytes& u32( uint32_t value )
    {
        // The highest byte goes first, so 0x01020304 is stored as 01 02 03 04. The cast to uint8_t
        // drops the bits above the byte wanted.
        for ( int shift = 24; shift >= 0; shift -= 8 )
            data.push_back( uint8_t( value >> shift ) );
        return *this;
    }
    Bytes& i32( int32_t value ) { return u32( uint32_t( value ) ); }
    Bytes& f32( float value ) { return u32( std::bit_cast<uint32_t>( value ) ); }
    Bytes& str( const std::string& text )
    {
        // The length leaves out the closing zero that follows the text: "x" becomes 0 0 0 1, the
        // letter and 0, six bytes in all.
        i32( int32_t( text.size() ) );
        data.insert( data.end(), text.begin(), text.end() );
        return u8( 0 );
    }
    // The count is written as given and is not tied to the records that follow, so a test can
    // announce more records than it supplies, or a negative number.
    Bytes& header( int32_t records )
    {
        return str( "TrivialFluidManager" ).str( "ParticleList" ).i32( records );
    }
    // One record is 21 bytes: the code, x and y at 4 bytes each, the fixed byte, then bias and
    // temperature at 4 bytes each.
    Bytes& record( int32_t code, float x, float y, uint8_t fixed = 0, float bias = 0.0f,
                   float temperature = 20.0f )
    {
        return i32( code ).f32( x ).f32( y ).u8( fixed ).f32( bias ).f32( temperature );
    }
    // A body list whose records are the given strings.
    Bytes& bodies( const std::vector<std::string>& records )
    {
        str( "RigidBodyList" ).i32( int32_t( records.size() ) );
        for ( const std::string& r : records )
            str( r );
        return *this;
    }

    std::vector<unsigned char> data;
};

Stream StreamOf( const std::vector<unsigned char>& bytes )
{
    Stream stream( new nimbus_misc::BinaryStreamerMemory );
    stream->pushData( bytes.data(), int( bytes.size() ) );
    // Back to the first byte, since the load reads from the stream's current position.
    stream->seek( 0 );
    return stream;
}

std::vector<unsigned char> SavedBytes( const TrivialFluidManager& manager )
{
    Stream stream( new nimbus_misc::BinaryStreamerMemory );
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE( manager.save( stream ) );
    unsigned char* bytes = stream->lockBuffer();
    // The bytes are copied while the buffer is locked, so the result does not depend on the
    // stream, which is released on return.
    std::vector<unsigned char> copy( bytes, bytes + stream->byteSize() );
    stream->unlockBuffer( bytes );
    return copy;
}

bool Load( TrivialFluidManager& manager, const Stream& stream, int version = 100 )
{
    // The version is a global and not part of the stream. It is set before each load so that a
    // version left by an earlier test cannot change how many body lists are read.
    g_FluidFileVersion = version;
    return manager.load( stream );
}

// Materials the loads rebuild from.
void SetInitialTemperatures()
{
    g_tfp_database[TFP_WATER].word[MaterialRecord::INITIAL_TEMPERATURE].f = 20.0f;
    g_tfp_database[TFP_ICE].word[MaterialRecord::INITIAL_TEMPERATURE].f = -10.0f;
    g_tfp_database[TFP_TYPE_5].word[MaterialRecord::INITIAL_TEMPERATURE].f = 15.0f;
}

TEST( LiquidSaveStream, SaveWritesTheSavedParticlesInUseByteForByte )
{
    LiquidManagerFixture liquid;
    liquid.body(); // bodies never ask to be saved
    const int water = liquid.add( TFP_WATER, { 1.5f, -2.0f } );
    liquid.at( water ).radiusBias = 0.25f;
    liquid.at( liquid.add( TFP_WATER ) ).flags |= P::FLAG_REMOVE;
    liquid.add( TFP_ICE_CARRIER );
    liquid.at( liquid.add( TFP_WATER ) ).flags |= P::FLAG_NO_SAVE;
    const int ice = liquid.add( TFP_ICE, { 10.0f, 20.0f } );
    liquid.at( ice ).flags |= P::FLAG_FIXED;
    liquid.at( ice ).temperature = -5.0f;
    liquid.commit();
    // The ice moves into the removed water's slot; its old slot is freed but still holds a copy.
    liquid.manager->removeParticles();
    // Added after the commit and not committed again, yet it is expected in the save: a particle
    // need not be live to be written.
    liquid.at( liquid.add( TFP_TYPE_5, { 3.0f, 4.0f } ) ).temperature = 60.0f;

    // Floats as their bit patterns: 1.5, -2, 0.25, 20 / 10, 20, 0, -5 / 3, 4, 0, 60.
    Bytes expected;
    expected.str( "TrivialFluidManager" ).str( "ParticleList" ).u32( 3 );
    expected.u32( 1 ).u32( 0x3fc00000 ).u32( 0xc0000000 ).u8( 0 ).u32( 0x3e800000 ).u32( 0x41a00000 );
    // The ice comes second, ahead of where it was added, because the removal moved it into the
    // earlier slot. Its fixed flag is the single byte 1.
    expected.u32( 4 ).u32( 0x41200000 ).u32( 0x41a00000 ).u8( 1 ).u32( 0 ).u32( 0xc0a00000 );
    // Code 100 is no material number: it stands for a TFP_TYPE_5 particle that is hot when saved.
    // At 60 degrees it is written as 100, while the ordinary code of that material is 5.
    expected.u32( 100 ).u32( 0x40400000 ).u32( 0x40800000 ).u8( 0 ).u32( 0 ).u32( 0x42700000 );
    expected.str( "RigidBodyList" ).u32( 0 );
    // Checks the hand-written bytes themselves: 45 for the header, 3 records of 21 and 22 for the
    // empty body list make 130.
    ASSERT_EQ( expected.data.size(), size_t( 130 ) );
    EXPECT_EQ( SavedBytes( *liquid.manager ), expected.data );
}

TEST( LiquidSaveStream, OnlyTheSavedMaterialsAreWritten )
{
    LiquidManagerFixture liquid;
    for ( int type = 0; type < TFP_TYPE_COUNT; ++type )
        liquid.add( type );
    liquid.commit();

    const std::vector<unsigned char> bytes = SavedBytes( *liquid.manager );
    // Fatal on a mismatch, because the loop below reads eight records straight from the buffer and
    // would run past a shorter one. The 22 is the empty body list: 18 bytes of marker and 4 of
    // count.
    ASSERT_EQ( bytes.size(), size_t( kHeaderBytes + 8 * P::SAVE_RECORD_BYTES + 22 ) );
    std::vector<int32_t> codes;
    for ( int r = 0; r < 8; ++r )
    {
        const unsigned char* code = bytes.data() + kHeaderBytes + r * P::SAVE_RECORD_BYTES;
        // Puts the big-endian code together again; the bytes are promoted to int before they are
        // shifted.
        codes.push_back( code[0] << 24 | code[1] << 16 | code[2] << 8 | code[3] );
    }
    EXPECT_EQ( codes, ( std::vector<int32_t>{ 1, 2, 3, 4, 5, 17, 18, 20 } ) );

    // A level of body particles, probes, carriers and transient materials saves none.
    LiquidManagerFixture unsaved;
    // These 15 types are the rest of the 23 materials, those missing from the eight codes above.
    // With no particle to save, the header with count 0 and the empty body list are still written.
    for ( const int type : { 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 21, 22 } )
        unsaved.add( type );
    unsaved.commit();
    EXPECT_EQ( SavedBytes( *unsaved.manager ), Bytes().header( 0 ).bodies( {} ).data );
}

TEST( LiquidSaveStream, LoadAppendsParticlesRebuiltFromTheirMaterials )
{
    LiquidManagerFixture saved;
    SetInitialTemperatures();
    const int fixedIce = saved.add( TFP_ICE, { 10.0f, 20.0f } );
    saved.at( fixedIce ).flags |= P::FLAG_FIXED;
    const int movingIce = saved.add( TFP_ICE, { 30.0f, 20.0f } );
    // Gives the ice a velocity. A record has no field for the previous position, so the loaded
    // particle starts at rest with prevPos equal to pos.
    saved.at( movingIce ).prevPos = { 29.0f, 18.0f };
    // The two TFP_TYPE_5 particles lie on either side of the hot limit. The one at 60 degrees is
    // saved as code 100 and comes back at 100 degrees; the one at 50 comes back at the material's
    // initial 15.
    saved.at( saved.add( TFP_TYPE_5, { 40.0f, 5.0f } ) ).temperature = 60.0f;
    saved.at( saved.add( TFP_TYPE_5, { 41.0f, 5.0f } ) ).temperature = 50.0f;
    const int water = saved.add( TFP_WATER, { 50.0f, 6.0f } );
    saved.at( water ).radiusBias = 0.5f;
    saved.at( water ).group = 7;
    // The record does carry these 80 degrees, but the load takes the material's initial
    // temperature, so 20 is expected. The group is not in the record and comes back as 0.
    saved.at( water ).temperature = 80.0f;
    saved.commit();

    LiquidManagerFixture loaded;
    // A particle already present keeps slot 0, so the five loaded ones are expected from index 1
    // on, in the order of their records.
    loaded.add( TFP_MAGMA );
    loaded.commit();
    ASSERT_TRUE( Load( *loaded.manager, StreamOf( SavedBytes( *saved.manager ) ) ) );
    EXPECT_EQ( loaded.manager->count(), 6 );
    EXPECT_EQ( loaded.manager->liveCount(), 1 ); // live at the next commit
    loaded.commit();
    EXPECT_EQ( loaded.manager->liveCount(), 6 );

    struct Expected
    {
        int type;
        math::v2 pos;
        uint32_t flags;
        float temperature;
        float bias;
    };
    const Expected expected[] = {
        { TFP_ICE, { 10.0f, 20.0f }, P::FLAG_NEW | P::FLAG_FIXED, -10.0f, 0.0f },
        { TFP_ICE, { 30.0f, 20.0f }, P::FLAG_NEW, -10.0f, 0.0f },
        { TFP_TYPE_5, { 40.0f, 5.0f }, P::FLAG_NEW, 100.0f, 0.0f },
        { TFP_TYPE_5, { 41.0f, 5.0f }, P::FLAG_NEW, 15.0f, 0.0f },
        { TFP_WATER, { 50.0f, 6.0f }, P::FLAG_NEW, 20.0f, 0.5f },
    };
    for ( int i = 0; i < 5; ++i )
    {
        const P& p = loaded.at( 1 + i );
        const Expected& e = expected[i];
        EXPECT_EQ( p.type, e.type ) << i;
        EXPECT_EQ( p.pos.x, e.pos.x ) << i;
        EXPECT_EQ( p.pos.y, e.pos.y ) << i;
        EXPECT_EQ( p.prevPos.x, e.pos.x ) << i; // at rest
        EXPECT_EQ( p.prevPos.y, e.pos.y ) << i;
        EXPECT_EQ( p.flags, e.flags ) << i;
        EXPECT_EQ( p.temperature, e.temperature ) << i;
        EXPECT_EQ( p.nextTemperature, e.temperature ) << i;
        EXPECT_EQ( p.radiusBias, e.bias ) << i;
        EXPECT_EQ( p.group, 0 ) << i;
    }
}

TEST( LiquidSaveStream, RecordsThatCannotBeParticlesRefuseTheStream )
{
    struct Case
    {
        const char* name;
        int32_t code;
        float x, y, bias;
        // Whether the load accepts the stream. The fields after it are compared only when it does,
        // so the refused cases leave them at zero.
        bool loaded;
        int type;
        uint32_t flags;
        float loadedBias;
    };
    // The bound for a loaded bias: a finite value beyond it is cut to plus or minus one cell size,
    // so 1e30 becomes cell. NaN and infinity are refused instead of cut.
    const float cell = LiquidGrid::CELL_SIZE;
    // Codes 0 to 22 name materials and 100 is the one special code, so 23, 101 and 1000 are
    // refused. Materials 10 and 11 do load, but already flagged for removal.
    const Case cases[] = {
        { "material 5", 5, 1.0f, 2.0f, 0.0f, true, TFP_TYPE_5, P::FLAG_NEW, 0.0f },
        { "body material goes", 11, 1.0f, 2.0f, 0.0f, true, TFP_BODY_11, P::FLAG_NEW | P::FLAG_REMOVE, 0.0f },
        { "emitter material goes", 10, 1.0f, 2.0f, 0.0f, true, TFP_EMITTER, P::FLAG_NEW | P::FLAG_REMOVE,
          0.0f },
        { "last material", 22, 1.0f, 2.0f, 0.0f, true, TFP_ROCK_CARRIER, P::FLAG_NEW, 0.0f },
        { "huge bias", 1, 1.0f, 2.0f, 1e30f, true, TFP_WATER, P::FLAG_NEW, cell },
        { "huge negative bias", 1, 1.0f, 2.0f, -1e30f, true, TFP_WATER, P::FLAG_NEW, -cell },
        { "code 23", 23, 1.0f, 2.0f, 0.0f, false, 0, 0, 0.0f },
        { "code -1", -1, 1.0f, 2.0f, 0.0f, false, 0, 0, 0.0f },
        { "code 1000", 1000, 1.0f, 2.0f, 0.0f, false, 0, 0, 0.0f },
        { "code 101", 101, 1.0f, 2.0f, 0.0f, false, 0, 0, 0.0f },
        { "NaN x", 1, kNaN, 2.0f, 0.0f, false, 0, 0, 0.0f },
        { "infinite y", 1, 1.0f, -kInf, 0.0f, false, 0, 0, 0.0f },
        { "NaN bias", 1, 1.0f, 2.0f, kNaN, false, 0, 0, 0.0f },
        { "infinite bias", 1, 1.0f, 2.0f, kInf, false, 0, 0, 0.0f },
    };
    LiquidManagerFixture liquid;
    for ( const Case& c : cases )
    {
        liquid.manager->clear( 0 );
        liquid.add( TFP_ICE );
        // A good magma record stands before the one under test, so a load that added particles
        // while still reading would leave it behind on refusal. Its fixed byte of 3 shows that a
        // nonzero value other than 1 also means fixed.
        const Bytes bytes = Bytes()
                                .header( 2 )
                                .record( TFP_MAGMA, 7.0f, 8.0f, 3 )
                                .record( c.code, c.x, c.y, 0, c.bias )
                                .bodies( {} );
        ASSERT_EQ( Load( *liquid.manager, StreamOf( bytes.data ) ), c.loaded ) << c.name;
        // A refused stream leaves the particles as they were.
        ASSERT_EQ( liquid.manager->count(), c.loaded ? 3 : 1 ) << c.name;
        EXPECT_EQ( liquid.at( 0 ).type, TFP_ICE ) << c.name;
        if ( c.loaded )
        {
            EXPECT_EQ( liquid.at( 1 ).type, TFP_MAGMA ) << c.name;
            EXPECT_EQ( liquid.at( 1 ).flags, P::FLAG_NEW | P::FLAG_FIXED ) << c.name;
            EXPECT_EQ( liquid.at( 2 ).type, c.type ) << c.name;
            EXPECT_EQ( liquid.at( 2 ).flags, c.flags ) << c.name;
            EXPECT_EQ( liquid.at( 2 ).radiusBias, c.loadedBias ) << c.name;
        }
    }
}

TEST( LiquidSaveStream, OnlyVersions101And102ReadASecondBodyList )
{
    const Bytes first = Bytes().header( 0 ).bodies( { "rock" } );
    // Built on a copy, so first keeps its own size for the subtraction below. The second list has
    // 22 bytes of marker and count, 6 for "a" and 7 for "bb", 35 in all.
    const Bytes both = Bytes( first ).bodies( { "a", "bb" } );
    const int secondListBytes = int( both.data.size() - first.data.size() );
    LiquidManagerFixture liquid;
    for ( const int version : { 0, 100, 101, 102, 103 } )
    {
        const Stream stream = StreamOf( both.data );
        EXPECT_TRUE( Load( *liquid.manager, stream, version ) ) << version;
        const bool second = version == 101 || version == 102;
        // For the other versions the load succeeds and leaves the second list unread: bytes after
        // the expected end are no error.
        EXPECT_EQ( stream->bytesLeft(), second ? 0 : secondListBytes ) << version;
        EXPECT_EQ( liquid.manager->bodyCount(), 0 ) << version; // bodies are never restored
    }
}

TEST( LiquidSaveStream, AStreamCutShortIsRefused )
{
    const std::vector<unsigned char> full = Bytes()
                                                .header( 2 )
                                                .record( TFP_WATER, 1.0f, 1.0f )
                                                .record( TFP_ICE, 2.0f, 2.0f )
                                                .bodies( { "x" } )
                                                .data;
    LiquidManagerFixture liquid;
    // Tries each length from nothing to the whole 115 bytes. From 87 bytes on both particle
    // records are complete, yet the count must stay 0 until the body list has been read too. The
    // longest refused cut lacks just the zero that closes "x".
    for ( size_t cut = 0; cut <= full.size(); ++cut )
    {
        liquid.manager->clear( 0 );
        const bool complete = cut == full.size();
        // The braces build a vector from the two iterators, a copy of the first cut bytes.
        EXPECT_EQ( Load( *liquid.manager, StreamOf( { full.begin(), full.begin() + long( cut ) } ) ),
                   complete )
            << cut;
        EXPECT_EQ( liquid.manager->count(), complete ? 2 : 0 ) << cut;
    }
}

TEST( LiquidSaveStream, DamagedStreamsAreRefused )
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // Damage to the markers, counts and lengths. A count of 0x7fffffff times 21 bytes does not fit
    // in 32 bits, so the record count has to be checked without such a product wrapping. Several
    // cases put a good record before the damage, to show that it is not kept when a later part
    // fails.
    const Case cases[] = {
        { "empty stream", {} },
        { "huge count, ten bytes", Bytes().header( 0x7fffffff ).u32( 1 ).u32( 2 ).u8( 3 ).u8( 4 ).data },
        { "huge count, one record", Bytes().header( 0x7fffffff ).record( 1, 1.0f, 1.0f ).data },
        { "negative marker length", Bytes().i32( -1 ).data },
        { "huge marker length", Bytes().i32( 0x7fffffff ).u32( 0 ).data },
        { "other manager marker",
          Bytes().str( "Other" ).str( "ParticleList" ).i32( 1 ).record( 1, 1.0f, 1.0f ).bodies( {} ).data },
        { "other particle marker",
          Bytes().str( "TrivialFluidManager" ).str( "" ).i32( 1 ).record( 1, 1.0f, 1.0f ).bodies( {} ).data },
        { "other body marker", Bytes().header( 1 ).record( 1, 1.0f, 1.0f ).str( "BodyList" ).i32( 0 ).data },
        { "huge body count", Bytes()
                                 .header( 1 )
                                 .record( 1, 1.0f, 1.0f )
                                 .str( "RigidBodyList" )
                                 .i32( 0x7fffffff )
                                 .str( "" )
                                 .data },
        { "negative body record length",
          Bytes().header( 1 ).record( 1, 1.0f, 1.0f ).str( "RigidBodyList" ).i32( 2 ).i32( -7 ).data },
    };
    LiquidManagerFixture liquid;
    for ( const Case& c : cases )
    {
        liquid.manager->clear( 0 );
        // One particle present beforehand tells an untouched list from an emptied one: after the
        // refusal the count must still be 1.
        liquid.add( TFP_ICE );
        EXPECT_FALSE( Load( *liquid.manager, StreamOf( c.bytes ) ) ) << c.name;
        EXPECT_EQ( liquid.manager->count(), 1 ) << c.name;
    }
}

TEST( LiquidSaveStream, ANegativeCountReadsNoRecord )
{
    LiquidManagerFixture liquid;
    // A count of -5 is taken as no records, so the body list is read directly after the header and
    // the load succeeds.
    EXPECT_TRUE( Load( *liquid.manager, StreamOf( Bytes().header( -5 ).bodies( {} ).data ) ) );
    EXPECT_EQ( liquid.manager->count(), 0 );
}

TEST( LiquidSaveStream, RecordsBeyondTheCapacityAreReadAndSkipped )
{
    // Room for three with one slot taken, so the first two of the four records fit. Records 3 and
    // 4 are dropped without failing the load.
    LiquidManagerFixture liquid( 3 );
    liquid.add( TFP_WATER );
    const Stream stream = StreamOf( Bytes()
                                        .header( 4 )
                                        .record( 1, 1.0f, 1.0f )
                                        .record( 2, 2.0f, 2.0f )
                                        .record( 3, 3.0f, 3.0f )
                                        .record( 4, 4.0f, 4.0f )
                                        .bodies( {} )
                                        .data );
    EXPECT_TRUE( Load( *liquid.manager, stream ) );
    // Nothing left over shows that the skipped records were still read in full; otherwise the body
    // list would have been looked for in the middle of a record.
    EXPECT_EQ( stream->bytesLeft(), 0 );
    ASSERT_EQ( liquid.manager->count(), 3 );
    EXPECT_EQ( liquid.at( 1 ).type, TFP_WATER );
    EXPECT_EQ( liquid.at( 2 ).type, TFP_MAGMA );
}

TEST( LiquidSaveStream, AFailedStreamIsNotRead )
{
    LiquidManagerFixture liquid;
    const Stream stream = StreamOf( Bytes().header( 1 ).record( 1, 1.0f, 1.0f ).bodies( {} ).data );
    stream->seek( stream->byteSize() );
    stream->popChar(); // past the end: the stream fails
    // Going back to the start does not clear the failure. The bytes are complete and would load
    // from a good stream, so the refusal comes from the failed state alone, and the position stays
    // at 0.
    stream->seek( 0 );
    EXPECT_FALSE( Load( *liquid.manager, stream ) );
    EXPECT_EQ( liquid.manager->count(), 0 );
    EXPECT_EQ( stream->tell(), 0 );
}

} // namespace
