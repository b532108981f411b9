// The script type "VerletSkeleton", constructed empty by Z.NewVerletSkeleton().

#include "app/verlet/VerletBindingArgs.h"
#include "app/verlet/VerletBindings.h"
#include "app/verlet/VerletSkeleton.h"

#include <iterator>

using verlet::Skeleton;

namespace
{

using namespace verlet;

// A method on `this` skeleton; the body may read arguments through args and return GM_EXCEPTION.
#define SKELETON_METHOD( name, ... )                                                                         \
    int name( gmThread* thread )                                                                             \
    {                                                                                                        \
        SCRIPT_ARGS;                                                                                         \
        Skeleton* self = args.self<Skeleton>( kSkeletonClass );                                              \
        if ( self == nullptr )                                                                               \
            return GM_EXCEPTION;                                                                             \
        __VA_ARGS__;                                                                                         \
        return GM_OK;                                                                                        \
    }

// Each body is pasted between the `this` check and the closing GM_OK, so a failed argument read
// returns GM_EXCEPTION before the skeleton is changed. Outputs such as offset or force go to
// locals first and reach self only after every read has succeeded; Rotate and Scale need both of
// theirs. GetNode passes the script's index on unchecked, which leaves the range to
// Skeleton::node. GetTailNode derives its index from the count: with three nodes it asks for node
// 2.
SKELETON_METHOD( gmSkeletonAddNode, const common::StrongHandle<Node> node = ReadNode( args, 0, "node" );
                 if ( !node ) return GM_EXCEPTION; self->addNode( node ) )
SKELETON_METHOD( gmSkeletonGetNode, int index = 0;
                 if ( !args.integer( 0, "val", index ) ) return GM_EXCEPTION;
                 PushObject( thread, self->node( index ) ) )
SKELETON_METHOD( gmSkeletonGetHeadNode, PushObject( thread, self->node( 0 ) ) )
SKELETON_METHOD( gmSkeletonGetTailNode, PushObject( thread, self->node( self->nodeCount() - 1 ) ) )
SKELETON_METHOD( gmSkeletonSolve, float dt = 0.0f; if ( !args.number( 0, "val", dt ) ) return GM_EXCEPTION;
                 self->solve( dt ) )
SKELETON_METHOD( gmSkeletonGetNodeCount, thread->PushInt( self->nodeCount() ) )
SKELETON_METHOD( gmSkeletonReset, self->reset() )
SKELETON_METHOD( gmSkeletonMove, math::v2 offset;
                 if ( !ReadVector( args, 0, "val", offset ) ) return GM_EXCEPTION; self->move( offset ) )
SKELETON_METHOD( gmSkeletonRotate, math::v2 centre; float angle = 0.0f;
                 if ( !ReadVector( args, 0, "val", centre ) ||
                      !args.number( 1, "_Value1", angle ) ) return GM_EXCEPTION;
                 self->rot( centre, angle ) )
SKELETON_METHOD( gmSkeletonScale, math::v2 centre; math::v2 factor;
                 if ( !ReadVector( args, 0, "val", centre ) ||
                      !ReadVector( args, 1, "val", factor ) ) return GM_EXCEPTION;
                 self->scale( centre, factor ) )
SKELETON_METHOD( gmSkeletonAddForce, math::v2 force;
                 if ( !ReadVector( args, 0, "val", force ) ) return GM_EXCEPTION; self->addForce( force ) )

#undef SKELETON_METHOD

} // namespace

// Scripts see this type name, so it is part of the script interface and does not follow a rename
// of the C++ class.
template <> const char* StrongWrapper<Skeleton>::s_name = "VerletSkeleton";

// Each row ties the name a script calls to its function; the null third field is GameMonkey's user
// data, which these functions do not need. A new method takes a SKELETON_METHOD above and a row
// here, and without the row scripts cannot reach it.
template <>
gmFunctionEntry StrongWrapper<Skeleton>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Skeleton ),
    { "AddNode", gmSkeletonAddNode, nullptr },
    { "GetNode", gmSkeletonGetNode, nullptr },
    { "GetHeadNode", gmSkeletonGetHeadNode, nullptr },
    { "GetTailNode", gmSkeletonGetTailNode, nullptr },
    { "Solve", gmSkeletonSolve, nullptr },
    { "GetNodeCount", gmSkeletonGetNodeCount, nullptr },
    { "Reset", gmSkeletonReset, nullptr },
    { "Move", gmSkeletonMove, nullptr },
    { "Rotate", gmSkeletonRotate, nullptr },
    { "Scale", gmSkeletonScale, nullptr },
    { "AddForce", gmSkeletonAddForce, nullptr },
};
// The count comes from the array itself, so it follows added or removed rows. The definition has
// to stay below the table, because std::size needs the array's final bound.
template <> int StrongWrapper<Skeleton>::s_num_functions = int( std::size( s_type_functions ) );

// Call this once the machine exists and before a script on it uses skeletons.
void verlet::InitSkeletonBinding( gmMachine& machine )
{
    StrongWrapper<Skeleton>::Init( &machine );
}
