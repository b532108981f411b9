/*
 * Exposes PolygonMakerMesh, PolygonMakerCollisionContext and the stroke pattern conversion to
 * GameMonkey scripts. Most methods go through small helpers that check `this`, and where needed a
 * mesh select, before running a lambda or member pointer on the native object. Both types refer to
 * script tables, so they are registered with trace callbacks, and their constructors also grey
 * those tables for a collection already in progress. InitPolygonMaker registers both types and
 * then the conversion function in Z.
 */
#include "terrain/PolygonMakerBinding.h"

#include "script/libs/gmArrayLib.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"
#include "terrain/PolygonMakerCollisionContext.h"
#include "terrain/PolygonMakerStrokePattern.h"
#include "terrain/PolygonWalker.h"

#include <algorithm>
#include <iterator>

using nimbus_misc::Polygon2d;
using nimbus_misc::PolygonTriangulator;
using tidewell::PolygonMakerCollisionContext;
using tidewell::PolygonMakerMesh;

namespace
{

// These names go with the template type in each class check; a mismatched pair would check for one
// class and cast to another.
const char kMeshClass[] = "tidewell::PolygonMakerMesh";
const char kContextClass[] = "tidewell::PolygonMakerCollisionContext";
const char kPolygonClass[] = "nimbus_misc::Polygon2d";

// Pushes the table, or nothing for none.
void PushTable( gmThread* thread, gmTableObject* table )
{
    // A call that pushes nothing gives the script null, so a missing table needs no value of its
    // own.
    if ( table != nullptr )
        thread->PushTable( table );
}

// [SECTION] PolygonMakerMesh

// Pushes a new script object of the mesh, or null. The object counts as traced in a cycle
// already running, so the mesh's tables are greyed once it is made.
void PushMesh( gmThread* thread, const common::StrongHandle<PolygonMakerMesh>& mesh )
{
    // Each call makes another script object, so two MeshGet calls for one mesh give two objects
    // that refer to the same native mesh.
    const gmVariable value = gmVar_strongwrapper( thread->GetMachine(), mesh );
    // An empty handle has no mesh to grey, and its value is pushed as it is.
    if ( mesh )
        mesh->gmGcBarrier( thread->GetMachine()->GetGC() );
    thread->Push( value );
}

// Called by the collector for each script mesh it traces. The wall and layer tables are held by
// native pointers the collector cannot see by itself, so without this call a table reachable only
// through the mesh could be collected while still in use.
bool gmGCTracePolygonMakerMesh( gmMachine*, gmUserObject* object, gmGarbageCollector* collector, int,
                                int& workDone )
{
    // The script object can have been zeroed, which leaves no mesh to trace.
    if ( const auto* mesh = static_cast<const PolygonMakerMesh*>( object->m_user ) )
        mesh->gmGcTrace( collector );
    // One unit of work is reported however many tables there were, and true tells the collector
    // that this object is finished.
    ++workDone;
    return true;
}

// Runs push( mesh ) on `this` as a mesh.
template <class Push> int WithMesh( gmThread* thread, Push push )
{
    // push has no way to report failure: once `this` is accepted the call ends with GM_OK. Methods
    // that check arguments of their own, such as SetDisabled, are therefore written out.
    const ScriptArgs args( thread );
    PolygonMakerMesh* self = args.self<PolygonMakerMesh>( kMeshClass );
    if ( self == nullptr )
        return GM_EXCEPTION;
    push( *self );
    return GM_OK;
}

// mesh.GetPolygon()
int gmMeshGetPolygon( gmThread* thread )
{
    // The wrapper is of the script type Polygon2d, which gm_polygon_init registers. Polygon2d has
    // no script tables among its members and no trace callback, so nothing has to be greyed as in
    // PushMesh.
    return WithMesh( thread, [thread]( const PolygonMakerMesh& mesh )
                     { thread->Push( gmVar_strongwrapper( thread->GetMachine(), mesh.polygon() ) ); } );
}

// mesh.GetPolygonTriangulator()
int gmMeshGetPolygonTriangulator( gmThread* thread )
{
    return WithMesh( thread, [thread]( const PolygonMakerMesh& mesh )
                     { thread->Push( gmVar_strongwrapper( thread->GetMachine(), mesh.triangulator() ) ); } );
}

// mesh.GetPolygonSurface()
int gmMeshGetPolygonSurface( gmThread* thread )
{
    return WithMesh( thread,
                     [thread]( const PolygonMakerMesh& mesh ) { thread->PushFloat( mesh.surface() ); } );
}

// mesh.GetColor()
int gmMeshGetColor( gmThread* thread )
{
    return WithMesh( thread,
                     [thread]( const PolygonMakerMesh& mesh )
                     {
                         const math::v4& colour = mesh.colour();
                         // All four components are needed for a colour, so a vector4 object is
                         // allocated rather than using PushVector with its three.
                         thread->PushUser( gmVector4Alloc( thread, colour.x, colour.y, colour.z, colour.w ) );
                     } );
}

// mesh.GetDisabled()
int gmMeshGetDisabled( gmThread* thread )
{
    // GameMonkey has no boolean type, so flags go out as 1 or 0.
    return WithMesh( thread, [thread]( const PolygonMakerMesh& mesh )
                     { thread->PushInt( mesh.disabled() ? 1 : 0 ); } );
}

// mesh.SetDisabled( flag )
int gmMeshSetDisabled( gmThread* thread )
{
    SCRIPT_ARGS;
    PolygonMakerMesh* self = args.self<PolygonMakerMesh>( kMeshClass );
    int flag = 0;
    // `this` is tested first and short-circuits the rest, so a wrong object does not also report
    // its argument.
    if ( self == nullptr || !args.integer( 0, "disabled", flag ) )
        return GM_EXCEPTION;
    self->setDisabled( flag != 0 );
    return GM_OK;
}

// mesh.GetParentWall()
int gmMeshGetParentWall( gmThread* thread )
{
    // The wall is optional when a mesh is made; without one the script gets null. The same holds
    // for the layer below.
    return WithMesh( thread,
                     [thread]( const PolygonMakerMesh& mesh ) { PushTable( thread, mesh.parentWall() ); } );
}

// mesh.GetParentPatternLayer()
int gmMeshGetParentPatternLayer( gmThread* thread )
{
    return WithMesh( thread, [thread]( const PolygonMakerMesh& mesh )
                     { PushTable( thread, mesh.parentPatternLayer() ); } );
}

// [SECTION] PolygonMakerCollisionContext

bool gmGCTracePolygonMakerCollisionContext( gmMachine*, gmUserObject* object, gmGarbageCollector* collector,
                                            int, int& workDone )
{
    // Follows the mesh callback: a zeroed object has nothing to trace, and the visit counts as one
    // unit of finished work. It keeps the tables the context refers to alive for as long as the
    // script object is reachable.
    if ( const auto* context = static_cast<const PolygonMakerCollisionContext*>( object->m_user ) )
        context->gmGcTrace( collector );
    ++workDone;
    return true;
}

// Keeps class and name paired in one place for all context methods. Null means the check failed,
// and callers return GM_EXCEPTION.
PolygonMakerCollisionContext* ContextThis( const ScriptArgs& args )
{
    return args.self<PolygonMakerCollisionContext>( kContextClass );
}

// Runs act( context, select ) on `this` and argument 0 as a mesh select 0..3.
template <class Act> int WithSelect( gmThread* thread, Act act )
{
    // Unlike WithMesh, this returns what act returns, so act may check further arguments and fail.
    // The select is already in range when act runs, but a valid select can still have no mesh, so
    // act must allow for null from meshGet.
    const ScriptArgs args( thread );
    PolygonMakerCollisionContext* self = ContextThis( args );
    int select = 0;
    if ( self == nullptr ||
         !args.index( 0, "select", PolygonMakerCollisionContext::MESH_SELECT_COUNT, select ) )
        return GM_EXCEPTION;
    return act( *self, select );
}

// context.ClipOutsideBounds( a, b )
int gmContextClipOutsideBounds( gmThread* thread )
{
    SCRIPT_ARGS;
    PolygonMakerCollisionContext* self = ContextThis( args );
    // The corners are read as full vectors, but only x and y take part.
    math::v4 a;
    math::v4 b;
    if ( self == nullptr || !args.vector( 0, "a", a ) || !args.vector( 1, "b", b ) )
        return GM_EXCEPTION;
    // Two opposite corners in any order are accepted: a = (0, 9), b = (6, 2) becomes (0, 2) to (6,
    // 9).
    const glutils::Bounds bounds{ { std::min( a.x, b.x ), std::min( a.y, b.y ) },
                                  { std::max( a.x, b.x ), std::max( a.y, b.y ) } };
    thread->PushInt( self->clipOutsideBounds( bounds ) );
    return GM_OK;
}

// context.CollideArrays( patternA, patternB, callback )
int gmContextCollideArrays( gmThread* thread )
{
    SCRIPT_ARGS;
    PolygonMakerCollisionContext* self = ContextThis( args );
    const char* patternA = nullptr;
    const char* patternB = nullptr;
    if ( self == nullptr || !args.string( 0, "patternA", patternA ) ||
         !args.string( 1, "patternB", patternB ) )
        return GM_EXCEPTION;
    // The context outlives a callback that zeroes its script object.
    const common::StrongHandle<PolygonMakerCollisionContext> keep( self );
    // A copy of the variable, not the pointer into the thread's stack, so it stays valid whatever
    // happens to that stack while callbacks run.
    const gmVariable context = *thread->GetThis();
    // False raises the script exception before any result has been pushed.
    if ( !self->collideArrays( patternA, patternB, thread, thread->ParamFunction( 2 ), context ) )
        return GM_EXCEPTION;
    // The result is a fixed 0 and says nothing about what happened; the counts are read through
    // GetMeshRemovedCount and GetMeshScaledCount.
    thread->PushInt( 0 );
    return GM_OK;
}

// context.MeshGet( select )
int gmContextMeshGet( gmThread* thread )
{
    return WithSelect( thread,
                       [thread]( PolygonMakerCollisionContext& context, int select )
                       {
                           // meshGet gives a plain pointer, possibly null. Wrapping it in a strong
                           // handle lets the script object share ownership of the mesh, and
                           // PushMesh deals with the null case.
                           PushMesh( thread,
                                     common::StrongHandle<PolygonMakerMesh>( context.meshGet( select ) ) );
                           return GM_OK;
                       } );
}

// Pushes the table that table gives of the selected mesh, or nothing.
int PushSelectedTable( gmThread* thread, gmTableObject* ( PolygonMakerMesh::*table )() const )
{
    // The getter comes in as a member pointer, so wall and layer share one null check.
    return WithSelect( thread,
                       [thread, table]( PolygonMakerCollisionContext& context, int select )
                       {
                           // No mesh at this select and a mesh without the table look alike to the
                           // script: both give null, and neither is an error.
                           if ( const PolygonMakerMesh* mesh = context.meshGet( select ) )
                               PushTable( thread, ( mesh->*table )() );
                           return GM_OK;
                       } );
}

// context.MeshGetParentWall( select )
int gmContextMeshGetParentWall( gmThread* thread )
{
    return PushSelectedTable( thread, &PolygonMakerMesh::parentWall );
}

// context.MeshGetParentPatternLayer( select )
int gmContextMeshGetParentPatternLayer( gmThread* thread )
{
    return PushSelectedTable( thread, &PolygonMakerMesh::parentPatternLayer );
}

// context.MeshRemove( select )
int gmContextMeshRemove( gmThread* thread )
{
    return WithSelect( thread,
                       []( PolygonMakerCollisionContext& context, int select )
                       {
                           // Nothing is pushed, so the script gets null whether or not there was a
                           // mesh at this select.
                           context.meshRemove( select );
                           return GM_OK;
                       } );
}

// context.MeshTryScale( select, from, to, step )
int gmContextMeshTryScale( gmThread* thread )
{
    return WithSelect( thread,
                       [thread]( PolygonMakerCollisionContext& context, int select )
                       {
                           // The arguments are declared again because those in WithSelect are
                           // local to it. Argument 0 is the select it has already read, so the
                           // numbers start at 1.
                           SCRIPT_ARGS;
                           float from = 0.0f;
                           float to = 0.0f;
                           float step = 0.0f;
                           if ( !args.number( 1, "from", from ) || !args.number( 2, "to", to ) ||
                                !args.number( 3, "step", step ) )
                               return GM_EXCEPTION;
                           thread->PushInt( context.meshTryScale( select, from, to, step ) ? 1 : 0 );
                           return GM_OK;
                       } );
}

// Pushes the count that count gives of `this`.
int PushCount( gmThread* thread, int ( PolygonMakerCollisionContext::*count )() const )
{
    // The temporary ScriptArgs ends with this statement; self stays usable because it points to
    // the native context, not into the temporary.
    const PolygonMakerCollisionContext* self = ContextThis( ScriptArgs( thread ) );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( ( self->*count )() );
    return GM_OK;
}

// context.GetMeshRemovedCount()
int gmContextGetMeshRemovedCount( gmThread* thread )
{
    return PushCount( thread, &PolygonMakerCollisionContext::removedCount );
}

// context.GetMeshScaledCount()
int gmContextGetMeshScaledCount( gmThread* thread )
{
    return PushCount( thread, &PolygonMakerCollisionContext::scaledCount );
}

// [SECTION] Z.PolygonMakerStrokePatternToPolygon( layer, stroke, pattern, out_polygon )
int gmfPolygonMakerStrokePatternToPolygon( gmThread* thread )
{
    SCRIPT_ARGS;
    // The script supplies an existing polygon, passed on by reference, so changes appear in the
    // object it already holds. It is checked first because nothing can be done without a target.
    Polygon2d* out = args.object<Polygon2d>( 3, "out_polygon", kPolygonClass );
    if ( out == nullptr )
        return GM_EXCEPTION;
    // Asking for GM_ARRAY is what makes the cast to gmUserArray valid.
    const auto* pattern = static_cast<const gmUserArray*>( thread->ParamUser( 2, GM_ARRAY ) );
    // The script gets only 1 or 0 from the conversion; the polygon itself is not returned.
    thread->PushInt( tidewell::PolygonMaker::StrokePatternToPolygon( thread->GetMachine(),
                                                                     thread->ParamTable( 0 ),
                                                                     thread->ParamTable( 1 ), pattern, *out )
                         ? 1
                         : 0 );
    return GM_OK;
}

} // namespace

// Script name of the mesh type. The specialisations of a wrapper's members must stay above their
// first use, here InitPolygonMaker, or the program is ill-formed.
template <> const char* StrongWrapper<PolygonMakerMesh>::s_name = "PolygonMakerMesh";

// Z.NewPolygonMakerMesh( shape, colour [, wall [, layer [, clippable]]] )
template <> int StrongWrapper<PolygonMakerMesh>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    const Polygon2d* shape = args.object<Polygon2d>( 0, "shape", kPolygonClass );
    math::v4 colour;
    // Shape and colour are required. Wall and layer may be left out: the mesh then gets null for
    // them, and its getters push nothing.
    if ( shape == nullptr || !args.vector( 1, "colour", colour ) )
        return GM_EXCEPTION;
    // Only an int 0 switches clipping off. A missing argument, null or any other type counts as
    // clippable, so 0 gives false, while 1, nothing and even 0.0 give true.
    const gmVariable& clippable = thread->Param( 4 );
    const common::StrongHandle<PolygonMakerMesh> mesh(
        new PolygonMakerMesh( *shape, colour, thread->ParamTable( 2 ), thread->ParamTable( 3 ),
                              !clippable.IsInt() || clippable.GetInt() != 0 ) );
    // Goes through PushMesh and not a plain push, so that the wall and layer tables just stored
    // are greyed.
    PushMesh( thread, mesh );
    return GM_OK;
}

// Rows pair script names with the functions above. The wrapper's common entries come first through
// the macro.
template <>
gmFunctionEntry StrongWrapper<PolygonMakerMesh>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( PolygonMakerMesh ),
    { "GetPolygon", gmMeshGetPolygon, nullptr },
    { "GetPolygonTriangulator", gmMeshGetPolygonTriangulator, nullptr },
    { "GetPolygonSurface", gmMeshGetPolygonSurface, nullptr },
    { "GetColor", gmMeshGetColor, nullptr },
    { "GetDisabled", gmMeshGetDisabled, nullptr },
    { "SetDisabled", gmMeshSetDisabled, nullptr },
    { "GetParentWall", gmMeshGetParentWall, nullptr },
    { "GetParentPatternLayer", gmMeshGetParentPatternLayer, nullptr },
};
template <> int StrongWrapper<PolygonMakerMesh>::s_num_functions = int( std::size( s_type_functions ) );

template <> const char* StrongWrapper<PolygonMakerCollisionContext>::s_name = "PolygonMakerCollisionContext";

// Z.NewPolygonMakerCollisionContext( arrays )
template <> int StrongWrapper<PolygonMakerCollisionContext>::gmfNew( gmThread* thread )
{
    // The table is the only argument and is required, since the context is built on it.
    gmTableObject* arrays = thread->ParamTable( 0 );
    if ( arrays == nullptr )
    {
        LogCallError( thread, "expecting param %d (%s) as table", 0, "arrays" );
        return GM_EXCEPTION;
    }
    const gmVariable context = gmVar_strongwrapper(
        thread->GetMachine(),
        common::StrongHandle<PolygonMakerCollisionContext>( new PolygonMakerCollisionContext( arrays ) ) );
    // The new object counts as traced in a cycle already running.
    thread->GetMachine()->GetGC()->WriteBarrier( arrays );
    // Pushed only after the barrier, so the script does not receive a context whose table was left
    // ungreyed.
    thread->Push( context );
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<PolygonMakerCollisionContext>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( PolygonMakerCollisionContext ),
    { "ClipOutsideBounds", gmContextClipOutsideBounds, nullptr },
    { "CollideArrays", gmContextCollideArrays, nullptr },
    { "MeshGet", gmContextMeshGet, nullptr },
    { "MeshGetParentWall", gmContextMeshGetParentWall, nullptr },
    { "MeshGetParentPatternLayer", gmContextMeshGetParentPatternLayer, nullptr },
    { "MeshRemove", gmContextMeshRemove, nullptr },
    { "MeshTryScale", gmContextMeshTryScale, nullptr },
    { "GetMeshRemovedCount", gmContextGetMeshRemovedCount, nullptr },
    { "GetMeshScaledCount", gmContextGetMeshScaledCount, nullptr },
};
// Needs the finished table above it, because the array's length comes from the initialiser; new
// rows are counted without a change here.
template <>
int StrongWrapper<PolygonMakerCollisionContext>::s_num_functions = int( std::size( s_type_functions ) );

namespace tidewell
{

void InitPolygonMaker( gmMachine& machine )
{
    // The trace callbacks are passed at registration. Leaving one out would still compile, but the
    // tables held by that type would no longer be traced through it.
    StrongWrapper<PolygonMakerMesh>::Init( &machine, &gmGCTracePolygonMakerMesh );
    StrongWrapper<PolygonMakerCollisionContext>::Init( &machine, &gmGCTracePolygonMakerCollisionContext );
    static const gmFunctionEntry s_functions[] = {
        { "PolygonMakerStrokePatternToPolygon", gmfPolygonMakerStrokePatternToPolygon, nullptr },
    };
    // The false adds the function to an existing table Z rather than starting a new one, which
    // would drop what is already registered there.
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace tidewell
