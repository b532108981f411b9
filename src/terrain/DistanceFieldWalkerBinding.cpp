/*
 * Gives scripts a constructor and one method for a walker. Both read their arguments through
 * ScriptArgs and leave with GM_EXCEPTION when one fails; otherwise they push one result and return
 * GM_OK. The table at the end ties the script name to the method.
 */
#include "terrain/DistanceFieldWalkerBinding.h"

#include "script/support/ScriptArgs.h"
#include "terrain/MappedDistanceFieldBinding.h"

#include <iterator>

using fluidtest::DistanceFieldWalker;
using fluidtest::MappedDistanceField;

namespace
{

// walker.PickNextBestDirToValue( pos, dir, step, target, maxAngle, angleStep )
int gmPickNextBestDirToValue( gmThread* thread )
{
    SCRIPT_ARGS;
    const DistanceFieldWalker* self = args.self<DistanceFieldWalker>( "fluidtest::DistanceFieldWalker" );
    math::v4 pos;
    math::v4 dir;
    float step = 0.0f;
    float target = 0.0f;
    float maxAngle = 0.0f;
    float angleStep = 0.0f;
    // The chain stops at the first argument that fails, so the walker is not called with partly
    // read input.
    if ( self == nullptr || !args.vector( 0, "pos", pos ) || !args.vector( 1, "dir", dir ) ||
         !args.number( 2, "step", step ) || !args.number( 3, "target", target ) ||
         !args.number( 4, "maxAngle", maxAngle ) || !args.number( 5, "angleStep", angleStep ) )
        return GM_EXCEPTION;
    // The z and w of the script vectors are dropped here, as the walker works in the plane.
    const math::v2 best =
        self->pickNextBestDirToValue( { pos.x, pos.y }, { dir.x, dir.y }, step, target, maxAngle, angleStep );
    thread->PushVector( best.x, best.y, 0.0f );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<DistanceFieldWalker>::s_name = "DistanceFieldWalker";

// Z.NewDistanceFieldWalker( distance_field )
template <> int StrongWrapper<DistanceFieldWalker>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    MappedDistanceField* field =
        args.object<MappedDistanceField>( 0, "distance_field", "fluidtest::MappedDistanceField" );
    if ( field == nullptr )
        return GM_EXCEPTION;
    // The handle holds the new walker until the script wrapper has been made from it. The inner
    // handle shares ownership of the field, so the script may drop its own reference.
    const common::StrongHandle<DistanceFieldWalker> walker(
        new DistanceFieldWalker( common::StrongHandle<MappedDistanceField>( field ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), walker ) );
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<DistanceFieldWalker>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( DistanceFieldWalker ),
    { "PickNextBestDirToValue", gmPickNextBestDirToValue, nullptr },
};
// Has to follow the table: the header declares the array without a bound, and std::size needs the
// full definition.
template <> int StrongWrapper<DistanceFieldWalker>::s_num_functions = int( std::size( s_type_functions ) );
