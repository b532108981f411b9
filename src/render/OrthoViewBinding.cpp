/*
 * Lets scripts drive the camera through thin functions that fetch arguments, call one method and
 * push the result. Arguments are read in two ways: the Raw helpers take what is there without an
 * error, while GetPoint and ScriptArgs make the call fail on a wrong type. Points go back to
 * scripts as vector3 values with z 0. In this file the unqualified OrthoView is the glutils view;
 * the object behind `this` is lumo2d::OrthoView, which contains one.
 */
#include "render/OrthoViewBinding.h"

#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using glutils::OrthoView;
using math::v2;

namespace
{

const char kClassName[] = "lumo2d::OrthoView";

// Null when `this` is something else; ORTHO_VIEW_SELF turns that into GM_EXCEPTION before the view
// is touched.
lumo2d::OrthoView* Self( gmThread* thread )
{
    return StrongWrapper<lumo2d::OrthoView>::GetThis( thread, kClassName );
}

// The raw integer word of argument index: a flag, or an unchecked integer.
int RawInt( gmThread* thread, int index )
{
    // The type tag is not looked at, so a float gives its bit pattern and not its rounded value.
    // Callers that want a flag compare with 0, so any other word counts as true.
    return thread->Param( index ).m_value.m_int;
}

// The x, y and z of a vector3 argument; zeros for any other value.
math::v3 RawVector( gmThread* thread, int index )
{
    const gmVariable& argument = thread->Param( index );
    // The fallback is silent, and a vector4 falls under it too, unlike in GetPoint. SetView with a
    // vector4 for one point thus receives (0, 0) for it.
    if ( argument.m_type != GM_VEC3 )
        return { 0.0f, 0.0f, 0.0f };
    return { argument.m_value.m_vec3[0], argument.m_value.m_vec3[1], argument.m_value.m_vec3[2] };
}

// Drops z and keeps RawVector's fallback, so a wrong type becomes the origin.
v2 RawPoint( gmThread* thread, int index )
{
    const math::v3 v = RawVector( thread, index );
    return { v.x, v.y };
}

// The x and y of a vector3 or vector4 argument; otherwise logs the expectation.
bool GetPoint( gmThread* thread, int index, const char* name, v2& value )
{
    // The vector3 is stored in the variable itself, while a vector4 is a user object and needs the
    // lookup below. On failure value is not written.
    const gmVariable& argument = thread->Param( index );
    if ( argument.m_type == GM_VEC3 )
    {
        value = { argument.m_value.m_vec3[0], argument.m_value.m_vec3[1] };
        return true;
    }
    if ( const auto* vector = static_cast<const gmVector4*>( thread->ParamUser( index, GM_VECTOR4 ) ) )
    {
        value = { vector->x, vector->y };
        return true;
    }
    LogCallError( thread, "expecting param %d (%s) as vector3 or vector4", index, name );
    return false;
}

// Viewport x, y, width and height from arguments first to first + 3, aspect width / height.
zon::Viewport RawViewport( gmThread* thread, int first )
{
    // Width and height are fetched first because the aspect needs them as well. The casts make it
    // a float division: 1920 by 1080 gives about 1.78, where integers would give 1. A height of 0
    // gives aspect 0 and avoids the division.
    const int width = RawInt( thread, first + 2 );
    const int height = RawInt( thread, first + 3 );
    return { RawInt( thread, first ), RawInt( thread, first + 1 ), width, height,
             height != 0 ? float( width ) / float( height ) : 0.0f };
}

// Vector3 is a form that both RawPoint and GetPoint accept, so a script can hand a returned point
// straight to another method.
void Push( gmThread* thread, v2 v )
{
    thread->PushVector( v.x, v.y, 0.0f );
}

// The bound methods. Each starts from `this` and returns GM_EXCEPTION when it is not an
// OrthoView or a checked argument is of the wrong type.
#define ORTHO_VIEW_SELF                                                                                      \
    lumo2d::OrthoView* self = Self( thread );                                                                \
    if ( self == nullptr )                                                                                   \
        return GM_EXCEPTION;                                                                                 \
    [[maybe_unused]] OrthoView& view = self->view()

// A method that only passes `this`'s view to body.
#define ORTHO_VIEW_METHOD( name, body )                                                                      \
    int name( gmThread* thread )                                                                             \
    {                                                                                                        \
        ORTHO_VIEW_SELF;                                                                                     \
        body;                                                                                                \
        return GM_OK;                                                                                        \
    }

// Each body is a macro argument: commas must sit inside parentheses, as they do in the Push calls,
// or the preprocessor splits the body. The getters push exactly one value. GetSize and GetCenter
// are worked out from the four edges: left -4 and right 8 give width 12 and centre x 2. The size's
// y is top minus bottom, so it is negative when top lies below bottom in value. SetScreenViewport
// passes true only for exactly one argument that is not 0.
ORTHO_VIEW_METHOD( gmOrthoViewFlipY, view.flipY( RawInt( thread, 0 ) != 0 ) )
ORTHO_VIEW_METHOD( gmOrthoViewUseViewport, view.useViewport( RawInt( thread, 0 ) != 0 ) )
ORTHO_VIEW_METHOD( gmOrthoViewSetViewFit, view.setViewFit( RawInt( thread, 0 ) != 0 ) )
ORTHO_VIEW_METHOD( gmOrthoViewSetView, view.setView( RawPoint( thread, 0 ), RawPoint( thread, 1 ) ) )
ORTHO_VIEW_METHOD( gmOrthoViewPush, self->push() )
ORTHO_VIEW_METHOD( gmOrthoViewPop, self->pop() )
ORTHO_VIEW_METHOD( gmOrthoViewLeft, thread->PushFloat( view.left() ) )
ORTHO_VIEW_METHOD( gmOrthoViewRight, thread->PushFloat( view.right() ) )
ORTHO_VIEW_METHOD( gmOrthoViewTop, thread->PushFloat( view.top() ) )
ORTHO_VIEW_METHOD( gmOrthoViewBottom, thread->PushFloat( view.bottom() ) )
ORTHO_VIEW_METHOD( gmOrthoViewGetMin, Push( thread, view.getMin() ) )
ORTHO_VIEW_METHOD( gmOrthoViewGetMax, Push( thread, view.getMax() ) )
ORTHO_VIEW_METHOD( gmOrthoViewGetSize,
                   Push( thread, { view.right() - view.left(), view.top() - view.bottom() } ) )
ORTHO_VIEW_METHOD( gmOrthoViewGetCenter, Push( thread, { ( view.left() + view.right() ) / 2.0f,
                                                         ( view.bottom() + view.top() ) / 2.0f } ) )
ORTHO_VIEW_METHOD( gmOrthoViewGetWidth, thread->PushFloat( float( view.getWidth() ) ) )
ORTHO_VIEW_METHOD( gmOrthoViewGetHeight, thread->PushFloat( float( view.getHeight() ) ) )
ORTHO_VIEW_METHOD( gmOrthoViewGetAspect, thread->PushFloat( view.getAspect() ) )
ORTHO_VIEW_METHOD( gmOrthoViewMouseNavigate, view.navigate() )
ORTHO_VIEW_METHOD( gmOrthoViewDrawGrid, self->draw() )
ORTHO_VIEW_METHOD( gmOrthoViewGetNaviOffset, const math::v3 navi = view.getNaviOffset();
                   thread->PushVector( navi.x, navi.y, navi.z ) )
ORTHO_VIEW_METHOD( gmOrthoViewSetNaviOffset, view.setNaviOffset( RawVector( thread, 0 ) ) )
ORTHO_VIEW_METHOD( gmOrthoViewGetMousePos, Push( thread, view.getMousePos() ) )
ORTHO_VIEW_METHOD( gmOrthoViewPrint, view.print() )
ORTHO_VIEW_METHOD( gmOrthoViewSetScreenViewport,
                   view.setScreenViewport( thread->GetNumParams() == 1 && RawInt( thread, 0 ) != 0 ) )
ORTHO_VIEW_METHOD( gmOrthoViewSetScreenPosition, view.setScreenPosition( RawViewport( thread, 0 ) ) )

int gmOrthoViewSetViewport( gmThread* thread )
{
    ORTHO_VIEW_SELF;
    // The argument count picks the overload: exactly two integers go through as they are, and any
    // other count is read as x, y, width and height, with the aspect derived from the last two.
    if ( thread->GetNumParams() == 2 )
        view.setViewport( RawInt( thread, 0 ), RawInt( thread, 1 ) );
    else
        view.setViewport( RawViewport( thread, 0 ) );
    return GM_OK;
}

// view.<method>( number named name ) calls set with it.
template <void ( OrthoView::*set )( float )> int SetNumber( gmThread* thread, const char* name )
{
    // The extra name parameter does not fit the entry table's signature, so the setters built on
    // this need the small wrapper functions below.
    ORTHO_VIEW_SELF;
    gmfloat value = 0.0f;
    // A failed check returns before the setter is called, so the view keeps its old value.
    if ( !ScriptArgs( thread ).number( 0, name, value ) )
        return GM_EXCEPTION;
    ( view.*set )( value );
    return GM_OK;
}

// Binds the setter and the argument name, which leaves a function of the thread alone for the
// entry table.
int gmOrthoViewSetZnear( gmThread* thread )
{
    return SetNumber<&OrthoView::setZnear>( thread, "val" );
}

int gmOrthoViewSetZfar( gmThread* thread )
{
    return SetNumber<&OrthoView::setZfar>( thread, "val" );
}

// view.<method>( half extent "_Value0", centre ) calls set with them.
template <void ( OrthoView::*set )( float, v2 )> int SetHalfExtent( gmThread* thread )
{
    // Only the half extent is checked. The centre goes through RawPoint, so anything but a vector3
    // there centres the view on the origin without an error.
    ORTHO_VIEW_SELF;
    gmfloat half = 0.0f;
    if ( !ScriptArgs( thread ).number( 0, "_Value0", half ) )
        return GM_EXCEPTION;
    ( view.*set )( half, RawPoint( thread, 1 ) );
    return GM_OK;
}

// The half extent applies to x here and to y in gmOrthoViewSetViewY; the argument handling is
// shared.
int gmOrthoViewSetViewX( gmThread* thread )
{
    return SetHalfExtent<&OrthoView::setViewX>( thread );
}

int gmOrthoViewSetViewY( gmThread* thread )
{
    return SetHalfExtent<&OrthoView::setViewY>( thread );
}

// view.<method>( "_Value" ) pushes convert of it.
template <v2 ( OrthoView::*convert )( v2 )> int Convert( gmThread* thread )
{
    // Takes only the thread, so its instantiations stand in the entry table directly. All five
    // point conversions share it and differ just in the member function called.
    ORTHO_VIEW_SELF;
    v2 value;
    // Only x and y are used; the z of a vector3, or the z and w of a vector4, is ignored.
    if ( !GetPoint( thread, 0, "_Value", value ) )
        return GM_EXCEPTION;
    Push( thread, ( view.*convert )( value ) );
    return GM_OK;
}

int gmOrthoViewIsVisible( gmThread* thread )
{
    ORTHO_VIEW_SELF;
    v2 position;
    gmfloat radius = 0.0f;
    // The position is checked before the radius, so when both are wrong only the position is
    // reported.
    if ( !GetPoint( thread, 0, "_Pos", position ) || !ScriptArgs( thread ).number( 1, "_Radius", radius ) )
        return GM_EXCEPTION;
    // Scripts get the truth value as the integer 1 or 0.
    thread->PushInt( view.isVisible( position, radius ) ? 1 : 0 );
    return GM_OK;
}

#undef ORTHO_VIEW_METHOD
#undef ORTHO_VIEW_SELF

} // namespace

template <> const char* StrongWrapper<lumo2d::OrthoView>::s_name = "OrthoView";

// Push, Pop and DrawGrid act on the outer lumo2d::OrthoView, so that the wrapper's viewport and
// drawing state are included; the other entries written out here work on the view inside it. The
// names are what scripts call, so renaming one breaks scripts that use it.
template <>
gmFunctionEntry StrongWrapper<lumo2d::OrthoView>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( lumo2d::OrthoView ),
    { "FlipY", gmOrthoViewFlipY, nullptr },
    { "UseViewport", gmOrthoViewUseViewport, nullptr },
    { "SetViewport", gmOrthoViewSetViewport, nullptr },
    { "SetViewFit", gmOrthoViewSetViewFit, nullptr },
    { "SetViewX", gmOrthoViewSetViewX, nullptr },
    { "SetViewY", gmOrthoViewSetViewY, nullptr },
    { "SetView", gmOrthoViewSetView, nullptr },
    { "SetZnear", gmOrthoViewSetZnear, nullptr },
    { "SetZfar", gmOrthoViewSetZfar, nullptr },
    { "Push", gmOrthoViewPush, nullptr },
    { "Pop", gmOrthoViewPop, nullptr },
    { "Left", gmOrthoViewLeft, nullptr },
    { "Right", gmOrthoViewRight, nullptr },
    { "Top", gmOrthoViewTop, nullptr },
    { "Bottom", gmOrthoViewBottom, nullptr },
    { "GetMin", gmOrthoViewGetMin, nullptr },
    { "GetMax", gmOrthoViewGetMax, nullptr },
    { "GetSize", gmOrthoViewGetSize, nullptr },
    { "GetCenter", gmOrthoViewGetCenter, nullptr },
    { "GetWidth", gmOrthoViewGetWidth, nullptr },
    { "GetHeight", gmOrthoViewGetHeight, nullptr },
    { "GetAspect", gmOrthoViewGetAspect, nullptr },
    { "MouseNavigate", gmOrthoViewMouseNavigate, nullptr },
    { "DrawGrid", gmOrthoViewDrawGrid, nullptr },
    { "GetNaviOffset", gmOrthoViewGetNaviOffset, nullptr },
    { "SetNaviOffset", gmOrthoViewSetNaviOffset, nullptr },
    { "GetMousePos", gmOrthoViewGetMousePos, nullptr },
    { "ScreenToWorld", Convert<&OrthoView::screenToWorld>, nullptr },
    { "ScaleScreenToWorld", Convert<&OrthoView::scaleScreenToWorld>, nullptr },
    { "ScaleWorldToScreen", Convert<&OrthoView::scaleWorldToScreen>, nullptr },
    { "WorldToScreen", Convert<&OrthoView::worldToScreen>, nullptr },
    { "WorldToScreen1080", Convert<&OrthoView::worldToScreen1080>, nullptr },
    { "IsVisible", gmOrthoViewIsVisible, nullptr },
    { "Print", gmOrthoViewPrint, nullptr },
    { "SetScreenViewport", gmOrthoViewSetScreenViewport, nullptr },
    { "SetScreenPosition", gmOrthoViewSetScreenPosition, nullptr },
};
// Has to follow the table, whose length it takes; the entries from the common macro are counted
// too.
template <> int StrongWrapper<lumo2d::OrthoView>::s_num_functions = int( std::size( s_type_functions ) );

void gm_ortho_view_init( gmMachine& machine )
{
    StrongWrapper<lumo2d::OrthoView>::Init( &machine );
}
