/*
 * Checks buffer references and the managers behind them: the device buffer that bufferData makes,
 * what is left after a failure, and what binding logs. The template number picks the kind of
 * buffer, and the usage code together with the presence of data picks the device usage. The tests
 * take the log after each step and compare it whole, so an extra device call fails them too.
 */
#include "NullDeviceFixture.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VramBufferRef.h"
#include "render/zon/VramManager.h"

using namespace zon;

namespace
{
class VramTest : public NullDeviceFixture
{
};

template <int N> common::StrongHandle<VramBufferRef<N>> MakeRef()
{
    return common::StrongHandle<VramBufferRef<N>>( new VramBufferRef<N> );
}
} // namespace

// Plain TEST, without the fixture: the managers can be had with no device set up.
TEST( VramManagerTest, ProcessWideManagersAreSharedAndDistinct )
{
    const common::StrongHandle<VramManager> first = DefaultVramManager::Get();
    // Other holders may already share this manager, so the count is compared with its value here
    // and not with a fixed number.
    const int count = first->strong_count();
    {
        const common::StrongHandle<VramManager> second = DefaultVramManager::Get();
        const common::StrongHandle<VramManager> third = DefaultVramManager::Get();
        EXPECT_EQ( second, first );
        EXPECT_EQ( first->strong_count(), count + 2 );
    }
    EXPECT_NE( SystemVramManager::Get(), first );
    EXPECT_NE( VramManager::Create( "x" ), first );
}

TEST_F( VramTest, UsageCodesSelectTheDeviceUsage )
{
    const char bytes[16] = {};
    struct Case_s
    {
        int code;
        const void* data;
        const char* create;
    };
    // The line gives kind, device usage and size. For USAGE_STATIC the data matters: without bytes
    // the device usage is 1, with bytes 0. Codes 2 and 9 both end up as 0.
    const Case_s cases[] = {
        { USAGE_STATIC, nullptr, "CreateBuffer 0 1 16" },
        { USAGE_STATIC, bytes, "CreateBuffer 0 0 16" },
        { USAGE_STREAM, bytes, "CreateBuffer 0 3 16" },
        { USAGE_READ_BACK, nullptr, "CreateBuffer 0 4 16" },
        { USAGE_DYNAMIC, nullptr, "CreateBuffer 0 2 16" },
        { 2, bytes, "CreateBuffer 0 0 16" },
        { 9, nullptr, "CreateBuffer 0 0 16" },
    };
    for ( const Case_s& c : cases )
    {
        // A new reference for each case, so no earlier buffer can affect the log.
        const auto ref = MakeRef<0>();
        ref->bufferData( 16, c.data, c.code );
        EXPECT_TRUE( ref->isAllocated() );
        EXPECT_EQ( ref->getSize(), 16 );
        EXPECT_EQ( TakeLog(), ( Log_t{ c.create, "CreateVertexBuffer 16" } ) ) << c.code;
    }
}

TEST_F( VramTest, EachKindMakesItsBufferType )
{
    // Each reference dies at the end of its line, and the exact log below shows that letting it go
    // makes no logged call. Kinds 0, 1 and 3 become vertex, index and pixel buffers.
    MakeRef<0>()->bufferData( 192, nullptr, USAGE_STREAM );
    MakeRef<1>()->bufferData( 8, nullptr, USAGE_STATIC );
    MakeRef<3>()->bufferData( 64, nullptr, USAGE_READ_BACK );
    EXPECT_EQ( TakeLog(), ( Log_t{ "CreateBuffer 0 3 192", "CreateVertexBuffer 192", "CreateBuffer 1 1 8",
                                   "CreateIndexBuffer 8", "CreateBuffer 3 4 64", "CreatePixelBuffer 64" } ) );
}

TEST_F( VramTest, FailedBufferDataLeavesTheReferenceNotAllocated )
{
    const auto ref = MakeRef<0>();
    EXPECT_FALSE( ref->isAllocated() );
    // A good allocation comes first, so the failure below has a buffer and a size to clear.
    ref->bufferData( 32, nullptr, USAGE_DYNAMIC );
    ASSERT_TRUE( ref->isAllocated() );

    ref->bufferData( -1, nullptr, USAGE_DYNAMIC ); // the device refuses a negative size
    EXPECT_FALSE( ref->isAllocated() );
    EXPECT_FALSE( ref->getBuffer() );
    EXPECT_EQ( ref->getSize(), 0 );
}

TEST_F( VramTest, WithoutADeviceBufferDataFails )
{
    // The device goes before the reference is made; bufferData then has to fail quietly and leave
    // nothing allocated.
    m_device.reset();
    const auto ref = MakeRef<1>();
    ref->bufferData( 32, nullptr, USAGE_STATIC );
    EXPECT_FALSE( ref->isAllocated() );
}

TEST_F( VramTest, BindStateBindsIndexAndPixelBuffersOnly )
{
    const auto vertices = MakeRef<0>();
    const auto indices = MakeRef<1>();
    const auto pixels = MakeRef<3>();
    vertices->bufferData( 16, nullptr, USAGE_STATIC );
    indices->bufferData( 16, nullptr, USAGE_STATIC );
    pixels->bufferData( 16, nullptr, USAGE_READ_BACK );
    // The ids are read before the log is taken, to build the lines expected below.
    const std::string indexId = std::to_string( indices->getBuffer()->GetId() );
    const std::string pixelId = std::to_string( pixels->getBuffer()->GetId() );
    TakeLog();

    GlWrap wrap;
    wrap.bindBuffer( vertices );
    wrap.bindBuffer( indices );
    wrap.bindBuffer( pixels );
    wrap.unbindBuffer( pixels );
    wrap.unbindBuffer( indices );
    wrap.unbindBuffer( vertices );
    // The vertex buffer leaves no line on bind or unbind. Unbinding the other two binds id 0, in
    // the order of the calls.
    EXPECT_EQ( TakeLog(), ( Log_t{ "BindIndexBuffer " + indexId, "BindPixelBuffer " + pixelId,
                                   "BindPixelBuffer 0", "BindIndexBuffer 0" } ) );
}
