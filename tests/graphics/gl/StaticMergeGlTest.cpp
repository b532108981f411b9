// Static prebuilt meshes drawn by a sprite manager on the real device, one by one and then
// merged: the merged mesh, drawn by one program over vertices placed on the CPU, covers the same
// pixels in the same colours as its members, in both passes.

#include "GlWrapTestContext.h"
#include "core/framework/FrameCount.h"
#include "display/BufferedVertex.h"
#include "display/SpriteMng.h"
#include "render/NBufferedVertexArrayPresets.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using ArrayHandle = common::StrongHandle<lumo2d::NBufferedVertexArray>;
using InfoHandle = common::StrongHandle<lumo2d::BufferedVertexInfo>;
using MeshHandle = common::StrongHandle<lumo2d::BufferedVertex>;
using VpHandle = common::StrongHandle<cg_internal::VertexProgram>;
using FpHandle = common::StrongHandle<cg_internal::FragmentProgram>;
using MngHandle = common::StrongHandle<lumo2d::SpriteMng>;
using Frame_t = std::vector<unsigned char>;

// Meshes whose vertices carry their colour; merged meshes are drawn with it too, their vertices
// being placed already.
constexpr char kColourVertexSource[] =
    R"(//var float4x4 _ModelviewProjection :  : _ModelviewProjection : 1 : 1
uniform mat4 _ModelviewProjection;
in vec4 inPosition;
in vec4 inColour;
out vec4 colour;
void main()
{
    gl_Position = vec4( inPosition.xyz, 1.0 ) * _ModelviewProjection;
    colour = inColour;
}
)";
// Meshes coloured from their palette by the index in w; colours 0 to 3 are the columns of
// _Palette0, 4 to 7 those of _Palette1.
constexpr char kPaletteVertexSource[] =
    R"(//var float4x4 _ModelviewProjection :  : _ModelviewProjection : 1 : 1
//var float4x4 _Palette0 :  : _Palette0 : 1 : 1
//var float4x4 _Palette1 :  : _Palette1 : 1 : 1
uniform mat4 _ModelviewProjection;
uniform mat4 _Palette0;
uniform mat4 _Palette1;
in vec4 inPosition;
out vec4 colour;
void main()
{
    gl_Position = vec4( inPosition.xyz, 1.0 ) * _ModelviewProjection;
    int index = int( clamp( inPosition.w + 0.5, 0.0, 7.0 ) );
    colour = index < 4 ? _Palette0[index] : _Palette1[index - 4];
}
)";
// The input has to keep the name colour, which both vertex sources write. It reads no uniforms, so
// its stage is made with 0 matrix names.
constexpr char kColourPixelSource[] = R"(in vec4 colour;
void main()
{
    gl_FragColor = colour;
}
)";

// Holds the programs and the sprite manager, and offers helpers that build a mesh in steps: Stage
// compiles a program, Info ties it to a vertex array, Mesh places an instance in the manager.
// DrawFrame then draws whatever the manager holds.
class StaticMergeGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_colourVp = Stage<cg_internal::VertexProgram>( kColourVertexSource, "colour.vp", 2 );
        m_paletteVp = Stage<cg_internal::VertexProgram>( kPaletteVertexSource, "palette.vp", 3 );
        // Same source as the colour program but a separate object, so the merge can be given one
        // program for the members and another for the result.
        m_mergeVp = Stage<cg_internal::VertexProgram>( kColourVertexSource, "merge.vp", 2 );
        m_fp = Stage<cg_internal::FragmentProgram>( kColourPixelSource, "colour.fp", 0 );
        // Slot 0 is the transform in all three programs; only the palette program has further
        // names, in slots 1 and 2. The names are given without the underscore that the uniforms
        // carry in the source.
        for ( cg_internal::VertexProgram* program : { m_colourVp.get(), m_paletteVp.get(), m_mergeVp.get() } )
            program->m_matrixNames[0].Set( "ModelviewProjection" );
        m_paletteVp->m_matrixNames[1].Set( "Palette0" );
        m_paletteVp->m_matrixNames[2].Set( "Palette1" );

        m_manager = MngHandle( new lumo2d::SpriteMng( nullptr ) );
        m_wrap->matrixMode( zon::PROJECTION );
        // For even frame sizes one world unit is one pixel, with the origin in the middle of the
        // frame, so mesh positions and sizes below can be read as pixels.
        m_wrap->loadMatrix( math::matrix::Ortho( float( -m_width / 2 ), float( m_width / 2 ),
                                                 float( -m_height / 2 ), float( m_height / 2 ), -1.0f,
                                                 1.0f ) );
        m_wrap->matrixMode( zon::MODELVIEW );
        m_wrap->loadIdentity();
    }

    void TearDown() override
    {
        m_manager = nullptr;
        // DrawFrame leaves this static at 1, and it outlives the fixture, so it is reset for the
        // next test.
        lumo2d::SpriteMng::s_rendering_pass = 0;
        m_colourVp = nullptr;
        m_paletteVp = nullptr;
        m_mergeVp = nullptr;
        m_fp = nullptr;
        GlWrapTestContext::TearDown();
    }

    // A program stage of the source with that many matrix names.
    template <class Program>
    common::StrongHandle<Program> Stage( const char* source, const char* name, int matrices )
    {
        const std::string path = std::string( "memory:shaders/" ) + name;
        // The device loads shaders by path, so the source is first written to the in-memory file
        // system under the path used below.
        EXPECT_TRUE( WriteFile( *kel::FileSystem_c::Get(), path.c_str(), source ) );
        common::StrongHandle<Program> program(
            new Program( 0, matrices, 0, zon::DefaultVramManager::Get() ) );
        program->load( program->isVertex() ? m_device->GetVertexShader( path.c_str() )
                                           : m_device->GetPixelShader( path.c_str() ) );
        // An EXPECT rather than an ASSERT, because the ASSERT macros cannot be used in a function
        // that returns a value. A stage that failed to load is therefore still returned.
        EXPECT_TRUE( program->getShader() ) << name;
        return program;
    }

    // One info can serve several meshes: they share its vertex array and programs and differ only
    // in placement and palette.
    InfoHandle Info( const ArrayHandle& array, const VpHandle& vertexProgram, int depthMode )
    {
        InfoHandle info( new lumo2d::BufferedVertexInfo );
        info->m_depthMode = depthMode;
        info->m_mergeable = true;
        info->setVertProgram( vertexProgram );
        info->setFragProgram( m_fp );
        info->setVertexBufferArray( info->addVertexBuffer(), array );
        return info;
    }

    MeshHandle Mesh( const InfoHandle& info, math::v2 pos, float angle, math::v2 scale, math::v2 pivot )
    {
        // The manager passed here is the mesh's only link to drawing; no later call in this test
        // adds it.
        MeshHandle mesh( new lumo2d::BufferedVertex( info, m_manager ) );
        mesh->m_pos[0] = pos.x;
        mesh->m_pos[1] = pos.y;
        mesh->m_angle = angle;
        mesh->m_scale[0] = scale.x;
        mesh->m_scale[1] = scale.y;
        mesh->m_pivot[0] = pivot.x;
        mesh->m_pivot[1] = pivot.y;
        return mesh;
    }

    // Both passes on a black frame with depth 0, read back.
    Frame_t DrawFrame()
    {
        framework::IncrFrameCount();
        m_context->Clear( kel::Colour_c( 0.0f, 0.0f, 0.0f, 1.0f ), 0.0f, 0,
                          kel::kClearColour | kel::kClearDepth );
        for ( int pass : { 0, 1 } )
        {
            // The manager takes no pass argument; the pass is chosen through this static, which
            // has to be set before each draw.
            lumo2d::SpriteMng::s_rendering_pass = pass;
            m_manager->draw( nullptr );
        }
        Frame_t rgba( size_t( m_width ) * size_t( m_height ) * 4 );
        // Reads the back buffer directly, before anything is presented. Packing without padding
        // matches the buffer of width x height x 4 bytes.
        glReadBuffer( GL_BACK );
        glPixelStorei( GL_PACK_ALIGNMENT, 1 );
        glReadPixels( 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data() );
        return rgba;
    }

    VpHandle m_colourVp;
    VpHandle m_paletteVp;
    VpHandle m_mergeVp;
    FpHandle m_fp;
    MngHandle m_manager;
};

// A quad of two triangles, width x height from the origin, with a colour per corner.
ArrayHandle ColouredQuad( float width, float height )
{
    using Record = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4H;
    // Corners run round the quad from the origin: red, green, blue, white. Distinct colours make a
    // swapped corner visible in the comparison.
    const Record corners[4] = { { { 0, 0, 0, 1 }, zon::halfv4( math::v4{ 1, 0, 0, 1 } ) },
                                { { width, 0, 0, 1 }, zon::halfv4( math::v4{ 0, 1, 0, 1 } ) },
                                { { width, height, 0, 1 }, zon::halfv4( math::v4{ 0, 0, 1, 1 } ) },
                                { { 0, height, 0, 1 }, zon::halfv4( math::v4{ 1, 1, 1, 1 } ) } };
    common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H> array(
        new lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H( 1, 6, zon::DefaultVramManager::Get(),
                                                               zon::USAGE_STATIC ) );
    // The array is filled without indices, so the two triangles repeat corners 0 and 2, giving the
    // six vertices it was sized for.
    for ( int corner : { 0, 1, 2, 0, 2, 3 } )
        EXPECT_TRUE( array->pushBack( corners[corner] ) );
    array->end();
    return array;
}

// A row of triangles 12 units wide, one per palette index in w (some between two indices, one
// past the palette).
ArrayHandle PaletteTriangles()
{
    // The vertex source adds 0.5 and cuts off the fraction, so 1.2 picks colour 1, 2.6 picks 3 and
    // 6.5 picks 7, while 11 is clamped to 7. The merged program reads only vertex colours, so
    // merging must resolve the indices to the same colours.
    const float indices[] = { 0, 1.2f, 2.6f, 3, 4.4f, 5, 6.5f, 11 };
    common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F> array(
        new lumo2d::NBufferedVertexArray_POSITION_4F( 1, 3 * int( std::size( indices ) ),
                                                      zon::DefaultVramManager::Get(), zon::USAGE_STATIC ) );
    float x = 0.0f;
    for ( float index : indices )
    {
        for ( const math::v4& corner : { math::v4{ x, 0, 0, index }, math::v4{ x + 11, 0, 0, index },
                                         math::v4{ x + 5, 14, 0, index } } )
            EXPECT_TRUE( array->pushBack( { corner } ) );
        // Triangles are 11 wide, so a step of 12 leaves a gap of one unit before scaling; the
        // eight span 0 to 95.
        x += 12.0f;
    }
    array->end();
    return array;
}

TEST_F( StaticMergeGlTest, MergedMeshesDrawTheSamePixelsAsTheirMembers )
{
    const InfoHandle quad =
        Info( ColouredQuad( 40.3f, 30.6f ), m_colourVp, lumo2d::BindableObject::DEPTH_TEST_WRITE );
    const InfoHandle palette =
        Info( PaletteTriangles(), m_paletteVp, lumo2d::BindableObject::DEPTH_TEST_WRITE );
    // Drawn in the other pass, after the palette rows.
    const InfoHandle overlay =
        Info( ColouredQuad( 9.7f, 7.2f ), m_colourVp, lumo2d::BindableObject::DEPTH_OFF );
    // Chains the overlay behind the palette info, so each palette mesh also draws a small quad
    // with its own placement. Only a raw pointer is passed; the local handle keeps the overlay
    // alive throughout the test.
    palette->setNextBindable( overlay.get() );
    // Two placements of each info, in alternation, with rotation, uneven scale and pivots on
    // either side of zero. The handles also keep the members alive after the merge.
    const std::vector<MeshHandle> meshes = {
        Mesh( quad, { -80.3f, 40.2f }, 0.4f, { 1.5f, 0.8f }, { 5, 3 } ),
        Mesh( palette, { -20.4f, -50.6f }, 0.25f, { 2, 2 }, { 1, 0 } ),
        Mesh( quad, { 60.1f, -30.7f }, -1.1f, { 0.7f, 1.3f }, { -4, 2 } ),
        Mesh( palette, { 20.2f, 60.3f }, -0.3f, { 1.25f, 1.5f }, { 30, 7 } ),
    };
    // Palette colour i: red i / 7, green 1 - i / 7, blue 0.3 on every other index.
    for ( const MeshHandle& mesh : meshes )
        for ( int i = 0; i < lumo2d::BufferedVertex::kPaletteColours; ++i )
        {
            // Colour 0 is pure green and colour 7 is red with blue 0.3, so neighbouring indices
            // differ clearly. The quads get a palette too, though their program does not read it.
            const float colour[4] = { float( i ) / 7, 1 - float( i ) / 7, i % 2 != 0 ? 0.3f : 0.0f, 1 };
            mesh->setPaletteColour( i, colour );
        }

    const Frame_t unmerged = DrawFrame();
    size_t lit = 0;
    // Alpha is left out of the sum, since the clear already sets it to full and every pixel would
    // count as lit.
    for ( size_t pixel = 0; pixel < unmerged.size(); pixel += 4 )
        lit += unmerged[pixel] + unmerged[pixel + 1] + unmerged[pixel + 2] != 0 ? 1 : 0;
    // Without this check two black frames would match and the test would pass with nothing drawn.
    EXPECT_GT( lit, 4000u );

    // The first two lists name the programs whose meshes may be merged; the last two arguments are
    // the programs that draw the merged mesh.
    m_manager->mergeStaticObj( zon::DefaultVramManager::Get(), { m_colourVp, m_paletteVp }, { m_fp },
                               m_mergeVp, m_fp );
    ASSERT_EQ( m_manager->m_merged.size(), 1u );
    // The four meshes have given way to one object, so the second frame cannot be matching merely
    // because the members are still drawn.
    ASSERT_EQ( m_manager->m_objects.size(), 1u );
    const Frame_t merged = DrawFrame();

    size_t differing = 0;
    // Allows two levels a channel for rounding, as placement and colours now take another path. No
    // channel may differ by three or more, so a single pixel gained or lost at an edge in a clear
    // colour fails the test.
    for ( size_t channel = 0; channel < unmerged.size(); ++channel )
        differing += std::abs( int( unmerged[channel] ) - int( merged[channel] ) ) > 2 ? 1 : 0;
    EXPECT_EQ( differing, 0u );
}

} // namespace
