// Merging static prebuilt meshes on the recording null device: which neighbours form runs, where
// the merged mesh goes, how member vertices are placed and coloured, which sources a member
// gives, the depth room of the merged mesh, and when merged meshes are released.

#include "SceneTestObjects.h"
#include "display/SpriteMng.h"
#include "render/VertexArrayDeviceFixture.h"

#include "render/NBufferedVertexArrayPresets.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

using lumo2d::BindableObject;
using lumo2d::BufferedVertex;
using lumo2d::BufferedVertexInfo;
using lumo2d::DrawableObject;
using lumo2d::NBufferedVertexArray;
using lumo2d::SpriteMng;

namespace
{

using ArrayHandle = common::StrongHandle<NBufferedVertexArray>;
using InfoHandle = common::StrongHandle<BufferedVertexInfo>;
using MeshHandle = common::StrongHandle<BufferedVertex>;
using VpHandle = common::StrongHandle<cg_internal::VertexProgram>;
using FpHandle = common::StrongHandle<cg_internal::FragmentProgram>;
using ColourRecord = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4H;
using Floats_t = std::vector<float>;

constexpr float kQuarterTurn = 1.5707963f;

Floats_t Floats( const math::v4& v )
{
    return { v.x, v.y, v.z, v.w };
}

std::vector<uint16_t> Halves( const zon::halfv4& h )
{
    return { h.x, h.y, h.z, h.w };
}

// The records of a merged array.
std::vector<ColourRecord> Records( const NBufferedVertexArray& array )
{
    std::vector<ColourRecord> records( size_t( array.size() ) );
    std::memcpy( records.data(), array.data(), records.size() * sizeof( ColourRecord ) );
    return records;
}

class SpriteMngMergeTest : public VertexArrayDeviceFixture
{
protected:
    void TearDown() override
    {
        m_manager = nullptr;
        m_vp = nullptr;
        m_fp = nullptr;
        m_mergeVp = nullptr;
        m_mergeFp = nullptr;
        VertexArrayDeviceFixture::TearDown();
    }

    static VpHandle Vp()
    {
        return VpHandle( new cg_internal::VertexProgram( 0, 2, 0, zon::DefaultVramManager::Get() ) );
    }
    static FpHandle Fp()
    {
        return FpHandle( new cg_internal::FragmentProgram( 0, 0, 0, zon::DefaultVramManager::Get() ) );
    }

    // A POSITION_4F_COLOR_4H array of the positions in one colour.
    static ArrayHandle Coloured( const std::vector<math::v4>& positions,
                                 const math::v4& colour = { 1, 1, 1, 1 } )
    {
        common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H> array(
            new lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H(
                1, int( positions.size() ), zon::DefaultVramManager::Get(), zon::USAGE_STATIC ) );
        for ( const math::v4& position : positions )
            EXPECT_TRUE( array->pushBack( { position, zon::halfv4( colour ) } ) );
        array->end();
        return array;
    }
    // A POSITION_4F array: w holds the palette index.
    static ArrayHandle Paletted( const std::vector<math::v4>& positions )
    {
        common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F> array(
            new lumo2d::NBufferedVertexArray_POSITION_4F(
                1, int( positions.size() ), zon::DefaultVramManager::Get(), zon::USAGE_STATIC ) );
        for ( const math::v4& position : positions )
            EXPECT_TRUE( array->pushBack( { position } ) );
        array->end();
        return array;
    }

    // A mergeable info with one pair per array (null: a pair without array), on the programs
    // of the sets unless others are given.
    InfoHandle Info( const std::vector<ArrayHandle>& arrays,
                     int depthMode = BindableObject::DEPTH_TEST_WRITE )
    {
        InfoHandle info( new BufferedVertexInfo );
        info->m_depthMode = depthMode;
        info->m_mergeable = true;
        info->setVertProgram( m_vp );
        info->setFragProgram( m_fp );
        for ( const ArrayHandle& array : arrays )
            info->setVertexBufferArray( info->addVertexBuffer(), array );
        return info;
    }
    // One vertex at the origin.
    InfoHandle PointInfo( int depthMode = BindableObject::DEPTH_TEST_WRITE )
    {
        return Info( { Coloured( { { 0, 0, 0, 1 } } ) }, depthMode );
    }

    MeshHandle Mesh( const InfoHandle& info, float x = 0.0f )
    {
        MeshHandle mesh( new BufferedVertex( info, m_manager ) );
        mesh->m_pos[0] = x;
        return mesh;
    }

    void Merge()
    {
        m_manager->mergeStaticObj( zon::DefaultVramManager::Get(), { m_vp }, { m_fp }, m_mergeVp, m_mergeFp );
    }

    // The merged mesh that took this object-list slot, or null.
    const BufferedVertex* MergedAt( size_t slot ) const
    {
        for ( const MeshHandle& mesh : m_manager->m_merged )
            if ( m_manager->m_objects[slot] == mesh.get() )
                return mesh.get();
        return nullptr;
    }
    // The info of a merged mesh's pass; the array of its first pair.
    static const BufferedVertexInfo& MergedInfo( const BufferedVertex& mesh, bool depthWriting )
    {
        const BindableObject* info = mesh.getInfo();
        return *static_cast<const BufferedVertexInfo*>( depthWriting ? info : info->getNextBindable() );
    }
    static const NBufferedVertexArray& MergedArray( const BufferedVertex& mesh, bool depthWriting = true )
    {
        return *MergedInfo( mesh, depthWriting ).m_buffers.at( 0 ).array;
    }

    MngHandle m_manager{ new SpriteMng( nullptr ) };
    VpHandle m_vp = Vp();
    FpHandle m_fp = Fp();
    VpHandle m_mergeVp = Vp();
    FpHandle m_mergeFp = Fp();
    Events_t m_events;
};

TEST_F( SpriteMngMergeTest, CompatibleStaticNeighboursFormRunsThatTakeTheirFirstMembersSlot )
{
    // S: static mesh on info A; C: static mesh on another info of the same modes and programs;
    // T: static mesh whose info draws another primitive; P: static mesh whose programs are not in
    // the sets; N: a mesh on a depth-writing info that is not mergeable; b: a sprite with only a
    // blended bindable; X: a drawable of another kind marked static, on a depth-writing bindable;
    // D: a static mesh with two depth-writing infos compatible with A; E: one whose second
    // depth-writing info is not.
    // A merged mesh shows the scene indices of its members, read back from its vertices.
    const struct
    {
        const char* scene;
        const char* objects;
    } cases[] = {
        { "S", "S0" },
        { "SS", "[0 1]" },
        { "SSS", "[0 1 2]" },
        { "SC", "[0 1]" },
        { "STS", "S0 T1 S2" },
        { "SSTT", "[0 1] [2 3]" },
        { "SNS", "S0 N1 S2" },
        { "SSNSS", "[0 1] N2 [3 4]" },
        { "SbS", "[0 2] b1" },
        { "bSSb", "b0 [1 2] b3" },
        { "SXS", "S0 X1 S2" },
        { "SP", "S0 P1" },
        // An info is always compatible with itself.
        { "PP", "[0 1]" },
        // A mesh joins one run once, and only the run its last depth-writing info decides.
        { "D", "D0" },
        { "SD", "[0 1 1]" },
        { "SE", "S0 E1" },
    };
    const InfoHandle a = PointInfo();
    const InfoHandle c = PointInfo();
    const InfoHandle t = PointInfo();
    t->m_renderMode = 1;
    const InfoHandle p = PointInfo();
    p->setVertProgram( Vp() );
    const InfoHandle n = PointInfo();
    n->m_mergeable = false;
    const common::StrongHandle<BindableObject> blended(
        new TestBindable( "B", BindableObject::DEPTH_OFF, m_events ) );
    const common::StrongHandle<BindableObject> writing(
        new TestBindable( "W", BindableObject::DEPTH_TEST_WRITE, m_events ) );
    const InfoHandle d = PointInfo();
    const InfoHandle d2 = PointInfo();
    d->setNextBindable( d2.get() );
    const InfoHandle e = PointInfo();
    const InfoHandle e2 = PointInfo();
    e2->m_renderMode = 1;
    e->setNextBindable( e2.get() );
    const std::map<char, InfoHandle> infos = { { 'S', a }, { 'C', c }, { 'T', t }, { 'P', p },
                                               { 'N', n }, { 'D', d }, { 'E', e } };

    for ( const auto& test : cases )
    {
        m_manager = MngHandle( new SpriteMng( nullptr ) );
        std::vector<common::StrongHandle<DrawableObject>> scene;
        std::map<const DrawableObject*, std::string> names;
        for ( const char* kind = test.scene; *kind != '\0'; ++kind )
        {
            const float index = float( scene.size() );
            if ( infos.contains( *kind ) )
                scene.emplace_back( Mesh( infos.at( *kind ), index ) );
            else
            {
                auto* other = new TestDrawable( "", m_manager, m_events );
                other->m_info = *kind == 'b' ? blended : writing;
                if ( *kind == 'X' )
                    other->m_flags |= DrawableObject::FLAG_STATIC;
                scene.emplace_back( other );
            }
            names[scene.back().get()] = std::string( 1, *kind ) + std::to_string( scene.size() - 1 );
        }
        Merge();

        std::string objects;
        for ( size_t slot = 0; slot < m_manager->m_objects.size(); ++slot )
        {
            objects += slot == 0 ? "" : " ";
            const BufferedVertex* merged = MergedAt( slot );
            if ( merged == nullptr )
            {
                objects += names[m_manager->m_objects[slot]];
                continue;
            }
            std::string members;
            for ( const ColourRecord& record : Records( MergedArray( *merged ) ) )
                members += ( members.empty() ? "" : " " ) + std::to_string( int( record.pos.x ) );
            objects += "[" + members + "]";
        }
        EXPECT_EQ( objects, test.objects ) << test.scene;
        EXPECT_NE( m_manager->m_stateFlags & SpriteMng::STATE_DIRTY, 0u ) << test.scene;
    }
}

TEST_F( SpriteMngMergeTest, ANullEntryOfTheProgramSetsMatchesNoInfo )
{
    // Two infos without programs, so that only the sets can make them compatible.
    std::vector<MeshHandle> members;
    for ( int m = 0; m < 2; ++m )
    {
        const InfoHandle info = PointInfo();
        info->setVertProgram( nullptr );
        info->setFragProgram( nullptr );
        members.push_back( Mesh( info ) );
    }
    m_manager->mergeStaticObj( zon::DefaultVramManager::Get(), { VpHandle() }, { FpHandle() }, m_mergeVp,
                               m_mergeFp );
    EXPECT_TRUE( m_manager->m_merged.empty() );
    EXPECT_EQ( m_manager->m_objects.size(), 2u );
}

TEST_F( SpriteMngMergeTest, TheMergedMeshIsNotStaticAndTakesTheFirstMembersPriority )
{
    const InfoHandle info = PointInfo();
    const MeshHandle first = Mesh( info );
    const MeshHandle second = Mesh( info );
    first->setPriority( 5 );
    second->setPriority( 7 );
    ASSERT_EQ( ( first->m_flags & DrawableObject::FLAG_STATIC ), uint32_t( DrawableObject::FLAG_STATIC ) );
    Merge();

    ASSERT_EQ( m_manager->m_merged.size(), 1u );
    const BufferedVertex& merged = *m_manager->m_merged[0];
    EXPECT_EQ( m_manager->m_objects, std::vector<DrawableObject*>{ m_manager->m_merged[0].get() } );
    EXPECT_EQ( merged.getPriority(), 5u );
    EXPECT_EQ( merged.m_flags & DrawableObject::FLAG_STATIC, 0u );
    // The merged mesh does not keep its manager alive.
    EXPECT_EQ( merged.getManager().get(), nullptr );
}

TEST_F( SpriteMngMergeTest, MemberVerticesArePlacedByPivotScaleAngleAndPosition )
{
    const struct
    {
        math::v2 pos;
        float depth;
        float angle;
        math::v2 scale;
        math::v2 pivot;
        math::v4 vertex;
        math::v4 placed;
    } cases[] = {
        { { 10, 0 }, 0, 0, { 2, 2 }, { 1, 0 }, { 1, 0, 0, 1 }, { 10, 0, 0, 1 } },
        { { 10, 0 }, 0, 0, { 2, 2 }, { 1, 0 }, { 2, 0, 0, 1 }, { 12, 0, 0, 1 } },
        // Positive angles turn counter-clockwise.
        { { 0, 0 }, 0, kQuarterTurn, { 1, 1 }, { 0, 0 }, { 1, 0, 0, 1 }, { 0, 1, 0, 1 } },
        // The source's w is replaced by 1; depth adds to z.
        { { 5, 6 }, -3, kQuarterTurn, { 2, 1 }, { 1, 1 }, { 2, 1, 0.5f, 7 }, { 5, 8, -2.5f, 1 } },
    };
    for ( const auto& test : cases )
    {
        const InfoHandle info = Info( { Coloured( { test.vertex } ) } );
        std::vector<MeshHandle> members;
        for ( int m = 0; m < 2; ++m )
        {
            members.push_back( Mesh( info ) );
            members.back()->m_pos[0] = test.pos.x;
            members.back()->m_pos[1] = test.pos.y;
            members.back()->m_depth = test.depth;
            members.back()->m_angle = test.angle;
            members.back()->m_scale[0] = test.scale.x;
            members.back()->m_scale[1] = test.scale.y;
            members.back()->m_pivot[0] = test.pivot.x;
            members.back()->m_pivot[1] = test.pivot.y;
        }
        Merge();
        ASSERT_EQ( m_manager->m_merged.size(), 1u );
        const std::vector<ColourRecord> records = Records( MergedArray( *m_manager->m_merged[0] ) );
        ASSERT_EQ( records.size(), 2u );
        const Floats_t expected = Floats( test.placed );
        for ( size_t i = 0; i < 4; ++i )
            EXPECT_NEAR( Floats( records[0].pos )[i], expected[i], 1e-5f )
                << test.vertex.x << " component " << i;
        m_manager->clearMergedStaticObj();
    }
}

TEST_F( SpriteMngMergeTest, ColoursComeFromTheSourceOrFromTheClampedPaletteIndex )
{
    // Palette colour i is (i / 8, 1 - i / 8, 0.5, 1).
    const auto paletteColour = []( int i ) {
        return math::v4{ float( i ) / 8, 1 - float( i ) / 8, 0.5f, 1 };
    };
    const math::v4 own{ 1, 0.5f, 0.25f, 0.75f };
    const struct
    {
        bool paletted;
        float w;
        math::v4 colour;
    } cases[] = {
        { false, 3, own },
        { true, 2.6f, paletteColour( 3 ) },
        { true, 2.4f, paletteColour( 2 ) },
        { true, 7.4f, paletteColour( 7 ) },
        { true, 25, paletteColour( 7 ) },
        { true, -3, paletteColour( 0 ) },
        { true, std::numeric_limits<float>::quiet_NaN(), paletteColour( 0 ) },
        { true, std::numeric_limits<float>::infinity(), paletteColour( 7 ) },
    };
    for ( const auto& test : cases )
    {
        const math::v4 vertex{ 0, 0, 0, test.w };
        const InfoHandle info =
            Info( { test.paletted ? Paletted( { vertex } ) : Coloured( { vertex }, own ) } );
        std::vector<MeshHandle> members = { Mesh( info ), Mesh( info ) };
        for ( const MeshHandle& member : members )
            for ( int i = 0; i < BufferedVertex::kPaletteColours; ++i )
            {
                const math::v4 colour = paletteColour( i );
                const float rgba[4] = { colour.x, colour.y, colour.z, colour.w };
                member->setPaletteColour( i, rgba );
            }
        Merge();
        ASSERT_EQ( m_manager->m_merged.size(), 1u );
        const std::vector<ColourRecord> records = Records( MergedArray( *m_manager->m_merged[0] ) );
        ASSERT_EQ( records.size(), 2u );
        EXPECT_EQ( Halves( records[0].col ), Halves( zon::halfv4( test.colour ) ) ) << test.w;
        m_manager->clearMergedStaticObj();
    }
}

TEST_F( SpriteMngMergeTest, EachPassCopiesItsFirstInfoAndFillsOneArrayInItsOwnOrder )
{
    const InfoHandle overlay = PointInfo( BindableObject::DEPTH_OFF );
    const InfoHandle base = PointInfo();
    base->m_renderMode = 1;
    base->setNextBindable( overlay.get() );
    const InfoHandle plain = PointInfo();
    plain->m_renderMode = 1;
    const std::vector<MeshHandle> members = { Mesh( base, 0 ), Mesh( plain, 1 ), Mesh( base, 2 ) };
    Merge();

    ASSERT_EQ( m_manager->m_merged.size(), 1u );
    const BufferedVertex& merged = *m_manager->m_merged[0];
    const BufferedVertexInfo& depthWriting = MergedInfo( merged, true );
    const BufferedVertexInfo& others = MergedInfo( merged, false );
    for ( const BufferedVertexInfo* info : { &depthWriting, &others } )
    {
        EXPECT_EQ( info->m_vertProgram, m_mergeVp );
        EXPECT_EQ( info->m_fragProgram, m_mergeFp );
        ASSERT_EQ( info->m_buffers.size(), 2u );
        EXPECT_EQ( info->m_buffers[0].array, info->m_buffers[1].array );
        EXPECT_FALSE( info->m_buffers[0].command_list );
        EXPECT_EQ( info->m_buffers[0].array->getPreset(), zon::VertexArraySpec::POSITION_4F_COLOR_4H );
    }
    EXPECT_EQ( depthWriting.m_depthMode, BindableObject::DEPTH_TEST_WRITE );
    EXPECT_EQ( depthWriting.m_renderMode, 1 );
    EXPECT_EQ( others.m_depthMode, BindableObject::DEPTH_OFF );
    EXPECT_EQ( others.getNextBindable(), nullptr );

    const auto order = []( const NBufferedVertexArray& array )
    {
        std::vector<int> xs;
        for ( const ColourRecord& record : Records( array ) )
            xs.push_back( int( record.pos.x ) );
        return xs;
    };
    // Front to back in the depth-writing pass, back to front in the other.
    EXPECT_EQ( order( MergedArray( merged, true ) ), ( std::vector<int>{ 0, 1, 2 } ) );
    EXPECT_EQ( order( MergedArray( merged, false ) ), ( std::vector<int>{ 2, 0 } ) );

    // Members without other bindables give the merged mesh none either.
    m_manager = MngHandle( new SpriteMng( nullptr ) );
    const std::vector<MeshHandle> plainMembers = { Mesh( plain ), Mesh( plain ) };
    Merge();
    ASSERT_EQ( m_manager->m_merged.size(), 1u );
    EXPECT_EQ( m_manager->m_merged[0]->getInfo()->getNextBindable(), nullptr );
}

TEST_F( SpriteMngMergeTest, OnlyAMembersPairOfItsFrameWithReadableRecordsGivesVertices )
{
    // Pair 0: one vertex; pair 1: two; pair 2: no array; pair 3: records of another layout.
    const ArrayHandle otherLayout( new lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4F(
        1, 1, zon::DefaultVramManager::Get(), zon::USAGE_STATIC ) );
    otherLayout->setCount( 1 );
    const InfoHandle info = Info( { Coloured( { { 0, 0, 0, 1 } } ),
                                    Coloured( { { 1, 0, 0, 1 }, { 2, 0, 0, 1 } } ), nullptr, otherLayout } );
    const struct
    {
        std::vector<float> frames;
        int vertices;
        float extent;
    } cases[] = {
        { { 1.5f, -0.5f }, 3, 0 },
        { { 1, 4, 2, 3, 0 }, 3, 0 },
        { { -1, 4, 2, 3, std::numeric_limits<float>::quiet_NaN() }, 0, 0 },
        { { 0, 0.9f }, 2, 0 },
    };
    for ( const auto& test : cases )
    {
        std::vector<MeshHandle> members;
        for ( float frame : test.frames )
        {
            members.push_back( Mesh( info ) );
            members.back()->m_frame = frame;
        }
        Merge();
        ASSERT_EQ( m_manager->m_merged.size(), 1u ) << test.vertices;
        const NBufferedVertexArray& array = MergedArray( *m_manager->m_merged[0] );
        EXPECT_EQ( array.size(), test.vertices );
        EXPECT_EQ( array.getCapacity(), test.vertices );
        // A run that wrote no vertex takes no depth room.
        EXPECT_EQ( m_manager->m_merged[0]->m_depthExtent, test.extent );
        m_manager->clearMergedStaticObj();
    }
}

TEST_F( SpriteMngMergeTest, AutomaticDepthPlacesTheMembersFromZeroAndSizesTheMergedMesh )
{
    m_manager->m_stateFlags |= SpriteMng::STATE_AUTO_Z;
    m_manager->m_depthStart = 5.0f;
    const InfoHandle info = PointInfo();
    std::vector<MeshHandle> members;
    for ( unsigned priority : { 2u, 0u, 1u } )
    {
        members.push_back( Mesh( info ) );
        members.back()->setPriority( priority );
    }
    Merge();

    ASSERT_EQ( m_manager->m_merged.size(), 1u );
    EXPECT_EQ( m_manager->m_merged[0]->m_depthExtent, -2.0f );
    EXPECT_EQ( ( Floats_t{ members[0]->m_depth, members[1]->m_depth, members[2]->m_depth } ),
               ( Floats_t{ -2.0f, 0.0f, -1.0f } ) );
    EXPECT_EQ( m_manager->m_depthStart, 5.0f );
    // Visible order is priority order: the merged mesh has the priority of the lowest.
    EXPECT_EQ( m_manager->m_merged[0]->getPriority(), 0u );
}

TEST_F( SpriteMngMergeTest, MergedMeshesGoAtClearNextMergeAndWithTheManagerAndMembersStayOut )
{
    const InfoHandle info = PointInfo();
    std::vector<MeshHandle> members = { Mesh( info ), Mesh( info ) };
    Merge();
    ASSERT_EQ( m_manager->m_merged.size(), 1u );
    common::WeakHandle<DrawableObject> merged( m_manager->m_merged[0].get() );

    m_manager->clearMergedStaticObj();
    EXPECT_FALSE( merged.get() );
    EXPECT_TRUE( m_manager->m_merged.empty() );
    m_manager->draw( nullptr );
    EXPECT_TRUE( m_manager->m_objects.empty() );

    // The next merge releases the meshes of the last one and never takes them into a run.
    std::vector<MeshHandle> more = { Mesh( info ), Mesh( info ) };
    Merge();
    merged = common::WeakHandle<DrawableObject>( m_manager->m_merged.at( 0 ).get() );
    Merge();
    EXPECT_FALSE( merged.get() );
    EXPECT_TRUE( m_manager->m_merged.empty() );
    EXPECT_TRUE( m_manager->m_objects.empty() );

    // With its members and its last handle gone the manager goes, and its merged meshes with it.
    std::vector<MeshHandle> last = { Mesh( info ), Mesh( info ) };
    Merge();
    merged = common::WeakHandle<DrawableObject>( m_manager->m_merged.at( 0 ).get() );
    const common::WeakHandle<DrawableObject> manager( m_manager.get() );
    members.clear();
    m_manager = nullptr;
    EXPECT_TRUE( manager.get() );
    more.clear();
    last.clear();
    EXPECT_FALSE( manager.get() );
    EXPECT_FALSE( merged.get() );
}

} // namespace
