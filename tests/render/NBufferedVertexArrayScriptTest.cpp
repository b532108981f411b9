// The script type NBufferedVertexArray on the recording null device.

#include "VertexArrayDeviceFixture.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/VramManagerBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmVector4.h"

#include <cstring>
#include <string>
#include <vector>

using lumo2d::NBufferedVertexArray;

namespace
{

using Floats_t = std::vector<float>;

// Runs short scripts that create and use vertex arrays, then checks the result from three sides:
// the script's error log, the native object behind a script global, and the calls the null device
// recorded. SetUp starts the device, registers the bindings and creates the global vram that the
// scripts pass to the constructor. Array and TableVector fetch values from script globals for
// comparison in C++. Calls returns the matching device calls made since it was last asked, so
// repeated checks in one test do not see each other's entries.
class NBufferedVertexArrayScriptTest : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        lumo2d::RegisterNBufferedVertexArray( m_machine );
        // Must follow the registrations above, since the script calls a function that they add to
        // Z.
        RunScript( "global vram = Z.NewVramManager();" );
    }

    // The pointer is borrowed from the strong wrapper in the global and is null if the global
    // holds another type. Use it only while the script still holds the array.
    NBufferedVertexArray* Array( const char* global )
    {
        return static_cast<NBufferedVertexArray*>(
            Global( global ).GetUserSafe( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
    }
    // The vector4 under key in the table the global holds; empty when absent.
    Floats_t TableVector( const char* global, const char* key )
    {
        gmTableObject* table = Global( global ).GetTableObjectSafe();
        // A global that is no table, a missing key and a value that is no vector4 all end as a
        // null pointer below, and so as an empty result.
        const gmVariable value = table != nullptr ? table->Get( &m_machine, key ) : gmVariable();
        const auto* vector = static_cast<const gmVector4*>( value.GetUserSafe( GM_VECTOR4 ) );
        return vector != nullptr ? Floats_t{ vector->x, vector->y, vector->z, vector->w } : Floats_t{};
    }
};

TEST_F( NBufferedVertexArrayScriptTest, ConstructorMakesAStaticArrayOfTheFormat )
{
    EXPECT_EQ(
        RunScript(
            "global a = Z.NewNBufferedVertexArray( 3, \"POSITION_4F_COLOR_4H_TEXCOORD0_4F\", 5, vram );"
            "global size = a.Size(); global box = a.GetBoundingBox();" ),
        "" );
    const NBufferedVertexArray* array = Array( "a" );
    ASSERT_NE( array, nullptr );
    EXPECT_EQ( array->getPreset(), zon::VertexArraySpec::POSITION_4F_COLOR_4H_TEXCOORD0_4F );
    EXPECT_EQ( array->getCapacity(), 5 );
    EXPECT_EQ( array->getUsage(), zon::USAGE_STATIC );
    EXPECT_EQ( array->getVramManager().get(),
               Global( "vram" ).GetUserSafe( StrongWrapper<zon::VramManager>::s_type_id ) );
    // A vertex takes 16 bytes of position, 8 of half-float colour and 16 of texture coordinates,
    // so 5 vertices need 5 * 40 = 200 bytes. The buffer is created at full capacity by the
    // constructor, before anything is pushed.
    EXPECT_EQ( Calls( "CreateBuffer" ), Log_t{ "CreateBuffer 0 1 200" } );
    EXPECT_EQ( GlobalInt( "size" ), 0 );
    const auto* box = static_cast<const gmVector4*>( Global( "box" ).GetUserSafe( GM_VECTOR4 ) );
    ASSERT_NE( box, nullptr );
    EXPECT_EQ( ( Floats_t{ box->x, box->y, box->z, box->w } ), ( Floats_t{ 1e9f, 1e9f, -2e9f, -1e9f } ) );
}

TEST_F( NBufferedVertexArrayScriptTest, ConstructorRefusesBadArguments )
{
    struct Case
    {
        const char* arguments;
        const char* error; // the end of the message
    };
    // Parameters are counted from 0 in the messages. The largest capacity keeps the byte size
    // within a signed 32-bit int: 2147483647 / 16 gives 134217727 for POSITION_4F, and 2147483647
    // / 32 gives 67108863 with a float colour, so 67108864 is one too many.
    const Case cases[] = {
        { "0, \"POSITION_4F\", 4, 7", "Expecting param 3 (_Vram) as zon::VramManager\n" },
        { "0, \"POSITION_4F\", 4", "Expecting param 3 (_Vram) as zon::VramManager\n" },
        { "0, \"POSITION_4F_TEXCOORD0_4F\", 4, vram",
          "Z.NewNBufferedVertexArray: Invalid format:POSITION_4F_TEXCOORD0_4F\n" },
        { "0, 2, 4, vram", "expecting param 1 (_Format) as string\n" },
        { "0, \"POSITION_4F\", 4.0, vram", "expecting param 2 (_Capacity) as int\n" },
        { "0, \"POSITION_4F\", -1, vram", "expecting param 2 (_Capacity) as int from 1 to 134217727\n" },
        { "0, \"POSITION_4F\", 0, vram", "expecting param 2 (_Capacity) as int from 1 to 134217727\n" },
        { "0, \"POSITION_4F_COLOR_4F\", 67108864, vram", "as int from 1 to 67108863\n" },
    };
    for ( const Case& test : cases )
    {
        const std::string log =
            RunScript( std::string( "global a = Z.NewNBufferedVertexArray( " ) + test.arguments + " );" );
        // Only the end is compared, because the log may put other text before the message.
        EXPECT_TRUE( log.ends_with( test.error ) ) << test.arguments << ": " << log;
    }
    // Every refusal must come before any buffer is allocated.
    EXPECT_EQ( Calls( "CreateBuffer" ), Log_t{} );
}

TEST_F( NBufferedVertexArrayScriptTest, PushBackStoresTheLayoutsRecordAndAtReadsItBack )
{
    // Three layouts are covered: position alone, half-float colour, and float colour with texture
    // coordinates. The single empty log also shows that reading outside the array with At( 1 ) and
    // At( -1 ) raises no error.
    EXPECT_EQ(
        RunScript(
            "global p = Z.NewNBufferedVertexArray( 0, \"POSITION_4F\", 2, vram );"
            "p.PushBack( vector3( 1, 2, 3 ) ); global p0 = p.At( 0 );"
            "global h = Z.NewNBufferedVertexArray( 0, \"POSITION_4F_COLOR_4H\", 2, vram );"
            "h.PushBack( vector4( 5, 6, 7, 8 ), vector4( 1, 0.5, 0, 1 ) ); global h0 = h.At( 0 );"
            "global t = Z.NewNBufferedVertexArray( 0, \"POSITION_4F_COLOR_4F_TEXCOORD0_4F\", 2, vram );"
            "t.PushBack( vector3( 1, 1, 1 ), vector4( 0.1, 0.2, 0.3, 0.4 ), vector4( 9, 8, 7, 6 ) );"
            "global t0 = t.At( 0 ); global past = t.At( 1 ); global before = t.At( -1 );" ),
        "" );
    // A vector3 position is stored with w = 0, not 1.
    EXPECT_EQ( TableVector( "p0", "pos" ), ( Floats_t{ 1, 2, 3, 0 } ) );
    EXPECT_EQ( TableVector( "p0", "col" ), Floats_t{} );

    lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4H stored{};
    // Copies the raw record out, so the stored bits are checked separately from the conversion
    // back that At does.
    std::memcpy( &stored, Array( "h" )->data(), sizeof( stored ) );
    // Half floats keep the exponent, biased by 15, above 10 mantissa bits: 1.0 is 15 << 10 =
    // 0x3c00 and 0.5 is 14 << 10 = 0x3800. Both convert without rounding, so the exact comparison
    // of h0 below holds.
    EXPECT_EQ( ( std::vector<int>{ stored.col.x, stored.col.y, stored.col.z, stored.col.w } ),
               ( std::vector<int>{ 0x3c00, 0x3800, 0, 0x3c00 } ) );
    EXPECT_EQ( TableVector( "h0", "pos" ), ( Floats_t{ 5, 6, 7, 8 } ) );
    EXPECT_EQ( TableVector( "h0", "col" ), ( Floats_t{ 1, 0.5f, 0, 1 } ) );
    EXPECT_EQ( TableVector( "h0", "tex" ), Floats_t{} );

    EXPECT_EQ( TableVector( "t0", "col" ), ( Floats_t{ 0.1f, 0.2f, 0.3f, 0.4f } ) );
    EXPECT_EQ( TableVector( "t0", "tex" ), ( Floats_t{ 9, 8, 7, 6 } ) );
    // Index 1 is within the capacity of 2 but past the one stored vertex, so the size is the limit
    // and not the capacity.
    EXPECT_TRUE( Global( "past" ).IsNull() );
    EXPECT_TRUE( Global( "before" ).IsNull() );
}

TEST_F( NBufferedVertexArrayScriptTest, BadRecordsAndAFullArrayAppendNothing )
{
    // With a capacity of 1, a single good push fills the array.
    RunScript( "global a = Z.NewNBufferedVertexArray( 0, \"POSITION_4F_COLOR_4F_TEXCOORD0_4F\", 1, vram );" );
    struct Case
    {
        const char* call;
        const char* error;
    };
    // An argument left out is reported like one of the wrong type, as the calls with too few
    // arguments show.
    const Case cases[] = {
        { "a.PushBack( 1, vector4( 1, 1, 1, 1 ), vector4( 1, 1, 1, 1 ) );",
          "NBufferedVertexArray.PushBack: expecting param 0 (_Pos) as vector3 or vector4\n" },
        { "a.PushBack( vector3( 1, 1, 1 ) );",
          "NBufferedVertexArray.PushBack: expecting param 1 (_Col) as vector4\n" },
        { "a.PushBack( vector3( 1, 1, 1 ), vector4( 1, 1, 1, 1 ), vector3( 1, 1, 1 ) );",
          "NBufferedVertexArray.PushBack: expecting param 2 (_Tex) as vector4\n" },
        { "a.At( 0.0 );", "NBufferedVertexArray.At: expecting param 0 (_Index) as int\n" },
        { "a.RenderTriangles( \"0\", 3 );",
          "NBufferedVertexArray.RenderTriangles: expecting param 0 (_First) as int\n" },
        { "a.RenderTriangles( 0 );",
          "NBufferedVertexArray.RenderTriangles: expecting param 1 (_Count) as int\n" },
    };
    for ( const Case& test : cases )
        EXPECT_EQ( RunScript( test.call ), test.error ) << test.call;
    // All the bad calls ran on this one array, so a size of 0 shows that none of them left a
    // partial record.
    EXPECT_EQ( Array( "a" )->size(), 0 );

    const char* push = "a.PushBack( vector3( 1, 1, 1 ), vector4( 1, 1, 1, 1 ), vector4( 1, 1, 1, 1 ) );";
    EXPECT_EQ( RunScript( push ), "" );
    EXPECT_EQ( RunScript( push ), "NBufferedVertexArray.PushBack: the array is full (1 vertices)\n" );
    EXPECT_EQ( Array( "a" )->size(), 1 );

    // Layouts that scripts cannot make are not read or filled either.
    const common::StrongHandle<NBufferedVertexArray> textured(
        new lumo2d::NBufferedVertexArray_POSITION_4F_TEXCOORD0_4F( 0, 4, nullptr, zon::USAGE_STATIC ) );
    // The script gets its own strong reference beside the local handle, so textured can still be
    // queried after the scripts have run.
    SetGlobal( "textured", gmVar_strongwrapper( &m_machine, textured ) );
    EXPECT_EQ( RunScript( "textured.PushBack( vector3( 1, 1, 1 ) );" ),
               "NBufferedVertexArray.PushBack: Invalid fromat:25\n\n" );
    EXPECT_EQ( RunScript( "textured.At( 0 );" ), "NBufferedVertexArray.At: Invalid fromat:25\n\n" );
    EXPECT_EQ( textured->size(), 0 );

    // Takes the method off the array and calls it with a table as its this, which must be reported
    // instead of being read as an array.
    const std::string log = RunScript( "local f = a.Size; local t = table(); t:f();" );
    EXPECT_TRUE( log.ends_with( ": Expecting param (pointer) as lumo2d::NBufferedVertexArray\n" ) ) << log;
}

TEST_F( NBufferedVertexArrayScriptTest, FillUploadAndDrawWithEachPrimitive )
{
    EXPECT_EQ( RunScript( "global a = Z.NewNBufferedVertexArray( 0, \"POSITION_4F\", 16, vram );"
                          "a.Begin(); local i = 0; while( i < 9 ) { a.PushBack( vector3( i, 0, 0 ) ); i = i "
                          "+ 1; } a.End();" ),
               "" );
    // End uploads only the filled part: 9 vertices of 16 bytes are 144 bytes, while the full
    // capacity of 16 would be 256.
    EXPECT_EQ( Calls( "BufferData" ),
               Log_t{ "BufferData " + std::to_string( Array( "a" )->getBuffer()->getBuffer()->GetId() ) +
                      " 0 144" } );

    struct Case
    {
        const char* method;
        int primitive;
    };
    const Case cases[] = {
        { "RenderPoints", kel::kPoints },           { "RenderLines", kel::kLines },
        { "RenderLineLoop", kel::kLines },          { "RenderLineStrip", kel::kLineStrip },
        { "RenderTriangles", kel::kTriangles },     { "RenderTriangleStrip", kel::kTriangleStrip },
        { "RenderTriangleFan", kel::kTriangleFan }, { "RenderQuads", kel::kQuads },
        { "RenderQuadStrip", kel::kPoints },        { "RenderPolygon", kel::kTriangleStrip },
    };
    for ( const Case& test : cases )
    {
        // A count of -1 means all vertices from the first one on: 9 filled minus 2 skipped leaves
        // 7.
        EXPECT_EQ( RunScript( std::string( "a." ) + test.method + "( 2, -1 );" ), "" );
        EXPECT_EQ( Calls( "Draw " ), Log_t{ "Draw " + std::to_string( test.primitive ) + " 2 7" } )
            << test.method;
    }

    // Past the filled vertices nothing more is drawn; Clear and Begin empty the array.
    EXPECT_EQ(
        RunScript(
            "a.RenderTriangles( 6, 30 ); a.RenderTriangles( 9, 3 ); a.Clear(); global cleared = a.Size();"
            "a.RenderTriangles( 0, -1 ); a.BeginRead(); a.EndRead();" ),
        "" );
    // Only one of the three calls draws. From vertex 6 the 30 requested are cut to the 3 that
    // remain, starting at 9 leaves none, and after Clear a count of -1 covers an empty array.
    EXPECT_EQ( Calls( "Draw " ), Log_t{ "Draw 3 6 3" } );
    EXPECT_EQ( GlobalInt( "cleared" ), 0 );
}

} // namespace
