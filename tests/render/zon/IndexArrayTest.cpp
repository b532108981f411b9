/*
 * Checks that drawing through an index array binds its buffer and unbinds it afterwards. The
 * expected log holds no draw call, and an array without a buffer adds no lines at all.
 */
#include "render/zon/IndexArray.h"
#include "NullDeviceFixture.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"

#include <string>

using namespace zon;

namespace
{
class IndexArrayTest : public NullDeviceFixture
{
};
} // namespace

TEST_F( IndexArrayTest, DrawsBindTheIndexBufferAndUnbindItWithoutDrawing )
{
    const common::StrongHandle<IndexBufferRef> indices( new IndexBufferRef );
    indices->bufferData( 12, nullptr, USAGE_STATIC );
    // Built from the buffer's own id, so the log must name this very buffer.
    const std::string bound = "BindIndexBuffer " + std::to_string( indices->getBuffer()->GetId() );
    GlWrap wrap;
    const IndexArray array( indices );
    const IndexArray empty( nullptr );
    TakeLog();

    array.draw( wrap, 3, 6 );
    array.drawRange( wrap, 3, 0, 3, 6 );
    // These two calls leave no trace: the four expected lines come from the two draws above.
    empty.draw( wrap, 3, 6 );
    empty.drawRange( wrap, 3, 0, 3, 6 );
    EXPECT_EQ( TakeLog(), ( Log_t{ bound, "BindIndexBuffer 0", bound, "BindIndexBuffer 0" } ) );
}
