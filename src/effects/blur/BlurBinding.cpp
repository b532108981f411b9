/*
 * Lets scripts drive a Blur through Begin and End. Both functions check the object and their
 * arguments before they touch the blur, so a bad call raises the exception and leaves it as it
 * was.
 */
#include "effects/blur/BlurBinding.h"

#include "script/support/ScriptArgs.h"

#include <algorithm>
#include <iterator>

using lumo2d::Blur;

namespace
{

constexpr const char* kClassName = "lumo2d::Blur";
constexpr const char* kLabel = "blur";
// Beyond any window; the blur holds its size to the window's back buffer.
constexpr float kSideLimit = 65536.0f;

// Argument index as a number of at least 1, truncated.
bool SideArg( gmThread* thread, int index, const char* name, int& value )
{
    const gmVariable& argument = thread->Param( index );
    // An argument that is neither an int nor a float becomes 0 and fails the test below with the
    // same error.
    const float side = argument.IsInt()     ? float( argument.GetInt() )
                       : argument.IsFloat() ? argument.GetFloat()
                                            : 0.0f;
    // Written as a negation so that NaN, which compares false with everything, is refused as well.
    if ( !( side >= 1.0f ) )
    {
        LogCallError( thread, "expecting param %d (%s) as a number of at least 1", index, name );
        return false;
    }
    // The limit is applied before the cast, which keeps the value within the range of int: 1920.7
    // gives 1920 and 1e12 gives 65536.
    value = int( std::min( side, kSideLimit ) );
    return true;
}

// blur.Begin( width, height )
int gmBegin( gmThread* thread )
{
    SCRIPT_ARGS;
    Blur* self = args.self<Blur>( kClassName, kLabel );
    int width = 0;
    int height = 0;
    if ( self == nullptr || !SideArg( thread, 0, "width", width ) || !SideArg( thread, 1, "height", height ) )
        return GM_EXCEPTION;
    self->begin( width, height );
    return GM_OK;
}

// blur.End( amount )
int gmEnd( gmThread* thread )
{
    SCRIPT_ARGS;
    Blur* self = args.self<Blur>( kClassName, kLabel );
    float amount = 0.0f;
    if ( self == nullptr || !args.number( 0, "amount", amount ) )
        return GM_EXCEPTION;
    self->end( amount );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<Blur>::s_name = "Blur";

template <>
gmFunctionEntry StrongWrapper<Blur>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Blur ),
    { "Begin", gmBegin, nullptr },
    { "End", gmEnd, nullptr },
};
template <> int StrongWrapper<Blur>::s_num_functions = int( std::size( s_type_functions ) );

void gm_blur_init( gmMachine* machine )
{
    StrongWrapper<Blur>::Init( machine );
}
