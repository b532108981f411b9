/*
 * Checks two device-level helpers on a recording device, without a real GPU. The first test adds
 * vertex attributes in two batches and reads back the layout that Create works out per stream. The
 * other two cover the time query's conversion of begin and end ticks to an elapsed time, first
 * with hand-made times and then with the queries the recording device gives out, whose calls are
 * compared with its log.
 */
#include "RecordingDevice.h"
#include "graphics/GfxTimeQuery.h"

#include <gtest/gtest.h>

using namespace kel;

TEST( VertexDeclaration, AttributesAreLaidOutPerStream )
{
    RecordingDevice_c device;
    const IntrusivePtr_c<VertexDeclaration_c> declaration = device->CreateVertexDeclaration();
    // The second value is the stream and the last is the usage index, so the two texture
    // coordinates differ in both.
    const VertexDeclaration_c::BasicAttribute_s attributes[] = {
        { VertexDeclaration_c::kPosition, 0, VertexDeclaration_c::kFloat32, 3, 0 },
        { VertexDeclaration_c::kColour, 0, VertexDeclaration_c::kUnorm8, 4, 0 },
        { VertexDeclaration_c::kTexCoord, 0, VertexDeclaration_c::kFloat16, 2, 0 },
        { VertexDeclaration_c::kTexCoord, 1, VertexDeclaration_c::kFloat32, 2, 1 },
        { VertexDeclaration_c::kNormal, 8, VertexDeclaration_c::kFloat32, 3, 0 }, // no stream 8: ignored
    };
    declaration->AddAttributes( 3, attributes );
    // Attributes collect across calls: the second batch continues at index 3.
    EXPECT_EQ( declaration->GetAttributeCount(), 3 );
    EXPECT_EQ( declaration->GetStreamFirstAttribute( 0 ), -1 ); // until asked
    declaration->AddAttributes( 2, attributes + 3 );
    EXPECT_TRUE( declaration->Create() );
    EXPECT_EQ( declaration->GetStreamFirstAttribute( 0 ), 0 );
    EXPECT_EQ( declaration->GetStreamFirstAttribute( 1 ), 3 );
    EXPECT_EQ( declaration->GetStreamFirstAttribute( 2 ), -1 );
    // Three 32-bit floats take 12 bytes, four bytes of colour 4 and two 16-bit floats 4, so the
    // third attribute starts at 16 and the stride is 20.
    EXPECT_EQ( declaration->GetStreamStride( 0 ), 12 + 4 + 4 );
    EXPECT_EQ( declaration->GetAttribute( 2 ).offset, 16 );
    EXPECT_EQ( declaration->GetAttribute( 3 ).usageIndex, 1 ); // the second texture coordinate
    EXPECT_EQ( declaration->GetAttributeUsageCount( VertexDeclaration_c::kTexCoord ), 2 );
    // A usage that was not added gives kMaxAttributes, one past the last valid index, rather than
    // -1.
    EXPECT_EQ( declaration->GetAttributeIndex( VertexDeclaration_c::kNormal ),
               VertexDeclaration_c::kMaxAttributes );
    EXPECT_STREQ( VertexDeclaration_c::GetAttributeName( VertexDeclaration_c::kBoneWeight ), "inBoneWeight" );
    EXPECT_STREQ( VertexDeclaration_c::GetAttributeName( 9 ), "" );
}

TEST( GfxTimeQuery, ElapsedOnlyOnceBothTimesAreThere )
{
    struct Query_c : GfxTimeQuery_c
    {
        void Begin() override {}
        void End() override {}
        int GetTimes( u64& begin, u64& end, u64& frequency ) override
        {
            // Any result other than 0 means the times are not there yet, and the outputs stay
            // unwritten.
            if ( !m_ready )
                return 1;
            begin = 1000;
            end = 4000;
            frequency = 1000000; // ticks are microseconds
            return 0;
        }
        bool m_ready = false;
    };
    Query_c query;
    // A value neither outcome produces, so a write on failure would show.
    u64 elapsed = 7;
    EXPECT_NE( query.GetElapsed( elapsed ), 0 );
    EXPECT_EQ( elapsed, 7u );
    query.m_ready = true;
    EXPECT_EQ( query.GetElapsed( elapsed ), 0 );
    // 4000 - 1000 = 3000 ticks at 1000000 a second is 3 ms, which is 3000000 ns.
    EXPECT_EQ( elapsed, 3000000u );
}

TEST( GfxTimeQuery, NullDeviceQueriesAreReadyAtOnceAndSpanNothing )
{
    RecordingDevice_c device;
    const IntrusivePtr_c<GfxTimeQuery_c> query = device->CreateTimeQuery();
    ASSERT_TRUE( query );
    query->Begin();
    query->End();
    u64 elapsed = 7;
    EXPECT_EQ( query->GetElapsed( elapsed ), 0 );
    EXPECT_EQ( elapsed, 0u );
    // One GetElapsed makes exactly one GetTimes call.
    EXPECT_EQ( device.TakeLog(),
               ( Log_t{ "CreateTimeQuery", Line( "TimeQuery Begin", query ), Line( "TimeQuery End", query ),
                        Line( "TimeQuery GetTimes", query ) } ) );
}
