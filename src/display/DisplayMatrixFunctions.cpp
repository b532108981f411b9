#include "display/DisplayMatrixFunctions.h"

#include "display/DisplayFunctionHelpers.h"
#include "graphics/GfxDevice.h"
#include "script/gmMachine.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

namespace lumo2d
{

namespace
{

// [SECTION] Stack checks

const char* StackName( zon::MatrixMode mode )
{
    return mode == zon::PROJECTION ? "projection" : mode == zon::MODELVIEW ? "model-view" : "texture";
}

// True when the stack of mode has room for one more entry; the message otherwise.
bool CanPush( gmThread* thread, zon::GlWrap& wrap, zon::MatrixMode mode )
{
    const zon::TransformStack& stack = wrap.getStack( mode );
    if ( stack.getDepth() < stack.getCapacity() )
        return true;
    LogCallError( thread, "the %s matrix stack is full (%d entries): push refused", StackName( mode ),
                  stack.getCapacity() );
    return false;
}

// True when the stack of mode holds more than its base entry; the message otherwise.
bool CanPop( gmThread* thread, zon::GlWrap& wrap, zon::MatrixMode mode )
{
    if ( wrap.getStack( mode ).getDepth() > 1 )
        return true;
    LogCallError( thread, "the %s matrix stack holds one entry: pop refused", StackName( mode ) );
    return false;
}

zon::MatrixMode CurrentMode( const zon::GlWrap& wrap )
{
    return zon::MatrixMode( wrap.getMatrixMode() );
}

// [SECTION] The current stack

template <zon::MatrixMode mode> int gmfUse( gmThread*, zon::GlWrap& wrap )
{
    wrap.matrixMode( mode );
    return GM_OK;
}

// Z.PushMatrix(): a copy of the current stack's top above it.
int gmfPushMatrix( gmThread* thread, zon::GlWrap& wrap )
{
    if ( !CanPush( thread, wrap, CurrentMode( wrap ) ) )
        return GM_EXCEPTION;
    wrap.pushMatrix();
    return GM_OK;
}

int gmfPopMatrix( gmThread* thread, zon::GlWrap& wrap )
{
    if ( !CanPop( thread, wrap, CurrentMode( wrap ) ) )
        return GM_EXCEPTION;
    wrap.popMatrix();
    return GM_OK;
}

// Z.Translate( vector3 ): top = top x translation; Z.Scale( vector3 ): top = top x diagonal( x,
// y, z, 1 ).
int gmfTranslate( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    math::v3 v{};
    if ( !args.vector3( 0, "translation", v ) )
        return GM_EXCEPTION;
    wrap.translate( v.x, v.y, v.z );
    return GM_OK;
}

int gmfScale( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    math::v3 v{};
    if ( !args.vector3( 0, "scale", v ) )
        return GM_EXCEPTION;
    wrap.scale( v.x, v.y, v.z );
    return GM_OK;
}

// Z.Rotate( axis, angle ): top = top x rotation by angle radians about the axis, not normalised.
int gmfRotate( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    math::v3 axis{};
    float angle = 0.0f;
    if ( !args.vector3( 0, "axis", axis ) || !args.number( 1, "angle", angle ) )
        return GM_EXCEPTION;
    wrap.rotate( angle, axis.x, axis.y, axis.z );
    return GM_OK;
}

// [SECTION] Screen space

// Argument index as a float when it is an int or a float, else fallback.
float OptionalNumber( gmThread* thread, int index, float fallback )
{
    const gmVariable& argument = thread->Param( index );
    return argument.m_type == GM_FLOAT ? argument.m_value.m_float
           : argument.m_type == GM_INT ? float( argument.m_value.m_int )
                                       : fallback;
}

// Z.PushScreenSpace( [viewportSized, near, far] ): pushes a pixel-unit orthographic projection,
// 1920 x 1080 or the viewport's size, y down when the device's orientation factor is positive
// and up otherwise, and an identity model-view, which is current afterwards. Arguments of other
// types take their defaults without a report.
int gmfPushScreenSpace( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    if ( !CanPush( thread, wrap, zon::PROJECTION ) || !CanPush( thread, wrap, zon::MODELVIEW ) )
        return GM_EXCEPTION;
    const bool viewportSized = args.optInteger( 0, 0 ) != 0;
    const float zNear = OptionalNumber( thread, 1, -1.0f );
    const float zFar = OptionalNumber( thread, 2, 1.0f );
    const zon::Viewport& viewport = wrap.m_viewport;
    const float width = viewportSized ? float( viewport.width ) : 1920.0f;
    const float height = viewportSized ? float( viewport.height ) : 1080.0f;

    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    const float offset = device != nullptr ? device->GetSubPixelOffset() : 0.0f;
    const bool yDown = device == nullptr || device->GetRenderTargetFlip() > 0.0f;
    // The device's pixel offset in this projection's units; none over an empty viewport.
    const float dx = offset != 0.0f && viewport.width != 0 ? -offset * width / float( viewport.width ) : 0.0f;
    const float dy =
        offset != 0.0f && viewport.height != 0 ? -offset * height / float( viewport.height ) : 0.0f;
    const float bottom = yDown ? height + dy : dy;
    const float top = yDown ? dy : height + dy;

    wrap.matrixMode( zon::PROJECTION );
    wrap.pushMatrix();
    wrap.loadMatrix( math::matrix::Ortho( dx, width + dx, bottom, top, zNear, zFar ) );
    wrap.matrixMode( zon::MODELVIEW );
    wrap.pushMatrix();
    wrap.loadIdentity();
    return GM_OK;
}

// Z.PopScreenSpace(): pops the projection and the model-view stack; model-view stays current.
int gmfPopScreenSpace( gmThread* thread, zon::GlWrap& wrap )
{
    if ( !CanPop( thread, wrap, zon::PROJECTION ) || !CanPop( thread, wrap, zon::MODELVIEW ) )
        return GM_EXCEPTION;
    wrap.matrixMode( zon::PROJECTION );
    wrap.popMatrix();
    wrap.matrixMode( zon::MODELVIEW );
    wrap.popMatrix();
    return GM_OK;
}

} // namespace

void RegisterDisplayMatrixFunctions( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "UseModelView", WithWrap<gmfUse<zon::MODELVIEW>>, nullptr },
        { "UseProjection", WithWrap<gmfUse<zon::PROJECTION>>, nullptr },
        { "PushMatrix", WithWrap<gmfPushMatrix>, nullptr },
        { "PopMatrix", WithWrap<gmfPopMatrix>, nullptr },
        { "Translate", WithWrap<gmfTranslate>, nullptr },
        { "Rotate", WithWrap<gmfRotate>, nullptr },
        { "Scale", WithWrap<gmfScale>, nullptr },
        { "PushScreenSpace", WithWrap<gmfPushScreenSpace>, nullptr },
        { "PopScreenSpace", WithWrap<gmfPopScreenSpace>, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace lumo2d
