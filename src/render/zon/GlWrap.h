#pragma once
// The GL-style render state every drawing routine uses: enable bits with a push/pop stack,
// depth, blend and raster descriptions, viewport, scissor, clear values and the matrix stacks.
// Setters only change a description and drop the state object made from it; flushState makes
// the missing objects (reusing one made earlier from an equal description) and binds them
// through the calling thread's graphics context. There is one wrapper, reached through
// _context. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "graphics/BlendState.h"
#include "graphics/DepthStencilState.h"
#include "graphics/RasterState.h"
#include "render/zon/Caps.h"
#include "render/zon/DefaultShader.h"
#include "render/zon/FrameBufferBindState.h"
#include "render/zon/GlMatricies.h"
#include "render/zon/SharedQuad.h"
#include "render/zon/StateObjectCache.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VertexClientState.h"
#include "render/zon/Viewport.h"
#include "render/zon/VramBufferBindState.h"

#include <cstdint>
#include <memory>

namespace zon
{

class GlWrap : public glwrap_internal::FrameBufferBindState,
               public GlMatricies,
               public glwrap_internal::VramBufferBindState,
               public glwrap_internal::VertexClientState,
               public common::StrongHandledObject<GlWrap, true, false>
{
public:
    // Bits of an enable word.
    enum EnableBit
    {
        BIT_OTHER = 0,
        BIT_BLEND = 1,
        BIT_DEPTH_TEST = 5,
        BIT_RESET = 6,
        BIT_SCISSOR_TEST = 7,
        BIT_POLYGON_OFFSET_FILL = 10,
        BIT_POLYGON_SMOOTH = 14,
        BIT_LINE_SMOOTH = 15,
        BIT_TEXTURE_2D = 16,
    };
    static constexpr int kEnableStackDepth = 8;

    struct Scissor
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // The one wrapper, made before main; null after releaseContext.
    static GlWrap* _context;
    // Drops the reference _context holds and clears it, which destroys the wrapper.
    static void releaseContext();

    GlWrap();
    // Releases the shared quad, the default shader, the shared vertex layouts and the render
    // window's GPU objects.
    ~GlWrap() override;

    // Once the device exists: makes the default shader and loads its programs (with data-path
    // mapping on), builds the shared quad, then switches the depth test off, culling off and
    // line antialiasing on.
    void init();
    // Every frame before drawing: the shared quad turns white.
    void beginFrame();

    // [SECTION] Setters: each drops its state object only when the value changes, unless noted.
    void depthMask( bool on );
    // A compare function.
    void depthFunc( int compare );
    // Blend factors for colour and alpha, both functions add; always drops the blend state.
    void blendFunc( int src, int dst );
    void colorMask( bool r, bool g, bool b, bool a );
    // SCISSOR_TEST, DEPTH_TEST and BLEND change their descriptions; other values nothing.
    void enable_from_enum( int cap, bool on );
    // BIT_DEPTH_TEST and BIT_BLEND change their descriptions; other bits nothing.
    void enable_from_bit( int bit, bool on );
    // The default shader's textured flag becomes f != 0; nothing before init.
    void enable_default_texture( float f );
    // The enable word becomes BIT_RESET alone; all colours and depth writes on.
    void resetState();
    void viewport( int x, int y, int w, int h );
    void scissor( int x, int y, int w, int h );
    bool getScissorEnabled() const { return m_rasterDesc.scissorEnabled != 0; }

    // [SECTION] Enable bits.
    static int translate_to_bit( int cap );
    uint32_t& currentEnableWord() { return m_enableStack[m_enableIndex - 1]; }
    int getEnableIndex() const { return m_enableIndex; }
    // Set or clear the capability's bit, then apply it (TEXTURE_2D to the default texture flag).
    void enable( int cap ) { switchCap( cap, true ); }
    void disable( int cap ) { switchCap( cap, false ); }
    // Push copies the current word above it; pop steps back and re-applies the bits that differ.
    // A push onto a full stack or a pop of the base entry is refused with one line on standard
    // error.
    void pushAttrib();
    void popAttrib();
    // Re-applies blending, the depth test and the default shader's textured flag where old and
    // now differ.
    void change_enable_state( uint32_t old, uint32_t now );

    // [SECTION] Blend and clear values; these always drop the blend state.
    // A blend equation, FUNC_ADD to FUNC_MAX.
    void blendEquation( int eq );
    void blendColor( float r, float g, float b, float a );
    void clearColor( float r, float g, float b, float a ) { m_clearColour = { r, g, b, a }; }
    void clearDepthStencil( float depth, int stencil );

    void dropDepthStencilState() { m_depthStencilState = nullptr; }
    void dropBlendState() { m_blendState = nullptr; }
    void dropRasterState() { m_rasterState = nullptr; }

    // [SECTION] Device work.
    void flushState();
    // Clear bits.
    void clear( int flags );
    // clear with the scissor test off, which is restored afterwards.
    void clearNoScissor( int flags );
    // The shared quad's colour, sent at once.
    void color( const math::v4& colour );
    // Opens a debug marker; the caller closes it with the device context's PopMarker and drops
    // the last marker name.
    void pushMarker( const char* name );
    // Reads colour target 0 into the bound pixel buffer; format, type and destination are not
    // used.
    void readPixels( int x, int y, int w, int h, int format, int type, void* destination );
    void pointSpriteControl( [[maybe_unused]] bool on, [[maybe_unused]] int mode,
                             [[maybe_unused]] unsigned value )
    {
    }

    const glwrap_internal::SharedQuad& getQuad() const { return m_quad; }
    // Null before init.
    DefaultShader* getDefaultShader() const { return m_defaultShader.get(); }

    // [SECTION] Vertex arrays.
    // Draws the shared quad as a triangle strip with the program bound at the time.
    void drawQuad();
    void enableArray( const VertexArray& array ) { array.enable( *this ); }
    void disableArray( const VertexArray& array ) { array.disable( *this ); }

    // [SECTION] The texture the textured default program samples. Setting it binds it at pixel
    // unit 0 (null unbinds the unit); the wrapper keeps it alive until the next set.
    void setDefaultTexture( const common::StrongHandle<TextureObject>& texture );
    const common::StrongHandle<TextureObject>& getDefaultTexture() const { return m_defaultTexture; }

    // [SECTION] State read and written directly by drawing code, which drops the matching state
    // object after writing a description.
    Viewport m_viewport;
    Scissor m_scissor;
    bool m_vertexStageActive = false;
    bool m_fragmentStageActive = false;
    kel::IntrusivePtr_c<kel::DepthStencilState_c> m_depthStencilState; // null: rebuild
    kel::DepthStencilStateDesc_c m_depthStencilDesc;
    kel::IntrusivePtr_c<kel::BlendState_c> m_blendState; // null: rebuild
    kel::BlendStateDesc_c m_blendDesc;
    kel::IntrusivePtr_c<kel::RasterState_c> m_rasterState; // null: rebuild
    kel::RasterStateDesc_c m_rasterDesc;
    uint32_t m_enableStack[kEnableStackDepth] = {};
    int m_enableIndex = 1; // 1-based entry of the current word
    math::v4 m_clearColour = { 1, 1, 1, 1 };
    float m_clearDepth = 1.0f;
    int m_clearStencil = 0;

private:
    void switchCap( int cap, bool on );

    glwrap_internal::StateObjectCache<kel::DepthStencilStateDesc_c, kel::DepthStencilState_c>
        m_depthStencilCache;
    glwrap_internal::StateObjectCache<kel::BlendStateDesc_c, kel::BlendState_c> m_blendCache;
    glwrap_internal::StateObjectCache<kel::RasterStateDesc_c, kel::RasterState_c> m_rasterCache;
    glwrap_internal::SharedQuad m_quad;
    std::unique_ptr<DefaultShader> m_defaultShader;
    common::StrongHandle<TextureObject> m_defaultTexture;
};

} // namespace zon
