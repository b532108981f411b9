/*
 * Draws a set of drawables ordered by priority, binding once for each run of neighbours that share
 * a bindable. pushObj and removeObj only edit the object list and set flags; draw then closes
 * holes and, when the list is dirty, filters it for visibility, optionally spaces out depths and
 * builds one command list per pass. Those lists are reused until the manager is dirty again, and
 * s_rendering_pass picks the one to draw. Drawables are held by plain pointer, so each has to
 * leave through removeObj before it dies.
 */
#include "display/SpriteMng.h"

#include "display/SceneScissor.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/zon/GlWrap.h"
#include "script/support/StrongWrapper.h"

#include <algorithm>
#include <utility>

namespace lumo2d
{

Sprite2DDrawer* SpriteMng::_drawer = nullptr;
int32_t SpriteMng::s_rendering_pass = 0;
BindableObject SpriteMng::s_bindable_obj;

namespace
{
// Prepared commands hold the manager bindable by strong handle; one count that is never let go
// keeps the last handle from deleting the static.
[[maybe_unused]] BindableObject* const g_heldManagerBindable =
    common::StrongHandle<BindableObject>( &SpriteMng::s_bindable_obj ).detach();

constexpr int kPassCount = 2;
constexpr int kSamplerUnitsUnbound = 5;
constexpr size_t kPrefetchAhead = 8;
// The first bytes of a drawable that its draw reads (a sprite's fields end by byte 96), fetched
// in steps below the 64-byte cache line so that every line they span comes, however they lie.
constexpr size_t kPrefetchBytes = 97;
constexpr size_t kPrefetchStep = 48;
} // namespace

SpriteMng::SpriteMng( common::StrongHandle<SpriteMng> parent ) : DrawableObject( std::move( parent ) )
{
}

SpriteMng::~SpriteMng() = default;

int SpriteMng::getStrongWrapperType() const
{
    return StrongWrapper<SpriteMng>::s_type_id;
}

BindableObject* SpriteMng::getInfo() const
{
    return &s_bindable_obj;
}

void SpriteMng::pushObj( common::WeakHandle<DrawableObject> object )
{
    // Duplicates are not looked for: an object pushed twice gets its commands twice.
    m_objects.push_back( object.get() );
    m_stateFlags |= STATE_DIRTY;
}

void SpriteMng::removeObj( common::WeakHandle<DrawableObject> object )
{
    // The slot is nulled, not erased, so the other objects keep their places; only the first match
    // goes.
    const auto slot = std::find( m_objects.begin(), m_objects.end(), object.get() );
    if ( slot == m_objects.end() )
        return;
    *slot = nullptr;
    // Closing the hole marks the list dirty, so the next draw rebuilds the commands that hold this
    // pointer before it runs any.
    m_stateFlags |= STATE_HAS_HOLES;
}

bool SpriteMng::SortFuncPriorityAscending( const DrawableObject* a, const DrawableObject* b )
{
    return a->getPriority() < b->getPriority();
}

bool SpriteMng::SortFuncPriorityDescending( const DrawableObject* a, const DrawableObject* b )
{
    return a->getPriority() > b->getPriority();
}

bool SpriteMng::SortFuncDrawAscending( const DrawCmd& a, const DrawCmd& b )
{
    // Compares the priority copied into the command, so a later change on the drawable shows only
    // after a rebuild.
    return a.priority < b.priority;
}

bool SpriteMng::SortFuncDrawDescending( const DrawCmd& a, const DrawCmd& b )
{
    return a.priority > b.priority;
}

void SpriteMng::draw( BindableObject* )
{
    // Holes come first because closing them can set STATE_DIRTY, which the next test reads.
    if ( ( m_stateFlags & STATE_HAS_HOLES ) != 0 )
    {
        removeDeletedObjects();
        m_stateFlags &= ~uint32_t( STATE_HAS_HOLES );
    }
    if ( ( m_stateFlags & STATE_DIRTY ) != 0 )
    {
        // autoZ sorts the list made here, and the commands then take over its order.
        updateVisibleObjects();
        if ( ( m_stateFlags & STATE_AUTO_Z ) != 0 )
            autoZ();
        prepareRenderingList();
        m_stateFlags &= ~uint32_t( STATE_DIRTY );
    }
    if ( s_rendering_pass < 0 || s_rendering_pass >= kPassCount )
        return;
    const std::vector<DrawCmd>& commands = m_commands[s_rendering_pass];
    zon::GlWrap* gl = zon::GlWrap::_context;
    // Without the render layer and a device there is nothing to draw with.
    if ( commands.empty() || gl == nullptr || kel::GfxDevice_c::Get() == nullptr ||
         kel::GfxContext_c::Get() == nullptr )
        return;

    startStreamFrame();
    const bool scissored = ( m_stateFlags & STATE_SCISSOR ) != 0;
    const zon::GlWrap::Scissor saved = gl->m_scissor;
    if ( scissored )
    {
        math::matrix projModelView;
        gl->getStateMatrix( projModelView, zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_PLAIN );
        const zon::GlWrap::Scissor window = SceneScissorToWindow(
            m_scissor, projModelView, gl->m_viewport, kel::GfxDevice_c::Get()->GetRenderTargetFlip() );
        gl->scissor( window.x, window.y, window.width, window.height );
    }
    drawCommands( commands );
    if ( scissored )
        gl->scissor( saved.x, saved.y, saved.width, saved.height );
}

void SpriteMng::drawCommands( const std::vector<DrawCmd>& commands )
{
    BindableObject* current = nullptr;
    const size_t count = commands.size();
    for ( size_t i = 0; i < count; ++i )
    {
        // Drawables lie scattered in memory: the walk fetches the ones a few commands ahead
        // while drawing this one, every line of the first bytes a sprite draws from.
        if ( i + kPrefetchAhead < count )
        {
            const char* ahead = reinterpret_cast<const char*>( commands[i + kPrefetchAhead].drawable );
            for ( size_t at = 0; at < kPrefetchBytes; at += kPrefetchStep )
                __builtin_prefetch( ahead + at );
        }
        const DrawCmd& command = commands[i];
        // Bindables A, A, B, A cost three binds. The stream is flushed before the switch because
        // what it holds belongs to the state about to be unbound.
        if ( command.bindable.get() != current )
        {
            flushStream();
            if ( current != nullptr )
                current->unbind( false );
            current = command.bindable.get();
            current->bind( false );
        }
        command.drawable->draw( current );
    }
    flushStream();
    // current is not null here, since draw returns early on an empty list.
    current->unbind( false );
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    for ( int unit = 0; unit < kSamplerUnitsUnbound; ++unit )
        context->BindPixelSampler( unit, nullptr );
}

void SpriteMng::removeDeletedObjects()
{
    // Keeps the order of the remaining objects, which settles ties of equal priority in the stable
    // sorts.
    const auto kept = std::remove( m_objects.begin(), m_objects.end(), nullptr );
    if ( kept == m_objects.end() )
        return;
    m_objects.erase( kept, m_objects.end() );
    m_stateFlags |= STATE_DIRTY;
}

void SpriteMng::updateVisibleObjects()
{
    m_visible.clear();
    for ( DrawableObject* object : m_objects )
        if ( object != nullptr && object->isVisible() )
            m_visible.push_back( object );
}

void SpriteMng::autoZ()
{
    const bool descending = ( m_stateFlags & STATE_SORT_DESCENDING ) != 0;
    std::stable_sort( m_visible.begin(), m_visible.end(),
                      descending ? SortFuncPriorityDescending : SortFuncPriorityAscending );
    // With start 0, step 1 and extents 0.5, 3 and 2 the depths are 0, 0.5 and 1.5: a thin object
    // uses up only its own extent.
    float depth = m_depthStart;
    for ( DrawableObject* object : m_visible )
    {
        object->m_depth = depth;
        depth += std::min( m_depthStep, object->m_depthExtent );
    }
}

void SpriteMng::prepareRenderingList()
{
    for ( std::vector<DrawCmd>& pass : m_commands )
        pass.clear();
    for ( DrawableObject* object : m_visible )
        for ( BindableObject* bindable = object->getInfo(); bindable != nullptr;
              bindable = bindable->getNextBindable() )
        {
            // A bindable that tests and writes depth goes to pass 0, any other to pass 1; a chain
            // can put one drawable into both.
            const int pass = bindable->m_depthMode == BindableObject::DEPTH_TEST_WRITE ? 0 : 1;
            m_commands[pass].push_back(
                { object, common::StrongHandle<BindableObject>( bindable ), object->getPriority() } );
        }

    const bool autoDepth = ( m_stateFlags & STATE_AUTO_Z ) != 0;
    const bool descending = ( m_stateFlags & STATE_SORT_DESCENDING ) != 0;
    // After autoZ the visible list is already in priority order, so pass 0 needs no sort of its
    // own.
    if ( !autoDepth )
        std::stable_sort( m_commands[0].begin(), m_commands[0].end(),
                          descending ? SortFuncDrawDescending : SortFuncDrawAscending );
    // Pass 1 runs by ascending priority whatever the sort flag says. With auto depth and
    // descending order, priorities 3, 2, 1 become 1, 2, 3 here; ascending auto depth has that
    // order already.
    if ( !autoDepth || descending )
        std::stable_sort( m_commands[1].begin(), m_commands[1].end(), SortFuncDrawAscending );
}

} // namespace lumo2d
