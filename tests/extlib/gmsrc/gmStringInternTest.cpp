// Interned strings: the string-table hash, texts interned from two parts, and chains that stay
// sound while strings come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gmTestCode.h"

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

// A join whose length would not fit the string's int length gives null instead of a wrapped
// allocation; the machine carries on.
TEST( gmString, JoinLongerThanTheLimitGivesNull )
{
    gmMachine machine;
    int id = 0;
    ASSERT_EQ( machine.ExecuteString( "global s = \"x\"; local i; for ( i = 0; i < 27; i = i + 1 ) { s = s + s; }"
                                      "global joined = s + s; global shorter = s + \"y\";",
                                      &id ),
               0 );
    EXPECT_EQ( machine.GetGlobals()->Get( &machine, "joined" ).m_type, GM_NULL );
    gmVariable shorter = machine.GetGlobals()->Get( &machine, "shorter" );
    ASSERT_EQ( shorter.m_type, GM_STRING );
    EXPECT_EQ( shorter.GetStringObjectSafe()->GetLength(), ( 1 << 27 ) + 1 );
}
