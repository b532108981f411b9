/*
 * Keeps a drawable's entry in its manager's object list in step with its manager reference, and
 * marks the manager dirty when visibility or priority really changes. The constructor and
 * setManager enter the list; setManager, release and the destructor leave it. With a null manager
 * these steps do nothing.
 */
#include "display/DrawableObject.h"

#include "display/SpriteMng.h"

#include <utility>

namespace lumo2d
{

DrawableObject::DrawableObject( common::StrongHandle<SpriteMng> manager ) : m_manager( std::move( manager ) )
{
    registerWithManager();
}

DrawableObject::~DrawableObject()
{
    // m_manager still holds its count here, so the manager outlives the removal. After release()
    // this asks for the removal a second time.
    unregisterFromManager();
}

void DrawableObject::release()
{
    unregisterFromManager();
}

void DrawableObject::setVisible( bool visible )
{
    if ( visible == isVisible() )
        return;
    m_flags = visible ? ( m_flags | FLAG_VISIBLE ) : ( m_flags & ~uint32_t( FLAG_VISIBLE ) );
    markManagerDirty();
}

bool DrawableObject::setManager( common::StrongHandle<SpriteMng> manager )
{
    // A cycle would make managers keep each other alive and this walk endless. A null manager
    // skips the loop and leaves the drawable without one.
    for ( const DrawableObject* ancestor = manager.get(); ancestor != nullptr;
          ancestor = ancestor->m_manager.get() )
        if ( ancestor == this )
            return false;
    // Needs the old m_manager, so it precedes the assignment, which may drop that manager's last
    // count.
    unregisterFromManager();
    m_manager = std::move( manager );
    registerWithManager();
    return true;
}

common::StrongHandle<SpriteMng> DrawableObject::getManager() const
{
    return common::StrongHandle<SpriteMng>( manager() );
}

SpriteMng* DrawableObject::manager() const
{
    // Valid because only the constructor and setManager fill m_manager, both from a SpriteMng
    // handle.
    return static_cast<SpriteMng*>( m_manager.get() );
}

void DrawableObject::setPriority( unsigned priority )
{
    if ( priority == m_priority )
        return;
    m_priority = priority;
    markManagerDirty();
}

void DrawableObject::registerWithManager()
{
    if ( m_manager )
        manager()->pushObj( common::WeakHandle<DrawableObject>( this ) );
}

void DrawableObject::unregisterFromManager()
{
    if ( m_manager )
        manager()->removeObj( common::WeakHandle<DrawableObject>( this ) );
}

void DrawableObject::markManagerDirty()
{
    if ( m_manager )
        manager()->markDirty();
}

} // namespace lumo2d
