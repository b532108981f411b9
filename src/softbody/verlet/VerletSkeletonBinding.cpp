// The script type "VerletSkeleton", constructed empty by Z.NewVerletSkeleton().

#include "softbody/verlet/VerletBindings.h"
#include "softbody/verlet/VerletMethods.h"
#include "softbody/verlet/VerletSkeleton.h"

#include <iterator>

using verlet::kSkeletonClass;
using verlet::Skeleton;

namespace
{

// AddNode( node ): appends to the list, so the first node added is the head and the latest one the
// tail.
int gmSkeletonAddNode( gmThread* thread )
{
    SCRIPT_ARGS;
    Skeleton* self = args.self<Skeleton>( kSkeletonClass );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const common::StrongHandle<verlet::Node> node = verlet::ReadNode( args, 0, "node" );
    // Tested before the append because the skeleton's loops call through every handle without a
    // null check.
    if ( !node )
        return GM_EXCEPTION;
    self->addNode( node );
    return GM_OK;
}

// GetNode( int i ): null outside 0 .. count - 1.
int gmSkeletonGetNode( gmThread* thread )
{
    SCRIPT_ARGS;
    const Skeleton* self = args.self<Skeleton>( kSkeletonClass );
    int index = 0;
    if ( self == nullptr || !args.integer( 0, "val", index ) )
        return GM_EXCEPTION;
    // The range check lies in Skeleton::node, so a bad index is passed on as a null handle and
    // does not raise the exception.
    verlet::PushObject( thread, self->node( index ) );
    return GM_OK;
}

// Get<end>Node(): the first or last node, null when empty.
template <bool tail> int gmSkeletonGetEndNode( gmThread* thread )
{
    SCRIPT_ARGS;
    const Skeleton* self = args.self<Skeleton>( kSkeletonClass );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // An empty skeleton asks for index 0 at the head and -1 at the tail, and node() turns both
    // into a null handle.
    verlet::PushObject( thread, self->node( tail ? self->nodeCount() - 1 : 0 ) );
    return GM_OK;
}

// Rotate( centre, angle ): the angle's error names it (1, "_Value1").
int gmSkeletonRotate( gmThread* thread )
{
    SCRIPT_ARGS;
    Skeleton* self = args.self<Skeleton>( kSkeletonClass );
    math::v2 centre;
    float angle = 0.0f;
    if ( self == nullptr || !args.point( 0, "val", centre ) || !args.number( 1, "_Value1", angle ) )
        return GM_EXCEPTION;
    self->rot( centre, angle );
    return GM_OK;
}

// Scale( centre, factor ): the factor is a vector with one value per axis, so an even scale takes
// the same number twice. A factor of (1, 1) keeps the shape, and (-1, 1) mirrors it in x about the
// centre.
int gmSkeletonScale( gmThread* thread )
{
    SCRIPT_ARGS;
    Skeleton* self = args.self<Skeleton>( kSkeletonClass );
    math::v2 centre;
    math::v2 factor;
    if ( self == nullptr || !args.point( 0, "val", centre ) || !args.point( 1, "val", factor ) )
        return GM_EXCEPTION;
    self->scale( centre, factor );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<Skeleton>::s_name = "VerletSkeleton";

// No gmfNew is specialised here, so the wrapper template's own one serves the constructor. A
// script that places the skeleton with Move, Rotate or Scale calls Reset afterwards to start it at
// rest.
template <>
gmFunctionEntry StrongWrapper<Skeleton>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Skeleton ),
    { "AddNode", gmSkeletonAddNode, nullptr },
    { "GetNode", gmSkeletonGetNode, nullptr },
    { "GetHeadNode", gmSkeletonGetEndNode<false>, nullptr },
    { "GetTailNode", gmSkeletonGetEndNode<true>, nullptr },
    { "Solve", verlet::gmSetNumber<Skeleton, kSkeletonClass, &Skeleton::solve>, nullptr },
    { "GetNodeCount", verlet::gmGetInt<Skeleton, kSkeletonClass, &Skeleton::nodeCount>, nullptr },
    { "Reset", verlet::gmCall<Skeleton, kSkeletonClass, &Skeleton::reset>, nullptr },
    { "Move", verlet::gmSetVector<Skeleton, kSkeletonClass, &Skeleton::move>, nullptr },
    { "Rotate", gmSkeletonRotate, nullptr },
    { "Scale", gmSkeletonScale, nullptr },
    { "AddForce", verlet::gmSetVector<Skeleton, kSkeletonClass, &Skeleton::addForce>, nullptr },
};
template <> int StrongWrapper<Skeleton>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitSkeletonBinding( gmMachine& machine )
{
    StrongWrapper<Skeleton>::Init( &machine );
}
