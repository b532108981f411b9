/*
 * Lets GameMonkey scripts create, configure, merge and draw sprite managers. Each bound method
 * that touches a manager reads `this` and its arguments through `args`, and a failed check returns
 * GM_EXCEPTION before the manager is changed. Most setters only store values and mark the manager
 * dirty, leaving the list rebuild to the next draw, while merging and drawing act at once. The
 * selected pass is static state shared by all managers. The method table and type name at the end
 * are handed to the machine by RegisterSpriteMng, which has to run before scripts can use the
 * type.
 */
#include "display/SpriteMngBinding.h"

#include "display/ShaderProgramBinding.h"
#include "render/OrthoViewBinding.h"
#include "render/VramManagerBinding.h"
#include "script/support/ScriptArgs.h"

#include "script/gmTableObject.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>

using lumo2d::SpriteMng;

namespace
{

const char kClassName[] = "lumo2d::SpriteMng";
// Equals the length of SpriteMng::m_commands, so a pass that gets through the check in Draw, 0 or
// 1, has a command list.
constexpr int kPassCount = 2;

// Labels that name `this` in the error message, per method.
constexpr char kPointer[] = "pointer";
// Named arrays because gmSpriteMngSetState takes its label as a template argument, which a string
// literal cannot be.
constexpr char kPtr[] = "ptr";

// mng.SetManager( parent )
int gmSpriteMngSetManager( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // A parent is mandatory here, so a manager cannot be turned back into a top-level one through
    // this method.
    SpriteMng* parent = args.object<SpriteMng>( 0, "ptr", kClassName );
    if ( parent == nullptr )
        return GM_EXCEPTION;
    // setManager itself detects the cycle and refuses by returning false; a manager that drew
    // itself, directly or through a child, would recurse without end.
    if ( !self->setManager( common::StrongHandle<SpriteMng>( parent ) ) )
    {
        LogCallError( thread, "param 0 (ptr) is this manager or one drawn by it" );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

// mng.SetPriority( priority )
int gmSpriteMngSetPriority( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName );
    int priority = 0;
    if ( self == nullptr || !args.integer( 0, "priority", priority ) )
        return GM_EXCEPTION;
    // A negative priority wraps instead of failing: -1 becomes 4294967295, the largest value,
    // rather than one below 0.
    self->setPriority( unsigned( priority ) );
    return GM_OK;
}

// mng.SetAutoZ( on ) and mng.SetSortDescending( on ): the flag sets or clears the bit, and the
// manager rebuilds its lists at the next draw either way.
template <uint32_t Bit, const char* Label> int gmSpriteMngSetState( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName, Label );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Only Bit changes, so the other states survive. With the scissor bit set (4), SetAutoZ on
    // gives 4 | 16 = 20, and off again gives 20 & ~16 = 4.
    self->m_stateFlags = args.flag( 0 ) ? ( self->m_stateFlags | Bit ) : ( self->m_stateFlags & ~Bit );
    self->markDirty();
    return GM_OK;
}

// mng.SetDepthParams( start, step, third )
int gmSpriteMngSetDepthParams( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName, kPtr );
    // Read into locals first, so that a bad third argument does not leave a new start paired with
    // the old step.
    float start = 0.0f;
    float step = 0.0f;
    float third = 0.0f;
    if ( self == nullptr || !args.number( 0, "start", start ) || !args.number( 1, "step", step ) ||
         !args.number( 2, "third", third ) )
        return GM_EXCEPTION;
    self->m_depthStart = start;
    self->m_depthStep = step;
    self->m_depthParam3 = third;
    // Automatic depths are computed from start and step, so the mark keeps the next draw from
    // reusing depths based on the old values.
    self->markDirty();
    return GM_OK;
}

// mng.NotifyShaderChanged()
int gmSpriteMngNotifyShaderChanged( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Nothing is rebuilt here, so several shader changes before one draw cost a single rebuild.
    self->markDirty();
    return GM_OK;
}

// The programs of the table's values under the keys 0 to its entry count - 1; a value that is
// not such a program adds a null entry, which matches no mesh.
template <class Program>
std::set<common::StrongHandle<Program>, SpriteMng::HandleOrder> ProgramSet( const gmTableObject& table )
{
    // Ordered by object address, so a program listed twice is kept once. The handles also keep the
    // programs alive while the merge uses the set.
    std::set<common::StrongHandle<Program>, SpriteMng::HandleOrder> programs;
    // Keys must start at 0. A table with three programs under 1, 2 and 3 is read at 0, 1 and 2:
    // the first lookup adds a null entry and the program under 3 is missed. The null is harmless
    // because checkCompatibility rejects a mesh info without programs before it searches the sets.
    for ( int key = 0; key < table.Count(); ++key )
        programs.emplace( static_cast<Program*>(
            table.Get( gmVariable( key ) ).GetUserSafe( StrongWrapper<Program>::s_type_id ) ) );
    return programs;
}

// mng.MergeStaticObj( vram, vertex programs, fragment programs, new_vp, new_fp )
int gmSpriteMngMergeStaticObj( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName, kPtr );
    if ( self == nullptr )
        return GM_EXCEPTION;
    zon::VramManager* vram = args.object<zon::VramManager>( 0, "vram", "zon::VramManager" );
    if ( vram == nullptr )
        return GM_EXCEPTION;
    // The merge programs are checked before the two tables, so when several arguments are wrong
    // the error names arguments 3 or 4 ahead of 1 or 2.
    cg_internal::VertexProgram* mergeVertexProgram =
        args.object<cg_internal::VertexProgram>( 3, "new_vp", "cg_internal::VertexProgram" );
    if ( mergeVertexProgram == nullptr )
        return GM_EXCEPTION;
    cg_internal::FragmentProgram* mergeFragmentProgram =
        args.object<cg_internal::FragmentProgram>( 4, "new_fp", "cg_internal::FragmentProgram" );
    gmTableObject* vertexPrograms = nullptr;
    gmTableObject* fragmentPrograms = nullptr;
    if ( mergeFragmentProgram == nullptr || !args.table( 1, "vertex_programs", vertexPrograms ) ||
         !args.table( 2, "fragment_programs", fragmentPrograms ) )
        return GM_EXCEPTION;
    // Called only after every argument has passed, because mergeStaticObj begins by destroying the
    // meshes of the previous merge. The temporary sets and handles live until the call returns.
    self->mergeStaticObj( common::StrongHandle<zon::VramManager>( vram ),
                          ProgramSet<cg_internal::VertexProgram>( *vertexPrograms ),
                          ProgramSet<cg_internal::FragmentProgram>( *fragmentPrograms ),
                          common::StrongHandle<cg_internal::VertexProgram>( mergeVertexProgram ),
                          common::StrongHandle<cg_internal::FragmentProgram>( mergeFragmentProgram ) );
    return GM_OK;
}

// mng.ClearMergedStaticObj()
int gmSpriteMngClearMergedStaticObj( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Without an earlier merge this does nothing. After one, the merged geometry disappears from
    // this manager, since the original members are not put back.
    self->clearMergedStaticObj();
    return GM_OK;
}

// mng.Draw( pass ): the pass stays selected for managers drawn after this one.
int gmSpriteMngDraw( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName, kPtr );
    int pass = 0;
    if ( self == nullptr || !args.index( 0, "pass", kPassCount, pass ) )
        return GM_EXCEPTION;
    // Must be set before draw, which takes its pass from this static and not from a parameter;
    // nested managers read the same value. The null passed to draw is fine because draw ignores
    // its bindable.
    SpriteMng::s_rendering_pass = pass;
    self->draw( nullptr );
    return GM_OK;
}

// mng.Empty()
int gmSpriteMngEmpty( gmThread* thread )
{
    SCRIPT_ARGS;
    const SpriteMng* self = args.self<SpriteMng>( kClassName, kPtr );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Tests slots, not live drawables: if all of them were released since the last compaction,
    // their null slots still make this push 0.
    thread->PushInt( self->m_objects.empty() ? 1 : 0 );
    return GM_OK;
}

// mng.Size(): slots of drawables released since the last draw still count.
int gmSpriteMngSize( gmThread* thread )
{
    SCRIPT_ARGS;
    const SpriteMng* self = args.self<SpriteMng>( kClassName, kPtr );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( int( self->m_objects.size() ) );
    return GM_OK;
}

// mng.SetScissor( x, y, width, height ) in scene units; clipping stays on from then.
int gmSpriteMngSetScissor( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName, kPtr );
    int rectangle[4] = {};
    if ( self == nullptr || !args.integer( 0, "x", rectangle[0] ) || !args.integer( 1, "y", rectangle[1] ) ||
         !args.integer( 2, "width", rectangle[2] ) || !args.integer( 3, "height", rectangle[3] ) )
        return GM_EXCEPTION;
    // Copied only once all four numbers are read, so a failed call keeps the previous rectangle
    // whole.
    std::copy( std::begin( rectangle ), std::end( rectangle ), self->m_scissor );
    // No dirty mark is set here, unlike in the depth and sort setters, and no method defined here
    // clears this bit again.
    self->m_stateFlags |= SpriteMng::STATE_SCISSOR;
    return GM_OK;
}

// mng.SetDebugName( ... ) does nothing.
int gmSpriteMngSetDebugName( gmThread* )
{
    return GM_OK;
}

// mng.SetCamera( camera )
int gmSpriteMngSetCamera( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* self = args.self<SpriteMng>( kClassName, kPtr );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // A camera is required, so scripts can replace the stored one but not clear it through this
    // method.
    lumo2d::OrthoView* camera = args.object<lumo2d::OrthoView>( 0, "camera", "lumo2d::OrthoView" );
    if ( camera == nullptr )
        return GM_EXCEPTION;
    self->SetCamera( common::StrongHandle<lumo2d::OrthoView>( camera ) );
    return GM_OK;
}

// mng.GetCamera(): a new script object on the camera, or null without one.
int gmSpriteMngGetCamera( gmThread* thread )
{
    SCRIPT_ARGS;
    const SpriteMng* self = args.self<SpriteMng>( kClassName, kPtr );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_camera ) );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<SpriteMng>::s_name = "SpriteMng";

// Z.NewSpriteMng( parent ): exactly one argument must be the parent manager.
template <> int StrongWrapper<SpriteMng>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* parent = nullptr;
    // With no argument or with two or more, parent stays null and the manager is top-level. A
    // single argument of the wrong type raises the exception instead of quietly making a top-level
    // manager.
    if ( thread->GetNumParams() == 1 )
    {
        parent = args.object<SpriteMng>( 0, "mng", kClassName );
        if ( parent == nullptr )
            return GM_EXCEPTION;
    }
    // The local handle owns the new manager until the script object pushed below holds it too.
    const common::StrongHandle<SpriteMng> manager(
        new SpriteMng( common::StrongHandle<SpriteMng>( parent ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), manager ) );
    return GM_OK;
}

// SetAutoZ and SetSortDescending are two instances of one template, differing in the bit they
// change and the label used in errors.
template <>
gmFunctionEntry StrongWrapper<SpriteMng>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( SpriteMng ),
    { "SetManager", gmSpriteMngSetManager, nullptr },
    { "SetPriority", gmSpriteMngSetPriority, nullptr },
    { "SetAutoZ", gmSpriteMngSetState<SpriteMng::STATE_AUTO_Z, kPointer>, nullptr },
    { "SetDepthParams", gmSpriteMngSetDepthParams, nullptr },
    { "NotifyShaderChanged", gmSpriteMngNotifyShaderChanged, nullptr },
    { "MergeStaticObj", gmSpriteMngMergeStaticObj, nullptr },
    { "ClearMergedStaticObj", gmSpriteMngClearMergedStaticObj, nullptr },
    { "Draw", gmSpriteMngDraw, nullptr },
    { "Empty", gmSpriteMngEmpty, nullptr },
    { "Size", gmSpriteMngSize, nullptr },
    { "SetSortDescending", gmSpriteMngSetState<SpriteMng::STATE_SORT_DESCENDING, kPtr>, nullptr },
    { "SetScissor", gmSpriteMngSetScissor, nullptr },
    { "SetDebugName", gmSpriteMngSetDebugName, nullptr },
    { "SetCamera", gmSpriteMngSetCamera, nullptr },
    { "GetCamera", gmSpriteMngGetCamera, nullptr },
};
// Taken from the array, so a new entry is counted without editing a number. It has to follow the
// table, whose length is known only from its initializer.
template <> int StrongWrapper<SpriteMng>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{
void RegisterSpriteMng( gmMachine& machine )
{
    StrongWrapper<SpriteMng>::Init( &machine );
}
} // namespace lumo2d
