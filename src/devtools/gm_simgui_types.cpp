// The script types "LayoutColorSet" and "DataArray", and the colour-set stack functions.

#include "devtools/Data_Array.h"
#include "devtools/GM_ColorSet.h"
#include "devtools/gm_simgui_internal.h"
#include "devtools/simgui_views.h"
#include "script/gmThread.h"
#include "script/support/ScriptArgs.h"
#include "script/support/StrongWrapper.h"

#include <iterator>

using SIMGUI::GM_ColorSet;

namespace
{

// 1 << 20 is 1,048,576 elements, which is 4 MiB of four-byte floats in one array.
constexpr int kMaxDataArrayCount = 1 << 20;

// colour := the x, y and z of a vector3 argument 0; any other value changes nothing.
int SetColor( gmThread* thread, math::v4 SIMGUI::ColorSet::*colour )
{
    const ScriptArgs args( thread );
    GM_ColorSet* set = args.self<GM_ColorSet>( "SIMGUI::GM_ColorSet" );
    if ( set == nullptr )
        return GM_EXCEPTION;
    const gmVariable& value = thread->Param( 0 );
    if ( value.m_type == GM_VEC3 )
    {
        // The member pointer selects which colour of the set is written. w is left as it was, so {
        // 0, 0, 0, 1 } set from (1, 0.5, 0) becomes { 1, 0.5, 0, 1 }.
        math::v4& target = set->*colour;
        target.x = value.m_value.m_vec3[0];
        target.y = value.m_value.m_vec3[1];
        target.z = value.m_value.m_vec3[2];
    }
    // An argument of another type also ends here, so the script carries on with the set unchanged
    // and gets no error.
    return GM_OK;
}

int gmfSetWhite( gmThread* thread )
{
    return SetColor( thread, &SIMGUI::ColorSet::white );
}
int gmfSetNormal( gmThread* thread )
{
    return SetColor( thread, &SIMGUI::ColorSet::normal );
}
int gmfSetActive( gmThread* thread )
{
    return SetColor( thread, &SIMGUI::ColorSet::active );
}
int gmfSetPassive( gmThread* thread )
{
    return SetColor( thread, &SIMGUI::ColorSet::passive );
}

// array.GUI( lo, hi ): a 300 x 75 graph of the whole array.
int gmfDataArrayGUI( gmThread* thread )
{
    SCRIPT_ARGS;
    Data_Array* array = args.self<Data_Array>( "Data_Array" );
    // The self check comes first, so OpenLayout is not called for a bad object. Without a layout
    // the call ends before anything is drawn.
    if ( array == nullptr || SIMGUI::script::OpenLayout( thread ) == nullptr )
        return GM_EXCEPTION;
    const float lo = SIMGUI::script::LooseFloat( thread->Param( 0 ), 0.0f );
    const float hi = SIMGUI::script::LooseFloat( thread->Param( 1 ), 0.0f );
    // The graph reads the values in place through a raw pointer, so the array must not be resized
    // while draw_graph runs.
    SIMGUI::draw_graph( array->values.data(), int( array->values.size() ), lo, hi, 300, 75 );
    return GM_OK;
}

// array.PushBackSlideDown( value )
int gmfPushBackSlideDown( gmThread* thread )
{
    SCRIPT_ARGS;
    Data_Array* array = args.self<Data_Array>( "Data_Array" );
    if ( array == nullptr )
        return GM_EXCEPTION;
    // No layout is asked for here, unlike in GUI, so a script can add samples at a point where it
    // is not drawing.
    array->PushBackSlideDown( SIMGUI::script::LooseFloat( thread->Param( 0 ), 0.0f ) );
    return GM_OK;
}

} // namespace

// Explicit specialisations must be declared before the first use that would instantiate the
// template, so these definitions stay above the Init calls further down.
template <> const char* StrongWrapper<GM_ColorSet>::s_name = "LayoutColorSet";
template <>
gmFunctionEntry StrongWrapper<GM_ColorSet>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( GM_ColorSet ), { "SetWhite", gmfSetWhite, nullptr },
    { "SetNormal", gmfSetNormal, nullptr },         { "SetActive", gmfSetActive, nullptr },
    { "SetPassive", gmfSetPassive, nullptr },
};
// The count comes from the array itself, so a new entry needs no second edit. It has to follow the
// table, because the initialiser gives the array its length.
template <> int StrongWrapper<GM_ColorSet>::s_num_functions = int( std::size( s_type_functions ) );

template <> const char* StrongWrapper<Data_Array>::s_name = "DataArray";
template <>
gmFunctionEntry StrongWrapper<Data_Array>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Data_Array ),
    { "GUI", gmfDataArrayGUI, nullptr },
    { "PushBackSlideDown", gmfPushBackSlideDown, nullptr },
};
template <> int StrongWrapper<Data_Array>::s_num_functions = int( std::size( s_type_functions ) );

// Z.NewDataArray( count, value ): count floats, each value; the count is an int up to 2^20.
template <> int StrongWrapper<Data_Array>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    int count = 0;
    // The limit passed is one past the largest count: 1048576 is accepted and 1048577 ends in an
    // exception before anything is allocated.
    if ( !args.index( 0, "count", kMaxDataArrayCount + 1, count ) )
        return GM_EXCEPTION;
    const float value = SIMGUI::script::LooseFloat( thread->Param( 1 ), 0.0f );
    // The new array goes straight into a StrongHandle and the script value is built from that
    // handle, so there is no raw pointer to delete here.
    thread->Push( gmVar_strongwrapper( thread->GetMachine(),
                                       common::StrongHandle<Data_Array>( new Data_Array( count, value ) ) ) );
    return GM_OK;
}

namespace SIMGUI::script
{

void RegisterColorSetType( gmMachine& machine )
{
    StrongWrapper<GM_ColorSet>::Init( &machine );
}

void RegisterDataArrayType( gmMachine& machine )
{
    StrongWrapper<Data_Array>::Init( &machine );
}

int gmfPushColorSet( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_ColorSet* set = args.object<GM_ColorSet>( 0, "colorset", "SIMGUI::GM_ColorSet" );
    if ( set == nullptr )
        return GM_EXCEPTION;
    // Reached only with a valid set. A call that failed above has pushed nothing and must not be
    // matched by a pop.
    PushColorSet( *set );
    return GM_OK;
}

int gmfPopColorSet( gmThread* )
{
    // Takes off one set, so a script calls this once for each push that succeeded.
    PopColorSet();
    return GM_OK;
}

} // namespace SIMGUI::script
