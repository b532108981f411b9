// Interned strings: the string-table hash, texts interned from two parts, and chains that stay
// sound while strings come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gmTestCode.h"
#include "script/gmOperators.h"

namespace
{
// h = h * 33 + c over the bytes taken as signed chars, one byte at a time.
gmuint ReferenceHash( const std::string& text )
{
    gmuint hash = 0;
    for ( char c : text )
    {
        hash = hash * 33u + gmuint( static_cast<signed char>( c ) );
    }
    return hash;
}
} // namespace

TEST( gmString, JoinedTextsInternAsTheWholeText )
{
    gmMachine machine;
    const std::string parts[] = {
        "",
        "a",
        "ab",
        "abc",
        "abcd",
        "abcdefghi",
        std::string( "z\0z", 3 ),
        "\xe9\xff\x80",
        std::string( 300, 'w' ),
    };
    for ( const std::string& left : parts )
    {
        for ( const std::string& right : parts )
        {
            std::string whole = left + right;
            EXPECT_EQ( gmStringHash( whole.data(), int( whole.size() ) ), ReferenceHash( whole ) );
            gmStringObject* joined = machine.AllocJoinedStringObject(
                left.data(), int( left.size() ), gmStringHash( left.data(), int( left.size() ) ),
                right.data(), int( right.size() ) );
            EXPECT_EQ( joined, machine.AllocStringObject( whole.data(), int( whole.size() ) ) );
            ASSERT_EQ( joined->GetLength(), int( whole.size() ) );
            EXPECT_EQ( std::string( joined->GetString(), size_t( joined->GetLength() ) ), whole );
            EXPECT_EQ( joined->GetHash(), ReferenceHash( whole ) );
        }
    }
}

TEST( gmString, ChainsSurviveCollection )
{
    gmMachine machine;
    // Far more strings than buckets, so chains are long; the even ones stay referenced.
    gmTableObject* kept = machine.AllocTableObject();
    machine.AddCPPOwnedGMObject( kept );
    const int count = 40000;
    std::vector<gmStringObject*> strings;
    for ( int index = 0; index < count; ++index )
    {
        std::string text = "key" + std::to_string( ( index * 7919 ) % count );
        strings.push_back( machine.AllocStringObject( text.c_str() ) );
        if ( index % 2 == 0 )
        {
            kept->Set( &machine, gmVariable( index ), gmVariable( strings.back() ) );
        }
    }
    machine.CollectGarbage( true );
    for ( int index = 0; index < count; ++index )
    {
        std::string text = "key" + std::to_string( ( index * 7919 ) % count );
        gmStringObject* again = machine.AllocStringObject( text.c_str() );
        if ( index % 2 == 0 )
        {
            EXPECT_EQ( again, strings[size_t( index )] );
        }
        EXPECT_EQ( std::string( again->GetString() ), text );
    }
    machine.RemoveCPPOwnedGMObject( kept );
}

// A string removed from the table by its text is no longer found, and its memory is freed once,
// with its object, when the collector frees that; the memory figure counts both as before.
TEST( gmString, StringRemovedByItsTextIsFreedWithItsObject )
{
    gmMachine machine;
    machine.CollectGarbage( true );
    const int before = machine.GetCurrentMemoryUsage();
    const std::string texts[] = { "short", std::string( 700, 'm' ), std::string( 20000, 'l' ) };
    for ( const std::string& text : texts )
    {
        gmStringObject* removed = machine.AllocStringObject( text.c_str() );
        EXPECT_EQ( machine.GetCurrentMemoryUsage() - before,
                   GM_STRING_OBJECT_BYTES + gmMemFixedSet::CountedBytes( int( text.size() ) + 1 ) );
        machine.Sys_FreeUniqueString( removed->GetString() );
        gmStringObject* again = machine.AllocStringObject( text.c_str() );
        EXPECT_NE( again, removed );
        EXPECT_EQ( std::string( again->GetString() ), text );
        machine.CollectGarbage( true );
        machine.CollectGarbage( true );
        EXPECT_EQ( machine.GetCurrentMemoryUsage(), before ) << text.size();
    }
}

// A join longer than the limit raises an exception with its message instead of making a string
// whose int length could wrap; the machine carries on. The limit is lowered to 2^13 - 1 bytes
// here, as reaching the real one takes a 256 MiB string.
TEST( gmString, JoinLongerThanTheLimitRaisesAnException )
{
    const int limit = ( 1 << 13 ) - 1;
    gmMachine machine;
    EXPECT_EQ( machine.GetStringJoinLimit(), GM_MAX_STRING_LENGTH );
    machine.SetStringJoinLimit( limit );
    EXPECT_EQ( machine.ExecuteString( "global s = \"x\"; global rest = \"\"; local i;"
                                      "for ( i = 0; i < 12; i = i + 1 ) { rest = rest + s; s = s + s; }"
                                      "global shorter = s + \"y\"; global longest = s + rest;" ),
               0 );
    const struct
    {
        const char* name;
        int length;
    } strings[] = { { "shorter", ( 1 << 12 ) + 1 }, { "longest", limit } };
    for ( const auto& expected : strings )
    {
        gmVariable value = machine.GetGlobals()->Get( &machine, expected.name );
        ASSERT_EQ( value.m_type, GM_STRING ) << expected.name;
        EXPECT_EQ( value.GetStringObjectSafe()->GetLength(), expected.length ) << expected.name;
    }
    EXPECT_EQ( machine.GetLastExceptionThread(), nullptr );

    const struct
    {
        const char* source;
        const char* message;
    } overLimit[] = {
        { "global joined = s + s; global after = 1;",
          "string join of 4096 and 4096 bytes is longer than 8191\n" },
        { "global joined = longest + 1; global after = 1;",
          "string join of 8191 and 1 bytes is longer than 8191\n" },
    };
    for ( const auto& c : overLimit )
    {
        int id = 0;
        EXPECT_EQ( machine.ExecuteString( c.source, &id ), 0 );
        ASSERT_NE( machine.GetLastExceptionThread(), nullptr ) << c.source;
        EXPECT_EQ( machine.GetLastExceptionThread()->GetId(), id ) << c.source;
        bool first = true;
        const char* entry = machine.GetLog().GetEntry( first );
        EXPECT_STREQ( entry, c.message );
        EXPECT_EQ( machine.GetLog().GetEntry( first ), nullptr );
        machine.GetLog().Reset();
        EXPECT_EQ( machine.GetGlobals()->Get( &machine, "joined" ).m_type, GM_NULL ) << c.source;
        EXPECT_EQ( machine.GetGlobals()->Get( &machine, "after" ).m_type, GM_NULL ) << c.source;
    }
}
