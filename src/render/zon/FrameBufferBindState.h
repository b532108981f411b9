#pragma once
// The wrapper's record of which frame buffer object is logically bound, with a push/pop stack
// of eight entries. It never talks to the device: code that renders into a frame buffer object
// binds its device frame buffer on the graphics context itself. Main thread only.

#include "core/support/StrongHandle.h"
#include "render/zon/FrameBufferObject.h"

namespace zon::glwrap_internal
{

class FrameBufferBindState
{
public:
    static constexpr int kStackDepth = 8;

    virtual ~FrameBufferBindState() = default;

    // The object (null: the window's own buffer) becomes current and the top entry.
    void bind( const common::StrongHandle<FrameBufferObject>& frameBuffer );
    void bindFBO( const common::StrongHandle<FrameBufferObject>& frameBuffer ) { bind( frameBuffer ); }
    void unbindFBO() { bind( nullptr ); }
    // Push copies the top entry above it; pop releases the top entry and binds the one below.
    // A push onto a full stack or a pop of the last entry is refused with one line on standard
    // error.
    void push();
    void pushFBO() { push(); }
    void pop();
    void popFBO() { pop(); }
    // Releases every entry; the stack holds one empty entry again and nothing is current (the
    // current object may have been released with the entries).
    void clear();
    void shutdown() { clear(); }

    FrameBufferObject* getCurrentFBO() const { return m_current; }
    int getFBOStackIndex() const { return m_index; }
    // From the current object's slot; null when nothing is bound, the slot is empty or its
    // object is gone.
    common::StrongHandle<Texture2DObject> getBoundTexture( int attachment ) const;
    common::StrongHandle<RenderBufferObject> getBoundRenderBuffer( int attachment ) const;
    SurfaceDesc* get_bound_attachment( int attachment ) const;

private:
    common::StrongHandle<FrameBufferObject>& top() { return m_stack[m_index - 1]; }

    FrameBufferObject* m_current = nullptr; // not owned; null: the window's own buffer
    common::StrongHandle<FrameBufferObject> m_stack[kStackDepth];
    int m_index = 1; // 1-based entry of the top
};

} // namespace zon::glwrap_internal
