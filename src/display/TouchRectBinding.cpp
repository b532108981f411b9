/*
 * Makes the drawable known to scripts by specialising the static members of StrongWrapper: its
 * name, method table, table size and constructor function. RegisterTouchRect then hands the type
 * to the machine through Init.
 */
#include "display/TouchRectBinding.h"

#include "display/SpriteMng.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using lumo2d::SpriteMng;
using lumo2d::TouchRect;

template <> const char* StrongWrapper<TouchRect>::s_name = "TouchRect";

template <>
gmFunctionEntry StrongWrapper<TouchRect>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( TouchRect ),
};
template <> int StrongWrapper<TouchRect>::s_num_functions = int( std::size( s_type_functions ) );

// Z.NewTouchRect( mng ), whatever the number of arguments.
template <> int StrongWrapper<TouchRect>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* manager = args.object<SpriteMng>( 0, "mng", "lumo2d::SpriteMng" );
    if ( manager == nullptr )
        return GM_EXCEPTION;
    // The local handle holds the new object while the script variable is made from it and pushed.
    const common::StrongHandle<TouchRect> rect( new TouchRect( common::StrongHandle<SpriteMng>( manager ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), rect ) );
    return GM_OK;
}

namespace lumo2d
{
void RegisterTouchRect( gmMachine& machine )
{
    StrongWrapper<TouchRect>::Init( &machine );
}
} // namespace lumo2d
