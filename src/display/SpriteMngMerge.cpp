// Merging runs of static prebuilt meshes into meshes whose vertices are transformed into place
// once, so that a run costs one bind and one draw per pass.

#include "display/SpriteMng.h"

#include "render/NBufferedVertexArrayPresets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace lumo2d
{

namespace
{

using MergedArray = NBufferedVertexArray_POSITION_4F_COLOR_4H;
using MergedRecord = n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4H;
using Run = std::vector<BufferedVertex*>;

constexpr int kMergedPairs = 2;
constexpr float kNoDepthYet = 99999.0f;

// The runs of at least two static meshes, in visible order, whose depth-writing infos are
// compatible with the info that opened the run. A drawable that is not a static mesh closes
// the current run with each depth-writing bindable it has; drawables without one are passed
// over.
std::vector<Run> FindRuns( const std::vector<DrawableObject*>& visible,
                           const SpriteMng::VertexProgramSet& vertexPrograms,
                           const SpriteMng::FragmentProgramSet& fragmentPrograms )
{
    // Its depth mode 0 is compatible with no depth-writing info.
    const BufferedVertexInfo noReference;
    const BufferedVertexInfo* reference = &noReference;
    std::vector<Run> kept;
    Run current;
    const auto close = [&]
    {
        if ( current.size() >= 2 )
            kept.push_back( std::move( current ) );
        current.clear();
    };
    for ( DrawableObject* drawable : visible )
    {
        auto* mesh = ( drawable->m_flags & DrawableObject::FLAG_STATIC ) != 0
                         ? dynamic_cast<BufferedVertex*>( drawable )
                         : nullptr;
        for ( const BindableObject* bindable = drawable->getInfo(); bindable != nullptr;
              bindable = bindable->getNextBindable() )
        {
            if ( bindable->m_depthMode != BindableObject::DEPTH_TEST_WRITE )
                continue;
            const auto* info = dynamic_cast<const BufferedVertexInfo*>( bindable );
            if ( mesh == nullptr || info == nullptr )
            {
                close();
                reference = &noReference;
                continue;
            }
            if ( !SpriteMng::checkCompatibility( *reference, *info, vertexPrograms, fragmentPrograms ) )
            {
                // A mesh belongs to one run only: the one its last depth-writing info decides.
                if ( !current.empty() && current.back() == mesh )
                    current.pop_back();
                close();
                reference = info;
            }
            if ( current.empty() || current.back() != mesh )
                current.push_back( mesh );
        }
    }
    close();
    return kept;
}

// The array of info for the member's frame (truncated toward zero, as the mesh draws it) when
// its records are ones a merge reads; null otherwise.
const NBufferedVertexArray* SourceArray( const BufferedVertexInfo& info, const BufferedVertex& member )
{
    if ( !( member.m_frame > -1.0f && member.m_frame < float( info.m_buffers.size() ) ) )
        return nullptr;
    const NBufferedVertexArray* array = info.m_buffers[size_t( int( member.m_frame ) )].array.get();
    if ( array == nullptr )
        return nullptr;
    const zon::VertexArraySpec::AttribPreset preset = array->getPreset();
    return preset == zon::VertexArraySpec::POSITION_4F || preset == zon::VertexArraySpec::POSITION_4F_COLOR_4H
               ? array
               : nullptr;
}

// What one merge pass reads: the first info of the pass, which the merged info copies, and for
// each member of the run the arrays of its infos in chain order. The count and the fill both
// walk these arrays, so the merged array is sized for exactly what is written into it.
struct PassSources
{
    const BufferedVertexInfo* first = nullptr;
    std::vector<std::vector<const NBufferedVertexArray*>> arrays; // per member
    int vertices = 0;
};

// Pass A (depthWriting) takes the members' depth-writing infos, pass B all their others.
PassSources CollectPass( const Run& run, bool depthWriting )
{
    PassSources pass;
    pass.arrays.resize( run.size() );
    long long vertices = 0;
    for ( size_t m = 0; m < run.size(); ++m )
        for ( const BindableObject* bindable = run[m]->getInfo(); bindable != nullptr;
              bindable = bindable->getNextBindable() )
        {
            const auto* info = dynamic_cast<const BufferedVertexInfo*>( bindable );
            if ( info == nullptr ||
                 ( info->m_depthMode == BindableObject::DEPTH_TEST_WRITE ) != depthWriting )
                continue;
            if ( pass.first == nullptr )
                pass.first = info;
            if ( const NBufferedVertexArray* array = SourceArray( *info, *run[m] ) )
            {
                pass.arrays[m].push_back( array );
                vertices += array->size();
            }
        }
    pass.vertices = int( std::min<long long>( vertices, INT_MAX ) );
    return pass;
}

// The member's palette colour of the index a palette source keeps in w, rounded, and clamped
// to the palette (builders write indices past it).
zon::halfv4 PaletteColour( const BufferedVertex& member, float w )
{
    constexpr int kLast = BufferedVertex::kPaletteColours - 1;
    const float rounded = w + 0.5f;
    const int index = rounded >= float( kLast ) ? kLast : rounded >= 1.0f ? int( rounded ) : 0;
    float colour[4];
    member.getPaletteColour( index, colour );
    return zon::halfv4( math::v4{ colour[0], colour[1], colour[2], colour[3] } );
}

// The smallest and largest z written over a run.
struct DepthSpan
{
    float smallest = kNoDepthYet;
    float largest = -kNoDepthYet;

    void add( float z )
    {
        smallest = std::min( smallest, z );
        largest = std::max( largest, z );
    }
    // A run that wrote no vertex takes no depth room.
    float extent() const { return smallest > largest ? 0.0f : -std::fabs( smallest - largest ); }
};

// Appends the source's vertices placed by the member; the array refuses what does not fit.
void AppendPlaced( MergedArray& target, const NBufferedVertexArray& source, const BufferedVertex& member,
                   DepthSpan& depth )
{
    const math::matrix placement = member.localMatrix();
    const bool coloured = source.getPreset() == zon::VertexArraySpec::POSITION_4F_COLOR_4H;
    const size_t stride = size_t( source.getStride() );
    const uint8_t* record = source.data();
    for ( int i = 0; i < source.size(); ++i, record += stride )
    {
        math::v4 position;
        std::memcpy( &position, record, sizeof( position ) );
        MergedRecord placed;
        placed.pos = placement * math::v4{ position.x, position.y, position.z, 1.0f };
        if ( coloured )
            std::memcpy( &placed.col, record + sizeof( position ), sizeof( placed.col ) );
        else
            placed.col = PaletteColour( member, position.w );
        if ( !target.pushBack( placed ) )
            return;
        depth.add( placed.pos.z );
    }
}

struct MergePrograms
{
    const common::StrongHandle<zon::VramManager>& vram;
    const common::StrongHandle<cg_internal::VertexProgram>& vertex;
    const common::StrongHandle<cg_internal::FragmentProgram>& fragment;
};

// The merged info of one pass: a copy of the pass's first info, without chain or pairs, drawn
// by the merge programs, whose two pairs hold one array of every vertex of the pass. Null when
// no info of the members takes part in the pass.
common::StrongHandle<BufferedVertexInfo> MergePass( const Run& run, bool depthWriting,
                                                    const MergePrograms& programs, DepthSpan& depth )
{
    const PassSources pass = CollectPass( run, depthWriting );
    if ( pass.first == nullptr )
        return nullptr;
    const common::StrongHandle<BufferedVertexInfo> info( new BufferedVertexInfo( *pass.first ) );
    info->setNextBindable( nullptr );
    info->setVertProgram( programs.vertex );
    info->setFragProgram( programs.fragment );
    info->removeAllVertexBuffers();

    const common::StrongHandle<MergedArray> array(
        new MergedArray( 1, pass.vertices, programs.vram, zon::USAGE_STATIC ) );
    // Front to back in the depth-writing pass, back to front in the other.
    for ( size_t step = 0; step < run.size(); ++step )
    {
        const size_t m = depthWriting ? step : run.size() - 1 - step;
        for ( const NBufferedVertexArray* source : pass.arrays[m] )
            AppendPlaced( *array, *source, *run[m], depth );
    }
    array->end();
    for ( int pair = 0; pair < kMergedPairs; ++pair )
        info->setVertexBufferArray( info->addVertexBuffer(), array );
    return info;
}

// The mesh that replaces a run: not static, at the priority of the run's first member.
common::StrongHandle<BufferedVertex> MergeRun( const Run& run, const MergePrograms& programs )
{
    // Built without a manager: the manager places it in its list itself.
    common::StrongHandle<BufferedVertex> mesh( new BufferedVertex( nullptr, nullptr ) );
    mesh->setPriority( run.front()->getPriority() );
    DepthSpan depth;
    const common::StrongHandle<BufferedVertexInfo> depthWriting = MergePass( run, true, programs, depth );
    const common::StrongHandle<BufferedVertexInfo> others = MergePass( run, false, programs, depth );
    depthWriting->setNextBindable( others.get() );
    mesh->setInfo( depthWriting.get() );
    mesh->m_depthExtent = depth.extent();
    return mesh;
}

} // namespace

bool SpriteMng::checkCompatibility( const BufferedVertexInfo& reference, const BufferedVertexInfo& candidate,
                                    const VertexProgramSet& vertexPrograms,
                                    const FragmentProgramSet& fragmentPrograms )
{
    if ( &reference == &candidate )
        return true;
    if ( reference.m_renderMode != candidate.m_renderMode || reference.m_depthMode != candidate.m_depthMode )
        return false;
    // A null entry of a set stands for a value that was not a program: it matches no info.
    return candidate.m_vertProgram && candidate.m_fragProgram &&
           vertexPrograms.contains( candidate.m_vertProgram ) &&
           fragmentPrograms.contains( candidate.m_fragProgram );
}

void SpriteMng::mergeStaticObj(
    const common::StrongHandle<zon::VramManager>& vram, const VertexProgramSet& vertexPrograms,
    const FragmentProgramSet& fragmentPrograms,
    const common::StrongHandle<cg_internal::VertexProgram>& mergeVertexProgram,
    const common::StrongHandle<cg_internal::FragmentProgram>& mergeFragmentProgram )
{
    clearMergedStaticObj();
    removeDeletedObjects();
    updateVisibleObjects();
    // The members carry their automatic depths from 0; the merged mesh gets its own at draws.
    if ( ( m_stateFlags & STATE_AUTO_Z ) != 0 )
    {
        const float start = std::exchange( m_depthStart, 0.0f );
        autoZ();
        m_depthStart = start;
    }

    const std::vector<Run> runs = FindRuns( m_visible, vertexPrograms, fragmentPrograms );
    const MergePrograms programs{ vram, mergeVertexProgram, mergeFragmentProgram };
    for ( const Run& run : runs )
    {
        common::StrongHandle<BufferedVertex> mesh = MergeRun( run, programs );
        const auto slot = std::find( m_objects.begin(), m_objects.end(), run.front() );
        if ( slot != m_objects.end() )
            *slot = mesh.get();
        m_merged.push_back( std::move( mesh ) );
    }
    for ( const Run& run : runs )
        for ( BufferedVertex* member : run )
            removeObj( common::WeakHandle<DrawableObject>( member ) );
    removeDeletedObjects();
    m_stateFlags = ( m_stateFlags & ~uint32_t( STATE_HAS_HOLES ) ) | STATE_DIRTY;
}

void SpriteMng::clearMergedStaticObj()
{
    for ( const common::StrongHandle<BufferedVertex>& mesh : m_merged )
        removeObj( common::WeakHandle<DrawableObject>( mesh.get() ) );
    m_merged.clear();
}

} // namespace lumo2d
