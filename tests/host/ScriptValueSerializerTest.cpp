// Script-value serializer: the stream bytes of each value type, shared objects and codes across
// calls, round trips, damaged streams, values that cannot be written, and the collector.

#include "host/ScriptValueSerializer.h"
#include "host/ScriptValueSerializerBinding.h"
#include "script/gmStringObject.h"
#include "script/support/StreamerScriptFixture.h"

#include <cstring>
#include <map>

using nimbus_misc::BinaryStreamer;
using nimbus_misc::BinaryStreamerMemory;
using nimbus_misc::ScriptValueSerializer;

namespace
{

class ScriptValueSerializerTest : public StreamerScriptTest
{
protected:
    ScriptValueSerializerTest() { gm_serializer_init( m_machine ); }

    // The bytes a new serializer writes for the global "value" that the script source sets.
    std::string Written( const std::string& source )
    {
        EXPECT_EQ( RunScript( "global value = null;" + source ), "" ) << source;
        ScriptValueSerializer serializer;
        BinaryStreamerMemory bytes;
        EXPECT_TRUE( serializer.write( m_machine, Global( "value" ), bytes ) ) << serializer.error();
        return Hex( bytes );
    }
    // Reads the bytes with a new serializer; error gets its error or "".
    gmVariable ReadBytes( const std::vector<unsigned char>& bytes, std::string& error )
    {
        ScriptValueSerializer serializer;
        BinaryStreamerMemory stream;
        stream.pushData( bytes.data(), int( bytes.size() ) );
        stream.seek( 0 );
        const gmVariable value = serializer.read( m_machine, stream );
        error = serializer.error() != nullptr ? serializer.error() : "";
        return value;
    }
    static std::vector<unsigned char> Bytes( BinaryStreamer& streamer )
    {
        const unsigned char* data = streamer.lockBuffer();
        std::vector<unsigned char> bytes( data, data + streamer.byteSize() );
        streamer.unlockBuffer( const_cast<unsigned char*>( data ) );
        return bytes;
    }
    // A short type code as hex.
    static std::string Code( int type )
    {
        const unsigned char bytes[2] = { static_cast<unsigned char>( type >> 8 ),
                                         static_cast<unsigned char>( type ) };
        return Hex( bytes, 2 );
    }

    // Whether b has a's structure: equal numbers, vectors and texts, and tables and arrays whose
    // sharing (the same object at two places, cycles included) is the same.
    bool Same( const gmVariable& a, const gmVariable& b, std::map<const void*, const void*>& pairs )
    {
        if ( a.m_type != b.m_type )
            return false;
        if ( !a.IsReference() ) // ints and floats fill only the first payload word
            return std::memcmp( &a.m_value, &b.m_value, a.m_type == GM_VEC3 ? 12 : 4 ) == 0;
        if ( a.m_type == GM_STRING )
            return std::string( a.GetCString(), a.GetStringObjectSafe()->GetLength() ) ==
                   std::string( b.GetCString(), b.GetStringObjectSafe()->GetLength() );
        if ( a.m_type == GM_VECTOR4 )
            return std::memcmp( a.GetUser(), b.GetUser(), sizeof( gmVector4 ) ) == 0;
        const auto [pair, added] = pairs.emplace( a.GetReference(), b.GetReference() );
        if ( !added )
            return pair->second == b.GetReference();
        if ( a.m_type == GM_ARRAY )
        {
            const gmUserArray* left = static_cast<const gmUserArray*>( a.GetUser() );
            const gmUserArray* right = static_cast<const gmUserArray*>( b.GetUser() );
            bool same = left->m_count == right->m_count;
            for ( int index = 0; same && index < left->m_count; ++index )
                same = Same( left->Get( index ), right->Get( index ), pairs );
            return same;
        }
        const gmTableObject* left = a.GetTableObjectSafe();
        const gmTableObject* right = b.GetTableObjectSafe();
        bool same = left->Count() == right->Count();
        int position = -2;
        while ( const gmTableNode* node = same ? left->GetNext( position ) : nullptr )
            same = Same( node->m_value,
                         right->Get( Counterpart( right, gmTableKeyToVariable( node->m_key ) ) ), pairs );
        return same;
    }
    // The key of table equal to key: itself for numbers and interned strings; for a vector4, the
    // vector4 key with the same components.
    static gmVariable Counterpart( const gmTableObject* table, const gmVariable& key )
    {
        if ( key.m_type != GM_VECTOR4 )
            return key;
        int position = -2;
        while ( const gmTableNode* node = table->GetNext( position ) )
        {
            const gmVariable other = gmTableKeyToVariable( node->m_key );
            if ( other.m_type == GM_VECTOR4 &&
                 std::memcmp( other.GetUser(), key.GetUser(), sizeof( gmVector4 ) ) == 0 )
                return other;
        }
        return gmVariable();
    }
};

const char kVersion[] = "05 76 53 47";

TEST_F( ScriptValueSerializerTest, EachValueTypeHasItsBytes )
{
    const std::string vector4 = Code( GM_VECTOR4 );
    const std::string array = Code( GM_ARRAY );
    const struct
    {
        std::string source;
        std::string bytes; // after the version
    } cases[] = {
        { "", "" },
        { "value = 7;", " 00 01 00 00 00 07" },
        { "value = 1.5;", " 00 02 3F C0 00 00" },
        { "value = vector3( 1, 2, -1 );", " 00 03 3F 80 00 00 40 00 00 00 BF 80 00 00" },
        { "value = vector4( 1, 2, 3, 4 );",
          " " + vector4 + " 3F 80 00 00 40 00 00 00 40 40 00 00 40 80 00 00" },
        { "value = \"hi\";", " 00 04 00 01 00 00 00 02 68 69 00" },
        { "value = table();", " 00 05 00 01 00 00 00 00" },
        // One entry, int key 1 and string value "a": keys and values uniform (flags 3).
        { "value = table(); value[1] = \"a\";",
          " 00 05 00 01 00 00 00 01 00 03 00 01 00 04 00 00 00 01 00 02 00 00 00 01 61 00" },
        // The same string twice: its text once, then its code alone.
        { "value = table(); value[1] = \"a\"; value[2] = \"a\";",
          " 00 05 00 01 00 00 00 02 00 03 00 01 00 04"
          " 00 00 00 01 00 02 00 00 00 01 61 00 00 00 00 02 00 02" },
        // A nested table.
        { "value = table(); value[1] = table(); value[1][1] = 2;",
          " 00 05 00 01 00 00 00 01 00 03 00 01 00 05"
          " 00 00 00 01 00 02 00 00 00 01 00 03 00 01 00 01 00 00 00 01 00 00 00 02" },
        // Mixed keys (a float and an int): each key has its type code; values stay uniform.
        { "value = table(); value[1] = 5; value[2.0] = 6;",
          " 00 05 00 01 00 00 00 02 00 02 00 01 00 02 40 00 00 00 00 00 00 06 00 01 00 00 00 01 00 00 00 "
          "05" },
        // A table that contains itself: the inner occurrence is its code.
        { "value = table(); value[1] = value;",
          " 00 05 00 01 00 00 00 01 00 03 00 01 00 05 00 00 00 01 00 01" },
        { "value = array( 0 );", " " + array + " 00 01 00 00 00 00" },
        { "value = array( 2 ); value[0] = 1; value[1] = 2;",
          " " + array + " 00 01 00 00 00 02 00 01 00 01 00 00 00 01 00 00 00 02" },
        // Mixed elements; a null element is its type code 0 alone.
        { "value = array( 3 ); value[0] = 1; value[2] = \"s\";",
          " " + array + " 00 01 00 00 00 03 00 00 00 01 00 00 00 01 00 00 00 04 00 02 00 00 00 01 73 00" },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( Written( c.source ), kVersion + c.bytes ) << c.source;
}

// A value with every kind of entry, a shared array, a nested table and a cycle. The vector4 key
// is made before the table value, and nothing holds it in between but the reader.
const char kRichValue[] =
    "global shared = array( 3 ); shared[0] = 1.5; shared[2] = vector4( 1, 2, 3, 4 );"
    "global value = table(); value[\"name\"] = \"lantern\"; value[1] = vector3( 1, 2, 3 );"
    "value[2.5] = shared; value[\"again\"] = shared; value[\"self\"] = value;"
    "value[\"inner\"] = table(); value[\"inner\"][\"list\"] = shared;"
    "value[\"inner\"][7] = \"lantern\"; value[vector3( 4, 0, 0 )] = -3;"
    "value[vector4( 5, 6, 7, 8 )] = table();";

TEST_F( ScriptValueSerializerTest, StreamsReadBackEqual )
{
    ASSERT_EQ( RunScript( kRichValue ), "" );
    ScriptValueSerializer writer;
    BinaryStreamerMemory bytes;
    ASSERT_TRUE( writer.write( m_machine, Global( "value" ), bytes ) ) << writer.error();
    std::string error;
    const gmVariable back = ReadBytes( Bytes( bytes ), error );
    EXPECT_EQ( error, "" );
    std::map<const void*, const void*> pairs;
    EXPECT_TRUE( Same( Global( "value" ), back, pairs ) );
    EXPECT_NE( back.GetReference(), Global( "value" ).GetReference() );

    // Through scripts and a file, read while the collector runs before every allocation.
    ASSERT_EQ( RunScript( "global f = Z.NewBinaryStreamerFile(); f.OpenFile( 1, \"value.bin\" );"
                          "Z.NewScriptValueSerializer().Serialize( f, value ); f.Close();"
                          "f.OpenFile( 0, \"value.bin\" ); global reader = Z.NewScriptValueSerializer();" ),
               "" );
#if GM_DEBUG_GC
    m_machine.SetDebugGCStress( true );
#endif
    EXPECT_EQ( RunScript( "global back = reader.Serialize( f ); global end = f.Tell() == f.ByteSize();" ),
               "" );
#if GM_DEBUG_GC
    m_machine.SetDebugGCStress( false );
#endif
    pairs.clear();
    EXPECT_TRUE( Same( Global( "value" ), Global( "back" ), pairs ) );
    EXPECT_EQ( GlobalInt( "end" ), 1 );
}

TEST_F( ScriptValueSerializerTest, CodesLastUntilClear )
{
    ASSERT_EQ( RunScript( "global s = Z.NewScriptValueSerializer(); global m = Z.NewBinaryStreamerMemory();"
                          "global t = table(); t[1] = 2;"
                          "s.Serialize( m, t ); s.Serialize( m, t ); s.Clear(); s.Serialize( m, t );"
                          "global intCode = s.Map( 3 ); global nullCode = s.Map( null );"
                          "global functionCode = s.Map( s.Map ); global stringCode = s.Map( \"known\" );"
                          "s.Serialize( m, \"known\" ); s.Serialize( m, null );" ),
               "" );
    const std::string full = "05 76 53 47 00 05 00 01 00 00 00 01 00 03 00 01 00 01 00 00 00 01 00 00 00 02";
    EXPECT_EQ( Hex( *Streamer( "m" ) ),
               full + " 05 76 53 47 00 05 00 01 " + full + " 05 76 53 47 00 04 00 02 05 76 53 47" );
    EXPECT_EQ( GlobalInt( "intCode" ), 0 );
    EXPECT_EQ( GlobalInt( "nullCode" ), 0 );
    EXPECT_EQ( GlobalInt( "functionCode" ), 0 );
    EXPECT_EQ( GlobalInt( "stringCode" ), 2 );

    // A reader follows the same calls: the second stream names the first one's table.
    ASSERT_EQ( RunScript( "global r = Z.NewScriptValueSerializer(); m.Seek( 0 );"
                          "global a = r.Serialize( m ); global b = r.Serialize( m ); r.Clear();"
                          "global c = r.Serialize( m ); r.Map( \"known\" ); global d = r.Serialize( m );"
                          "global e = r.Serialize( m ); global sameAB = a == b; global sameAC = a == c;" ),
               "" );
    EXPECT_EQ( GlobalInt( "sameAB" ), 1 );
    EXPECT_EQ( GlobalInt( "sameAC" ), 0 );
    EXPECT_STREQ( Global( "d" ).GetCStringSafe(), "known" );
    EXPECT_TRUE( Global( "e" ).IsNull() );
}

// Hex text ("00 01 ...") as bytes.
std::vector<unsigned char> FromHex( const std::string& hex )
{
    std::vector<unsigned char> bytes;
    for ( std::size_t index = 0; index + 1 < hex.size(); index += 3 )
        bytes.push_back( static_cast<unsigned char>( std::stoi( hex.substr( index, 2 ), nullptr, 16 ) ) );
    return bytes;
}

TEST_F( ScriptValueSerializerTest, DamagedStreamsGiveTheError )
{
    // Every cut of a good stream: null, with an error once the version is complete.
    ASSERT_EQ( RunScript( kRichValue ), "" );
    ScriptValueSerializer writer;
    BinaryStreamerMemory bytes;
    ASSERT_TRUE( writer.write( m_machine, Global( "value" ), bytes ) );
    const std::vector<unsigned char> good = Bytes( bytes );
    for ( std::size_t length = 0; length < good.size(); ++length )
    {
        std::string error;
        const gmVariable value =
            ReadBytes( std::vector<unsigned char>( good.begin(), good.begin() + length ), error );
        EXPECT_TRUE( value.IsNull() ) << length;
        EXPECT_EQ( error.empty(), length <= 4 ) << length << " " << error;
    }

    const std::string array = Code( GM_ARRAY );
    std::string deep = kVersion + std::string( " 00 05" ); // tables inside tables, each under key 1
    for ( int level = 1; level <= 300; ++level )
        deep += " " + Code( level ) + " 00 00 00 01 00 03 00 01 00 05 00 00 00 01";
    const struct
    {
        std::string bytes;
        const char* error; // a part of the error; "" for none
    } cases[] = {
        { "05 76 53 48 00 01 00 00 00 07", "" }, // another version reads as null
        { "05 76 53 47 00 05 00 01 7F FF FF FF 00 03", "longer than the stream" },
        { "05 76 53 47 00 05 00 01 FF FF FF FF 00 03", "longer than the stream" },
        { "05 76 53 47 " + array + " 00 01 7F FF FF FF 00 01", "longer than the stream" },
        { "05 76 53 47 00 04 00 01 7F FF FF FF 61 00", "string is longer" },
        { "05 76 53 47 00 06 00 00 00 00", "unknown type code 6" },
        { "05 76 53 47 00 63 00 00 00 00", "unknown type code 99" },
        { "05 76 53 47 " + array + " 00 01 00 00 00 01 00 01 00 00 00 00", "unknown type code 0" },
        { "05 76 53 47 " + array + " 00 01 00 00 00 01 00 02 00 01 00 00 00 01", "array flags 2" },
        // Code 1 is the table itself, read where a string belongs.
        { "05 76 53 47 00 05 00 01 00 00 00 01 00 03 00 01 00 04 00 00 00 01 00 01", "reference code 1" },
        { "05 76 53 47 00 05 00 01 00 00 00 01 00 02 00 01 00 00 00 00 00 01", "key is null" },
        { deep, "deeper than 256" },
    };
    for ( const auto& c : cases )
    {
        std::string error;
        EXPECT_TRUE( ReadBytes( FromHex( c.bytes ), error ).IsNull() ) << c.bytes;
        EXPECT_NE( error.find( c.error ), std::string::npos ) << c.bytes << "\n" << error;
        EXPECT_EQ( error.empty(), *c.error == 0 ) << c.bytes;
    }

    // Scripts see the reason as an exception.
    ASSERT_EQ( RunScript( "global m = Z.NewBinaryStreamerMemory(); m.PushInt( 0x05765347 ); m.PushShort( 6 );"
                          "m.PushInt( 0 ); m.Seek( 0 );" ),
               "" );
    ExpectError( "global back = Z.NewScriptValueSerializer().Serialize( m );", "unknown type code 6" );
}

TEST_F( ScriptValueSerializerTest, FailuresLeaveStreamAndCodesAsTheyWere )
{
    ASSERT_EQ(
        RunScript( "global value = table(); value[1] = \"x\"; value[2] = function() {};"
                   "global deep = table(); local level = deep;"
                   "local i = 0; while ( i < 300 ) { level[1] = table(); level = level[1]; i += 1; }" ),
        "" );
    ScriptValueSerializer serializer;
    BinaryStreamerMemory bytes;
    EXPECT_FALSE( serializer.write( m_machine, Global( "value" ), bytes ) );
    EXPECT_NE( std::string( serializer.error() ).find( "function" ), std::string::npos )
        << serializer.error();
    EXPECT_FALSE( serializer.write( m_machine, Global( "deep" ), bytes ) );
    EXPECT_NE( std::string( serializer.error() ).find( "deeper" ), std::string::npos ) << serializer.error();
    EXPECT_EQ( bytes.byteSize(), 0 );
    // "x" was given a code by the failed write; the code was taken back.
    const gmVariable x( m_machine.AllocStringObject( "x" ) );
    EXPECT_TRUE( serializer.write( m_machine, x, bytes ) );
    EXPECT_EQ( serializer.error(), nullptr );
    EXPECT_EQ( Hex( bytes ), "05 76 53 47 00 04 00 01 00 00 00 01 78 00" );
    // A streamer that refuses the bytes (a closed file) fails the write and its codes.
    const gmVariable y( m_machine.AllocStringObject( "y" ) );
    nimbus_misc::BinaryStreamerFile closed;
    EXPECT_FALSE( serializer.write( m_machine, y, closed ) );
    EXPECT_NE( std::string( serializer.error() ).find( "refused" ), std::string::npos );
    int code = 0;
    EXPECT_FALSE( serializer.getCodeFromPtr( y, code ) );

    // A failed read takes its codes back too: the table it made is forgotten.
    std::string error;
    BinaryStreamerMemory damaged;
    const std::vector<unsigned char> cut = FromHex( "05 76 53 47 00 05 00 05 00 00 00 01 00 03 00 01 00 04" );
    damaged.pushData( cut.data(), int( cut.size() ) );
    damaged.seek( 0 );
    EXPECT_TRUE( serializer.read( m_machine, damaged ).IsNull() );
    EXPECT_NE( serializer.error(), nullptr );
    EXPECT_TRUE( serializer.getPtrFromCode( 2 ).IsNull() );
    EXPECT_EQ( serializer.mapPtr( Global( "value" ) ), 2 );

    // A script sees the write's failure.
    EXPECT_NE( RunScript( "Z.NewScriptValueSerializer().Serialize( Z.NewBinaryStreamerMemory(), value );" )
                   .find( "cannot be written" ),
               std::string::npos );
}

TEST_F( ScriptValueSerializerTest, CodesStopAtTheShortRange )
{
    ScriptValueSerializer serializer;
    for ( int index = 1; index <= ScriptValueSerializer::kLastCode; ++index )
    {
        const gmVariable text( m_machine.AllocStringObject( std::to_string( index ).c_str() ) );
        ASSERT_EQ( serializer.mapPtr( text ), index );
    }
    const gmVariable known( m_machine.AllocStringObject( "32767" ) );
    const gmVariable fresh( m_machine.AllocStringObject( "fresh" ) );
    EXPECT_EQ( serializer.mapPtr( fresh ), -1 );
    BinaryStreamerMemory bytes;
    EXPECT_TRUE( serializer.write( m_machine, known, bytes ) );
    EXPECT_EQ( Hex( bytes ), "05 76 53 47 00 04 7F FF" );
    EXPECT_FALSE( serializer.write( m_machine, fresh, bytes ) );
    EXPECT_NE( std::string( serializer.error() ).find( "more than 32767" ), std::string::npos );
}

TEST_F( ScriptValueSerializerTest, CodesHoldTheirObjects )
{
    ASSERT_EQ( RunScript( "global s = Z.NewScriptValueSerializer(); global m = Z.NewBinaryStreamerMemory();"
                          "global t = table(); s.Serialize( m, t );" ),
               "" );
    const gmObject* table = static_cast<const gmObject*>( Global( "t" ).GetReference() );
    ASSERT_EQ( RunScript( "global t = null;" ), "" );
    m_machine.CollectGarbage( true );
    m_machine.CollectGarbage( true );
    EXPECT_TRUE( m_machine.CheckReference( table ) ); // still named by code 1
    ASSERT_EQ( RunScript( "s.Clear();" ), "" );
    m_machine.CollectGarbage( true );
    m_machine.CollectGarbage( true );
    EXPECT_FALSE( m_machine.CheckReference( table ) );
}

TEST_F( ScriptValueSerializerTest, ScriptArgumentsAreChecked )
{
    SetGlobal( "serialize", m_machine.GetTypeTable( StrongWrapper<ScriptValueSerializer>::s_type_id )
                                ->Get( &m_machine, "Serialize" ) );
    ASSERT_EQ( RunScript( "global s = Z.NewScriptValueSerializer();" ), "" );
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "s.Serialize( 3 );", "Expecting param 0 (input) as nimbus_misc::BinaryStreamer\n" },
        { "s.Serialize();", "Expecting param 0 (input) as nimbus_misc::BinaryStreamer\n" },
        { "s.Serialize( s, 4 );", "Expecting param 0 (output) as nimbus_misc::BinaryStreamer\n" },
        { "local t = table(); t:serialize( 1 );",
          "Expecting param (pointer) as nimbus_misc::ScriptValueSerializer\n" },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( RunScript( c.call ), std::string( "ScriptValueSerializer.Serialize: " ) + c.message )
            << c.call;
}

} // namespace
