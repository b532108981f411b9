/*
 * Checks how shader constants are laid out, written and shared, against null devices, shaders and
 * buffers. Layout offsets count 4-byte words while sizes, write lengths and reservations count
 * bytes, so the expected numbers move between the two. The tests go from a layout alone, to a
 * constant buffer that writes through a layout between Reserve and Commit, to shader programs
 * whose template buffers come from their shaders' layouts or from constants added by hand.
 */
#include "core/common/StrId.h"
#include "graphics/ConstantBuffer.h"
#include "graphics/NullBuffer.h"
#include "graphics/ShaderProgram.h"
#include "graphics/null/NullDevice.h"
#include "graphics/null/NullShader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kel;

namespace
{
// The name comes first here but last in ConstantInfo_c, which holds it as an id. The offset is in
// words.
ConstantInfo_c Constant( const char* name, int offset, int type, int count = 1 )
{
    return ConstantInfo_c{ offset, type, count, MakeStrId( name ) };
}

// A layout created from infos in the given order.
ConstantLayout_c MakeLayout( std::vector<ConstantInfo_c> infos, int blockIndex = -1, int size = 0 )
{
    ConstantLayout_c layout;
    // Size 0 lets the layout work out its size from the constants; the test with 48 shows that
    // another value is taken as given.
    layout.Create( blockIndex, infos.data(), int( infos.size() ), true, size );
    return layout;
}

} // namespace

TEST( ConstantLayout, SortsSizesAndFinds )
{
    // The infos are out of order on purpose, so index 0 must be the colour. The matrix takes 16
    // words from word 4 and ends at 20, which makes 80 bytes.
    const ConstantLayout_c layout = MakeLayout(
        { Constant( "matrix", 4, kConstantFloat4x4 ), Constant( "colour", 0, kConstantFloat4 ) } );
    EXPECT_EQ( layout.GetConstants()[0].offset, 0 ); // sorted by offset
    EXPECT_EQ( layout.GetNextOffset(), 20 );
    EXPECT_EQ( layout.GetSize(), 80 );
    EXPECT_EQ( layout.GetIndex( MakeStrId( "matrix" ) ), 1 );
    EXPECT_EQ( layout.GetIndex( MakeStrId( "absent" ) ), -1 );
    // GetParamAt takes a byte offset and rounds it down to a word. Byte 4 is word 1, where no
    // constant starts, so the matrix at word 4 is next; byte 20 is word 5, after the last start,
    // hence null.
    EXPECT_EQ( layout.GetParamAt( 0 )->offset, 0 );
    EXPECT_EQ( layout.GetParamAt( 4 )->offset, 4 );  // the next constant at or after word 1
    EXPECT_EQ( layout.GetParamAt( 19 )->offset, 4 ); // byte 19 lies in word 4
    EXPECT_EQ( layout.GetParamAt( 20 ), nullptr );
    EXPECT_EQ( MakeLayout( {} ).GetNextOffset(), 0 );
    EXPECT_EQ( MakeLayout( {}, 0, 48 ).GetSize(), 48 ); // a given size wins
    // Arrays and the wide types: 3 x 12 words from word 2.
    EXPECT_EQ( MakeLayout( { Constant( "a", 2, 5, 3 ) } ).GetNextOffset(), 36 );
}

TEST( ConstantBuffer, SetWritesInsideTheConstantAndTheReservedBytes )
{
    // The first constant sits at word 8, so offsets count from there.
    const ConstantLayout_c layout =
        MakeLayout( { Constant( "first", 8, kConstantFloat4 ), Constant( "second", 12, kConstantFloat ),
                      Constant( "last", 16, 4 ) } );
    // The constants span words 8 to 20, and 12 words make 48 bytes. The second constant therefore
    // starts at byte ( 12 - 8 ) * 4 = 16 and the last at byte 32.
    ASSERT_EQ( layout.GetSize(), 48 );
    // The buffer is 16 bytes larger than the layout, so a write past the layout's end would show.
    const IntrusivePtr_c<GfxBuffer_c> buffer(
        new NullBuffer_c( GfxBufferDesc_c( kBufferConstant, 3, 64, nullptr ) ) );
    const u8* bytes = static_cast<NullBuffer_c&>( *buffer ).GetData();
    ConstantBuffer_c block( buffer, &layout );

    const std::vector<u8> source( 64, 0xAB );
    block.Set( 1, source.data(), 4 ); // idle: nothing
    EXPECT_EQ( bytes[16], 0 );
    ASSERT_NE( block.Reserve( -1, false ), nullptr ); // the layout's 48 bytes
    EXPECT_TRUE( block.IsReserved() );

    struct Case_s
    {
        int index;
        int length;
        int firstByte; // of the write
        int bytes;     // written
    };
    // Even a single float owns four words, so 64 bytes sent to index 1 become 16. An index out of
    // range or a negative length writes nothing.
    static const Case_s kCases[] = {
        { 1, 4, 16, 4 },   { 1, 64, 16, 16 }, // a longer length is clamped to the constant
        { 2, 64, 32, 16 },                    // and to the reserved bytes
        { 0, 8, 0, 8 },    { 3, 4, 0, 0 },    // no such constant
        { -1, 4, 0, 0 },   { 0, -4, 0, 0 },
    };
    for ( const Case_s& c : kCases )
    {
        // The expected image is the current buffer with just the case's range filled. Comparing
        // the full 64 bytes also catches a stray write outside that range.
        std::vector<u8> before( bytes, bytes + 64 );
        std::fill( before.begin() + c.firstByte, before.begin() + c.firstByte + c.bytes, u8( 0xAB ) );
        block.Set( c.index, source.data(), c.length );
        EXPECT_EQ( std::vector<u8>( bytes, bytes + 64 ), before ) << c.index << " " << c.length;
        // Without this reset the next case could pass on bytes that this one left behind.
        std::fill( const_cast<u8*>( bytes ), const_cast<u8*>( bytes ) + 64, u8( 0 ) );
    }

    // A reservation shorter than the layout bounds the writes too.
    block.Commit();
    EXPECT_FALSE( block.IsReserved() );
    ASSERT_NE( block.Reserve( 20, false ), nullptr );
    // The constant covers bytes 16 to 32 but the reservation ends at 20, so only 4 of the 16 bytes
    // arrive.
    block.Set( 1, source.data(), 16 );
    EXPECT_EQ( bytes[19], 0xAB );
    EXPECT_EQ( bytes[20], 0 );
    block.Set( 2, source.data(), 16 ); // starts past the reservation
    EXPECT_EQ( bytes[32], 0 );
    block.Commit();
    block.Commit(); // idle: nothing
    EXPECT_EQ( ConstantBuffer_c().Reserve( -1, false ), nullptr );
    EXPECT_EQ( ConstantBuffer_c().GetIndex( MakeStrId( "first" ) ), -1 );
}

TEST( ShaderProgram, OneProgramPerLivePairOfShaders )
{
    const std::unique_ptr<NullDevice_c> device( NullDevice_c::Create() );
    const IntrusivePtr_c<Shader_c> vertex( new NullShader_c ), pixel( new NullShader_c ),
        other( new NullShader_c );
    // This pointer keeps the program alive. The pixel shader's list does not, as the reset further
    // down shows.
    IntrusivePtr_c<ShaderProgram_c> first = device->GetShaderProgram( vertex, pixel );
    ASSERT_TRUE( first );
    const u32 firstId = first->GetId();
    // Ids are compared because a new program may be allocated at a freed one's address, and equal
    // pointers would then prove nothing.
    EXPECT_EQ( device->GetShaderProgram( vertex, pixel )->GetId(), firstId );
    EXPECT_NE( device->GetShaderProgram( other, pixel )->GetId(), firstId ); // released again at once
    // The program for the other pair was held by a temporary that died with its statement, so one
    // is left.
    EXPECT_EQ( pixel->GetPrograms().Size(), 1 );
    first = nullptr;
    EXPECT_TRUE( pixel->GetPrograms().IsEmpty() );
    EXPECT_NE( device->GetShaderProgram( vertex, pixel )->GetId(), firstId );
    EXPECT_FALSE( device->GetShaderProgram( vertex, nullptr ) );
    EXPECT_FALSE( device->GetShaderProgram( "vs", "ps" ) ); // no such shader files
}

TEST( ShaderProgram, TemplatesFromTheShadersLayouts )
{
    const std::unique_ptr<NullDevice_c> device( NullDevice_c::Create() );
    // The raw pointer is for filling in the layouts, which must be there before GetShaderProgram
    // builds the templates from them.
    NullShader_c* vertex = new NullShader_c;
    vertex->GetLayouts().PushBack( MakeLayout( { Constant( "mvp", 0, kConstantFloat4x4 ) } ) );
    vertex->GetLayouts().PushBack( ConstantLayout_c() ); // block 0 has no constants
    // A template's slot is its block index plus one: block -1 has slot 0, the empty layout fills
    // the place of block 0, and block 1 lands in slot 2.
    vertex->GetLayouts().PushBack( MakeLayout( { Constant( "x", 0, kConstantFloat4 ) }, 1 ) );
    const IntrusivePtr_c<Shader_c> vertexShader( vertex ), pixelShader( new NullShader_c );
    // Recording starts only now, so the fixed log positions below count from the creation of the
    // program.
    device->SetRecording( true );
    const IntrusivePtr_c<ShaderProgram_c> program = device->GetShaderProgram( vertexShader, pixelShader );

    const Vector_c<ConstantBuffer_c>& templates = program->GetVertexTemplates();
    ASSERT_EQ( templates.Size(), 3 );
    EXPECT_EQ( templates[0].GetBuffer()->GetSize(), 64 );
    // The template points at the shader's own layout rather than a copy, so that layout has to
    // stay in place while the template is used.
    EXPECT_EQ( templates[0].GetLayout(), &vertex->GetLayouts()[0] );
    EXPECT_FALSE( templates[1].GetBuffer() );
    EXPECT_EQ( templates[2].GetBuffer()->GetSize(), 16 );
    EXPECT_TRUE( program->GetPixelTemplates().IsEmpty() );
    const Vector_c<String_c>& log = device->GetLog();
    ASSERT_EQ( log.Size(), 8 );
    EXPECT_STREQ( log[2].c_str(), "Shader GetConstants" );
    EXPECT_STREQ( log[3].c_str(), "CreateBuffer 2 3 64" ); // constant, rewritten every frame
}

TEST( ShaderProgram, ConstantsAddedOneByOne )
{
    const std::unique_ptr<NullDevice_c> device( NullDevice_c::Create() );
    ShaderProgram_c program( new NullShader_c, new NullShader_c );
    struct Case_s
    {
        const char* name;
        bool vertex;
        int type;
        int blockIndex;
        int offset;
        int placedAt; // offset after the call
    };
    static const Case_s kCases[] = {
        { "mvp", true, kConstantFloat4x4, -1, 0, 0 },
        { "tint", true, kConstantFloat4, -1, 0, 16 }, // 0 asks for the next free offset
        { "fixed", true, kConstantFloat4, -1, 40, 40 },
        { "glow", false, kConstantFloat, 1, 4, 4 }, // a new block keeps its first offset
        { "far", true, kConstantFloat, 15, 0, 0 },  // past the context's blocks: ignored
        { "before", true, kConstantFloat, -2, 0, 0 },
    };
    for ( const Case_s& c : kCases )
    {
        // AddConstant writes the chosen offset back into its argument, so the constant case table
        // is copied first. For the ignored blocks the offset stays as passed.
        int blockIndex = c.blockIndex;
        int offset = c.offset;
        program.AddConstant( MakeStrId( c.name ), c.vertex, c.type, 1, blockIndex, offset );
        EXPECT_EQ( offset, c.placedAt ) << c.name;
    }
    program.FinaliseConstants();
    ASSERT_EQ( program.GetVertexTemplates().Size(), 1 );
    const ConstantBuffer_c& vertexBlock = program.GetVertexTemplates()[0];
    // The last vertex constant starts at word 40 and takes 4, so the block ends at word 44. The
    // gap after tint counts towards the size.
    EXPECT_EQ( vertexBlock.GetLayout()->GetSize(), 4 * 44 );
    EXPECT_EQ( vertexBlock.GetBuffer()->GetSize(), 4 * 44 );
    EXPECT_EQ( vertexBlock.GetIndex( MakeStrId( "fixed" ) ), 2 );
    // Block 1 needs slot 2, so three slots exist although one block was added.
    ASSERT_EQ( program.GetPixelTemplates().Size(), 3 );
    EXPECT_FALSE( program.GetPixelTemplates()[1].GetLayout() );
    EXPECT_EQ( program.GetPixelTemplates()[2].GetLayout()->GetBlockIndex(), 1 );
    EXPECT_FALSE( program.GetPixelTemplates()[2].GetLayout()->IsVertex() );
    // Glow starts at word 4, and the words before it are not counted: 4 words make 16 bytes.
    EXPECT_EQ( program.GetPixelTemplates()[2].GetBuffer()->GetSize(), 16 );
}
