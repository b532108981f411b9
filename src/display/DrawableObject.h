#pragma once
// Something a sprite manager draws: it names the first bindable of the chain it is drawn with
// and draws itself once per bindable. A drawable keeps its manager alive and registers itself
// in the manager's object list, which holds plain pointers; the drawable takes itself out when
// it is released or dies. Main thread only.

#include "core/support/StrongHandle.h"

#include <cstdint>

namespace lumo2d
{

class BindableObject;
class SpriteMng;

class DrawableObject : public common::StrongHandledObject<DrawableObject, true, false>
{
public:
    enum Flags : uint32_t
    {
        FLAG_VISIBLE = 1,
        FLAG_STATIC = 2, // may be merged with its neighbours into one mesh
    };

    // Registers with manager unless it is null.
    explicit DrawableObject( common::StrongHandle<SpriteMng> manager );
    ~DrawableObject() override;
    DrawableObject( const DrawableObject& ) = delete;
    DrawableObject& operator=( const DrawableObject& ) = delete;

    // Script type id of the class's script wrapper.
    virtual int getStrongWrapperType() const = 0;
    // Draws with the bindable the manager has just bound.
    virtual void draw( BindableObject* bound ) = 0;
    // First bindable of the chain; null gets no draw command.
    virtual BindableObject* getInfo() const = 0;
    // Leaves the manager's object list; the manager reference stays.
    virtual void release();

    bool isVisible() const { return ( m_flags & FLAG_VISIBLE ) != 0; }
    void setVisible( bool visible );
    // Unregisters from the current manager, then registers with manager (at the end of its
    // list, also when it is the same one). False, changing nothing, when this drawable is
    // manager or one of its ancestors.
    bool setManager( common::StrongHandle<SpriteMng> manager );
    common::StrongHandle<SpriteMng> getManager() const;
    uint32_t getPriority() const { return m_priority; }
    void setPriority( unsigned priority );

    float m_pos[2] = { 0.0f, 0.0f };
    float m_depth = 0.0f; // automatic depth overwrites it
    float m_angle = 0.0f; // radians
    float m_color[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    float m_scale[2] = { 1.0f, 1.0f };
    float m_pivot[2] = { 0.0f, 0.0f };
    uint32_t m_flags = FLAG_VISIBLE;
    float m_depthExtent = 0.0f; // depth room taken in automatic depth

private:
    void registerWithManager();
    void unregisterFromManager();
    void markManagerDirty();
    SpriteMng* manager() const;

    // The manager, held as a drawable because SpriteMng is not complete here; null: drawn by
    // nobody.
    common::StrongHandle<DrawableObject> m_manager;
    uint32_t m_priority = 0; // sort key of the drawable's commands
};

} // namespace lumo2d
