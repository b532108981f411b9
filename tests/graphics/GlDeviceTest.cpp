// The OpenGL device's judgements of the driver, its state pools and its support word, and its
// failure to start without a display; none needs a driver.

#include "graphics/gl/GlDevice.h"
#include "graphics/TestWindow.h"
#include "graphics/gl/GlDriverChecks.h"
#include "graphics/gl/GlStatePool.h"
#include "graphics/gl/GlTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kel;

TEST( GlDriverChecksTest, ShadingLanguageVersions )
{
    struct Case_s
    {
        const char* text;
        int version;
    };
    const Case_s kCases[] = {
        { "1.10", 110 }, // below the minimum: the device refuses it
        { "1.20", 120 },
        { "1.30", 130 },
        { "4", 400 }, // no dot: minor 0
        { "4.50 Mesa", 450 },
        { nullptr, 0 }, // the driver gave no string
        { "", 0 },
        { "4.x", 400 },                  // no digit after the dot
        { "3.3.1", 330 },                // only the first dot counts
        { "99999999999999.9", 9999990 }, // a runaway major stops growing
    };
    for ( const Case_s& c : kCases )
        EXPECT_EQ( ParseShadingLanguageVersion( c.text ), c.version ) << ( c.text ? c.text : "null" );
    EXPECT_LT( ParseShadingLanguageVersion( "1.10" ), kMinShadingLanguageVersion );
    EXPECT_GE( ParseShadingLanguageVersion( "1.20" ), kMinShadingLanguageVersion );
}

TEST( GlDriverChecksTest, UniformBuffersNeedVersionAndAllBindings )
{
    struct Case_s
    {
        int version;
        UniformBufferLimits_s limits;
        bool use;
    };
    const Case_s kCases[] = {
        { 120, { true, 90, true }, false },  // the shading language is too old
        { 130, { true, 31, true }, false },  // one binding point short
        { 130, { true, 0, false }, false },  // the driver cannot tell
        { 130, { true, 32, false }, false }, // the last binding point raised an error
        { 130, { false, 90, true }, false }, // no extension
        { 130, { true, 32, true }, true },   { 450, { true, 90, true }, true },
    };
    for ( const Case_s& c : kCases )
        EXPECT_EQ( UseUniformBuffers( c.version, c.limits ), c.use )
            << c.version << " " << c.limits.extension << " " << c.limits.maxBindings << " "
            << c.limits.bindsLastSlot;
}

namespace
{
// A class taking its objects from a state pool of its own.
struct Pooled_s
{
    static void* operator new( size_t size ) noexcept { return GlStatePool_c<Pooled_s>::Allocate( size ); }
    static void operator delete( void* slot ) { GlStatePool_c<Pooled_s>::Free( slot ); }

    explicit Pooled_s( int v ) : value( v ) { ++ms_constructed; }

    static inline int ms_constructed = 0;
    double value;
};
} // namespace

TEST( GlStatePoolTest, HoldsAtMost256AndReportsFullOnce )
{
    const StaticPool_c<Pooled_s>& pool = GlStatePool_c<Pooled_s>::GetPool();
    std::vector<Pooled_s*> live;
    for ( int i = 0; i < 256; ++i )
    {
        live.push_back( new Pooled_s( i ) );
        ASSERT_NE( live.back(), nullptr ) << i;
    }
    EXPECT_EQ( pool.FreeCount(), 0 );

    ::testing::internal::CaptureStderr();
    const int constructed = Pooled_s::ms_constructed;
    EXPECT_EQ( new Pooled_s( 256 ), nullptr );
    EXPECT_EQ( new Pooled_s( 257 ), nullptr );
    EXPECT_EQ( Pooled_s::ms_constructed, constructed ) << "a full pool constructs nothing";
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE( report.find( "256 graphics states" ), std::string::npos ) << report;
    EXPECT_EQ( report.find( '\n' ), report.size() - 1 ) << "one line: " << report;

    Pooled_s* freed = live[100];
    delete freed;
    live[100] = new Pooled_s( 100 );
    EXPECT_EQ( live[100], freed ) << "the freed slot is taken again";
    for ( int i = 0; i < 256; ++i )
        EXPECT_EQ( live[i]->value, double( i ) );
    for ( Pooled_s* object : live )
        delete object;
    EXPECT_EQ( pool.FreeCount(), 256 );
    EXPECT_EQ( pool.HighWater(), 256 );

    ::testing::internal::CaptureStderr();
    std::vector<Pooled_s*> again;
    for ( int i = 0; i < 257; ++i )
        again.push_back( new Pooled_s( i ) );
    EXPECT_EQ( again.back(), nullptr );
    EXPECT_EQ( ::testing::internal::GetCapturedStderr(), "" ) << "the pool reports only its first time full";
    for ( Pooled_s* object : again )
        delete object;
}

TEST( GlTypesTest, SupportWordFromListedFormats )
{
    const u32 saved = GlTypes_c::GetCompressedTextureSupport();
    // What Mesa lists: DXT1, DXT3, DXT5 (no DXT1 with alpha) and formats the word does not know.
    const GlSurfaceFormat_e kListed[] = { 0x83F0, 0x83F2, 0x83F3, 0x8C4C, 0x8E8C };
    const u32 support = GlTypes_c::MakeCompressedTextureSupport( kListed, 5 );
    EXPECT_EQ( support,
               ( 1u << 0 ) | ( 1u << 2 ) | ( 1u << 3 ) | ( 1u << 22 ) | ( 1u << 23 ) | ( 1u << 24 ) );
    EXPECT_EQ( GlTypes_c::MakeCompressedTextureSupport( nullptr, 0 ), 0x01C00000u );
    const GlSurfaceFormat_e kEdges[] = { 0x86B1, 0x8B90, 0x8B99, 0x8D61, 0x8D64, 0x8D62, 0x8B9A };
    EXPECT_EQ( GlTypes_c::MakeCompressedTextureSupport( kEdges, 7 ),
               0x01C00000u | ( 1u << 5 ) | ( 1u << 6 ) | ( 1u << 15 ) | ( 1u << 16 ) | ( 1u << 17 ) );

    GlTypes_c::SetCompressedTextureSupport( support );
    struct Case_s
    {
        GlSurfaceFormat_e format;
        bool supported;
    };
    const Case_s kCases[] = {
        { 0x1906, true },                     // alpha
        { 0x190A, true },                     // luminance-alpha
        { 0x1905, false },                    // just below the plain formats
        { 0x190B, false }, { 0x80E0, true },  // BGR
        { 0x80E1, true },                     // BGRA
        { 0x83F0, true },  { 0x83F1, false }, // not listed
        { 0x83F3, true },  { 0x8D64, false }, { 0, false },
    };
    for ( const Case_s& c : kCases )
        EXPECT_EQ( GlTypes_c::CheckSupportedFormat( c.format ), c.supported ) << std::hex << c.format;
    EXPECT_TRUE( GlTypes_c::SupportsMaxLevel() );

    GlTypes_c::SetCompressedTextureSupport( 0 );
    EXPECT_FALSE( GlTypes_c::CheckSupportedFormat( 0x80E1 ) );
    EXPECT_FALSE( GlTypes_c::SupportsMaxLevel() );
    EXPECT_TRUE( GlTypes_c::CheckSupportedFormat( 0x1908 ) );
    GlTypes_c::SetCompressedTextureSupport( saved );
}

namespace
{
// A display whose context can never be made.
class FailingDisplay_c : public GfxDisplay_c
{
public:
    explicit FailingDisplay_c( bool& deleted ) : m_deleted( deleted ) {}
    ~FailingDisplay_c() override { m_deleted = true; }
    bool Create( const GfxDisplayDesc_c& ) override { return false; }
    void Shutdown() override {}
    void SwapBuffers() override {}
    void SetSwapInterval( int ) override {}

private:
    bool& m_deleted;
};

// A window offering that display, or none.
class DisplaylessWindow_c : public TestWindow_c
{
public:
    explicit DisplaylessWindow_c( bool offerDisplay ) : m_offerDisplay( offerDisplay ) {}
    GfxDisplay_c* AttachOpenGl() override
    {
        return m_offerDisplay ? new FailingDisplay_c( m_displayDeleted ) : nullptr;
    }

    bool m_displayDeleted = false;

private:
    bool m_offerDisplay;
};
} // namespace

TEST( GlDeviceTest, CreateFailsWithoutADisplay )
{
    for ( bool offerDisplay : { false, true } )
    {
        DisplaylessWindow_c window( offerDisplay );
        EXPECT_EQ( GlDevice_c::Create(), nullptr ) << offerDisplay;
        EXPECT_EQ( GfxDevice_c::Get(), nullptr ) << "the failed device is gone";
        EXPECT_EQ( window.m_displayDeleted, offerDisplay ) << "the display that failed is deleted";
    }
}
