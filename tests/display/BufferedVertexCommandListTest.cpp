// Decoding of command words into runs, and the list's render on the recording null device.

#include "display/BufferedVertexCommandList.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/VertexArrayDeviceFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using lumo2d::BufferedVertexCommandList;
using Run_t = BufferedVertexCommandList::Run;
using Runs_t = std::vector<Run_t>;

namespace lumo2d
{
// Found by argument lookup from the comparison and printing of run vectors.
bool operator==( const Run_t& a, const Run_t& b )
{
    return a.primitive == b.primitive && a.first == b.first && a.count == b.count;
}
// GoogleTest calls this to show runs in failure messages; without it they would appear as raw
// bytes.
void PrintTo( const Run_t& run, std::ostream* out )
{
    *out << "{" << run.primitive << ", " << run.first << ", " << run.count << "}";
}
} // namespace lumo2d

namespace
{

// Takes raw words, so a case can hold sequences such as a negative count in the middle of the
// list.
BufferedVertexCommandList ListOf( const std::vector<int32_t>& words )
{
    BufferedVertexCommandList list;
    for ( int32_t word : words )
        list.m_commands.push_back( { word } );
    return list;
}

TEST( BufferedVertexCommandListTest, WordsComposeAndDecode )
{
    EXPECT_EQ( BufferedVertexCommandList::compose( 3, 0 ), 3 * 4096 );
    EXPECT_EQ( BufferedVertexCommandList::compose( 2, 2 ), 2 * 4096 + 2 * 16 );
    // The sign has to survive beside the code. compose( -1, 1 ) is -4096 + 16 = -4080, and a plain
    // division by 4096 would round that to 0 instead of -1.
    EXPECT_EQ( BufferedVertexCommandList::countOf( BufferedVertexCommandList::compose( -1, 1 ) ), -1 );
    EXPECT_EQ( BufferedVertexCommandList::codeOf( BufferedVertexCommandList::compose( -1, 1 ) ), 1 );
    // 255 * 16 = 4080 still fits below 4096, so the largest code doesn't spill into the count.
    EXPECT_EQ( BufferedVertexCommandList::codeOf( BufferedVertexCommandList::compose( 5, 255 ) ), 255 );
}

TEST( BufferedVertexCommandListTest, WordsDecodeIntoRunsOverTheArray )
{
    const auto word = BufferedVertexCommandList::compose;
    struct Case
    {
        const char* what;
        std::vector<int32_t> words;
        int vertices;
        Runs_t runs;
    };
    // Words store no start: each begins where the vertices taken by the earlier ones end. In the
    // clamping case 3 vertices are taken from 5, the request for 9 gets the 2 left, and the last
    // word finds none. A code above 3 yields no run but still moves the start, so counts 2 and 2
    // put the next run at 4.
    const Case cases[] = {
        { "triangles then lines", { 3 * 4096, 2 * 4096 + 2 * 16 }, 5, { { 3, 0, 3 }, { 1, 3, 2 } } },
        { "each code's primitive",
          { word( 1, 0 ), word( 1, 1 ), word( 1, 2 ), word( 1, 3 ) },
          4,
          { { 3, 0, 1 }, { 6, 1, 1 }, { 1, 2, 1 }, { 0, 3, 1 } } },
        { "count 0 draws nothing and keeps the start", { word( 0, 0 ), word( 2, 2 ) }, 2, { { 1, 0, 2 } } },
        { "negative count runs to the end",
          { word( 2, 0 ), word( -1, 2 ) },
          7,
          { { 3, 0, 2 }, { 1, 2, 5 } } },
        { "negative count ends the list", { word( -1, 3 ), word( 2, 0 ) }, 4, { { 0, 0, 4 } } },
        { "negative count at the end draws nothing", { word( 4, 0 ), word( -1, 2 ) }, 4, { { 3, 0, 4 } } },
        { "count clamped to the vertices left",
          { word( 3, 0 ), word( 9, 2 ), word( 1, 0 ) },
          5,
          { { 3, 0, 3 }, { 1, 3, 2 } } },
        { "codes above 3 draw nothing but take their vertices",
          { word( 2, 4 ), word( 2, 255 ), word( 1, 3 ) },
          5,
          { { 0, 4, 1 } } },
        { "an empty array draws nothing", { word( 3, 0 ), word( -1, 0 ) }, 0, {} },
        { "no words", {}, 9, {} },
    };
    for ( const Case& c : cases )
        EXPECT_EQ( ListOf( c.words ).runs( c.vertices ), c.runs ) << c.what;
}

TEST( BufferedVertexCommandListTest, ManyLongWordsDoNotOverflowTheStart )
{
    BufferedVertexCommandList list;
    // 5000 words of 524287 add up to 2621435000, past the 2147483647 an int can hold. Summing the
    // raw counts would overflow; clamped to the array, the first word takes all 10 vertices and
    // the rest, including the final line word, give no run.
    list.m_commands.assign( 5000, { BufferedVertexCommandList::compose( ( 1 << 19 ) - 1, 0 ) } );
    list.m_commands.push_back( { BufferedVertexCommandList::compose( 1, 2 ) } );
    EXPECT_EQ( list.runs( 10 ), ( Runs_t{ { 3, 0, 10 } } ) );
}

class BufferedVertexCommandListRenderTest : public VertexArrayDeviceFixture
{
};

TEST_F( BufferedVertexCommandListRenderTest, RenderBindsTheArrayButDrawsNothing )
{
    common::StrongHandle<lumo2d::NBufferedVertexArray> array( new lumo2d::NBufferedVertexArray_POSITION_4F(
        0, 6, zon::DefaultVramManager::Get(), zon::USAGE_STATIC ) );
    for ( int index = 0; index < 6; ++index )
        array->pushBack( math::v4{ float( index ), 0.0f, 0.0f, 1.0f } );
    array->end();
    // Taken after the array is filled and ended, so that the counts below concern the render call.
    TakeLog();

    // These words decode to a triangle run and a line run that cover all 6 vertices, so the
    // missing draw calls don't come from an empty list.
    ListOf( { 3 * 4096, 3 * 4096 + 2 * 16 } ).render( array );
    EXPECT_EQ( CountCalls( "BindVertexArray" ), 1 );
    EXPECT_EQ( CountCalls( "Draw" ), 0 );

    // A null array has to be accepted; the check is simply that the call returns.
    ListOf( { 3 * 4096 } ).render( nullptr );
}

} // namespace
