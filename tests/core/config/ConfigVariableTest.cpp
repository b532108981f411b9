/*
 * Checks a single configuration variable on its own, outside any namespace: how it prints, which
 * formats it takes, how it steps, converts between types and reports changes. The larger tests are
 * tables whose rows hold a setup function and the expected text, and each row runs on a fresh
 * variable so that no type, range or format carries over. Setters decide the variable's type, so
 * the order of calls inside a setup matters. Results are mostly compared as printed text, which
 * lets one table cover all the types.
 */
#include "core/config/ConfigVariable.h"
#include "core/config/Callback.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace kel;

namespace
{

// Copies the text into a std::string, so the result outlives the local String_c and EXPECT_EQ
// compares characters rather than pointers.
std::string AsString( const ConfigVariable_c& variable )
{
    String_c text;
    variable.GetAsString( text );
    return text.c_str();
}

TEST( ConfigVariableTest, GetAsString )
{
    struct Case_s
    {
        const char* label;
        // A plain function pointer is enough because the setups capture nothing; they work only on
        // the variable passed in.
        void ( *setup )( ConfigVariable_c& );
        const char* text;
    };
    const Case_s cases[] = {
        { "float times scale, default format",
          []( ConfigVariable_c& v )
          {
              // 0.5 * 100 = 50, printed with three decimals when no format is set. The stored
              // value itself is not multiplied.
              v.SetFloat( 0.5f );
              v.SetScale( 100.0f );
          },
          "50.000" },
        { "int", []( ConfigVariable_c& v ) { v.SetInt( -5 ); }, "-5" },
        { "uint within the int range", []( ConfigVariable_c& v ) { v.SetUInt( 2147483647u ); },
          "2147483647" },
        // Printed with "%d", like an int.
        { "uint above the int range", []( ConfigVariable_c& v ) { v.SetUInt( 4294967295u ); }, "-1" },
        { "bool", []( ConfigVariable_c& v ) { v.SetBool( true ); }, "Yes" },
        { "bool false", []( ConfigVariable_c& v ) { v.SetBool( false ); }, "No" },
        { "string", []( ConfigVariable_c& v ) { v.SetString( "abc" ); }, "abc" },
        { "string format",
          []( ConfigVariable_c& v )
          {
              v.SetString( "abc" );
              // The format comes after the value because SetFormat checks it against the type the
              // variable has at that moment.
              v.SetFormat( "[%s]" );
          },
          "[abc]" },
        { "int with a float format is scaled",
          []( ConfigVariable_c& v )
          {
              v.SetInt( 3 );
              v.SetFormat( "%.2f" );
              // A floating conversion on an int brings the scale in: 3 * 0.5 = 1.5, which "%.2f"
              // prints as 1.50.
              v.SetScale( 0.5f );
          },
          "1.50" },
        { "uint hex format",
          []( ConfigVariable_c& v )
          {
              v.SetUInt( 255 );
              v.SetFormat( "%x" );
          },
          "ff" },
        // The type changed after the format was set: the format no longer fits and is not used.
        { "stale format",
          []( ConfigVariable_c& v )
          {
              v.SetInt( 3 );
              v.SetFormat( "%d" );
              v.SetString( "x" );
          },
          "x" },
    };
    for ( const Case_s& c : cases )
    {
        ConfigVariable_c variable( nullptr, "v" );
        c.setup( variable );
        EXPECT_EQ( AsString( variable ), c.text ) << c.label;
    }
}

TEST( ConfigVariableTest, SetFormatTakesOneConversionOfTheVariablesClass )
{
    struct Case_s
    {
        ConfigVariable_c::Type_e type;
        const char* format;
        bool accepted;
    };
    // An accepted format holds exactly one conversion, and "%%" counts as literal text: "%%%d%%"
    // prints 5 as %5%. Integer variables also take floating conversions, but a float refuses "%d".
    // The empty string is the one accepted format without a conversion.
    const Case_s cases[] = {
        { ConfigVariable_c::kInt, "%n", false },  // would write memory
        { ConfigVariable_c::kInt, "%s", false },  // would read an int as a pointer
        { ConfigVariable_c::kInt, "%*d", false }, // would pull a second argument
        { ConfigVariable_c::kInt, "%d%d", false },
        { ConfigVariable_c::kInt, "%ld", false },
        { ConfigVariable_c::kInt, "%100d", false }, // width of three digits
        { ConfigVariable_c::kInt, "%'d", false },
        { ConfigVariable_c::kInt, "%", false },
        { ConfigVariable_c::kInt, "no conversion", false },
        { ConfigVariable_c::kFloat, "%.100f", false },
        { ConfigVariable_c::kFloat, "%d", false },
        { ConfigVariable_c::kString, "%f", false },
        { ConfigVariable_c::kInt, "%%%d%%", true },
        { ConfigVariable_c::kFloat, "%-+ #09.2e", true },
        { ConfigVariable_c::kUInt, "%c", true },
        { ConfigVariable_c::kBool, "%g", true },
        { ConfigVariable_c::kString, "%-10s|", true },
        { ConfigVariable_c::kInt, "", true }, // clears the format
    };
    for ( const Case_s& c : cases )
    {
        ConfigVariable_c variable( nullptr, "v" );
        // Gives the variable the row's type before any format is tried; the values themselves play
        // no part in the check.
        switch ( c.type )
        {
        case ConfigVariable_c::kString:
            variable.SetString( "" );
            break;
        case ConfigVariable_c::kBool:
            variable.SetBool( false );
            break;
        case ConfigVariable_c::kInt:
            variable.SetInt( 0 );
            break;
        case ConfigVariable_c::kUInt:
            variable.SetUInt( 0 );
            break;
        case ConfigVariable_c::kFloat:
            variable.SetFloat( 0.0f );
            break;
        }
        // Puts a known format in place first, so a refusal can be told from a reset to empty.
        variable.SetFormat( "%5d" );
        EXPECT_EQ( variable.SetFormat( c.format ), c.accepted ) << c.format;
        // Strings and floats are left out because "%5d" does not fit them either, so they have no
        // earlier format to keep.
        if ( !c.accepted && c.type != ConfigVariable_c::kString && c.type != ConfigVariable_c::kFloat )
        {
            EXPECT_STREQ( variable.GetFormat().c_str(), "%5d" ) << "a refused format keeps the old one";
        }
    }
}

TEST( ConfigVariableTest, StepsSaturateAndClamp )
{
    struct Case_s
    {
        const char* label;
        void ( *setup )( ConfigVariable_c& );
        int direction; // +1 increase, -1 decrease
        const char* text;
    };
    const Case_s cases[] = {
        { "int at the range maximum",
          []( ConfigVariable_c& v )
          {
              // The bounds are ints, matching SetInt. A range of another type would be dropped
              // when the value changes the variable's type.
              v.SetRange( 0, 10 );
              v.SetInt( 10 );
          },
          1, "10" },
        { "int at INT_MAX without range", []( ConfigVariable_c& v ) { v.SetInt( INT_MAX ); }, 1,
          "2147483647" },
        { "int at INT_MIN without range", []( ConfigVariable_c& v ) { v.SetInt( INT_MIN ); }, -1,
          "-2147483648" },
        { "int with a large step",
          []( ConfigVariable_c& v )
          {
              // Even an increase can hit the lower limit when the step is negative: -2 + INT_MIN
              // lies below INT_MIN, so the result stays at INT_MIN instead of wrapping to a
              // positive number.
              v.SetInt( -2 );
              v.SetStep( INT_MIN );
          },
          1, "-2147483648" },
        // The subtraction must not wrap to 4294967295 and clamp to the maximum.
        { "uint 0 with range 0 to 10",
          []( ConfigVariable_c& v )
          {
              v.SetRange( 0u, 10u );
              v.SetUInt( 0 );
          },
          -1, "0" },
        // Stays at UINT_MAX (a wrap would give 0), which prints as -1.
        { "uint at UINT_MAX", []( ConfigVariable_c& v ) { v.SetUInt( UINT_MAX ); }, 1, "-1" },
        { "uint step 3 into the range maximum",
          []( ConfigVariable_c& v )
          {
              // 9 + 3 = 12 passes the maximum, so the value lands on 10 rather than staying at 9.
              v.SetRange( 0u, 10u );
              v.SetUInt( 9 );
              v.SetStep( 3 );
          },
          1, "10" },
        { "float clamps to the range",
          []( ConfigVariable_c& v )
          {
              // 1.0 + 0.5 = 1.5 is cut to the upper bound 1.2. The default format then prints
              // three decimals.
              v.SetRange( 0.0f, 1.2f );
              v.SetFloat( 1.0f );
              v.SetStep( 0.5f );
          },
          1, "1.200" },
        { "float steps down",
          []( ConfigVariable_c& v )
          {
              v.SetFloat( 1.0f );
              v.SetStep( 0.25f );
          },
          -1, "0.750" },
        { "bool toggles", []( ConfigVariable_c& v ) { v.SetBool( false ); }, -1, "Yes" },
        { "string does not change", []( ConfigVariable_c& v ) { v.SetString( "s" ); }, 1, "s" },
    };
    for ( const Case_s& c : cases )
    {
        ConfigVariable_c variable( nullptr, "v" );
        c.setup( variable );
        if ( c.direction > 0 )
            variable.IncreaseValue();
        else
            variable.DecreaseValue();
        EXPECT_EQ( AsString( variable ), c.text ) << c.label;
    }
}

TEST( ConfigVariableTest, TypeChangeConvertsTheStepAndDropsTheRange )
{
    ConfigVariable_c variable( nullptr, "v" );
    // Range and step are given as ints, so the SetFloat below is a real type change. The step
    // survives as 2.0, giving 1.0 + 2.0 = 3.0, but the bounds do not.
    variable.SetRange( 0, 5 );
    variable.SetStep( 2 );
    variable.SetFloat( 1.0f );
    EXPECT_FLOAT_EQ( variable.GetFloatStep(), 2.0f );
    EXPECT_FALSE( variable.HasRange() );
    variable.IncreaseValue();
    EXPECT_FLOAT_EQ( variable.GetFloat(), 3.0f );
}

TEST( ConfigVariableTest, ReadsByType )
{
    ConfigVariable_c variable( nullptr, "v" );
    // Reading as an int truncates toward zero: -2.7 gives -2, where rounding down would give -3.
    // As a bool, any nonzero value is true.
    variable.SetFloat( -2.7f );
    EXPECT_EQ( variable.GetInt(), -2 );
    EXPECT_TRUE( variable.GetBool() );
    // A plain cast of an out-of-range float or a NaN to int is undefined in C++, so the getter has
    // to handle both: 1e10 saturates to INT_MAX and NaN reads as 0.
    variable.SetFloat( 1e10f );
    EXPECT_EQ( variable.GetInt(), INT_MAX );
    variable.SetFloat( std::nanf( "" ) );
    EXPECT_EQ( variable.GetInt(), 0 );
    // Negative zero compares equal to zero, so it reads as false despite its sign bit.
    variable.SetFloat( -0.0f );
    EXPECT_FALSE( variable.GetBool() );
    variable.SetUInt( 7 );
    EXPECT_FLOAT_EQ( variable.GetFloat(), 7.0f );
}

// The callbacks are plain function pointers and cannot capture locals, so they leave their
// argument in these globals. Each one starts at a value different from the one its check expects,
// so a callback that never ran is noticed.
s32 g_lastInt = 0;
const char* g_lastText = nullptr;
bool g_lastBool = false;
float g_lastFloat = 0.0f;
u32 g_lastUInt = 0;

TEST( ConfigVariableTest, ChangeCallbackGetsTheTypedValue )
{
    ConfigVariable_c variable( nullptr, "v" );
    variable.OnChangeEvent(); // without a callback nothing happens

    // Kept in a named pointer because FunctionIs is later asked about this same function.
    void ( *onInt )( s32 ) = []( s32 value ) { g_lastInt = value; };
    variable.SetInt( -9 );
    // The variable owns the callback from here on, so the test never deletes it. The value is set
    // first, and the callback's parameter type matches the variable's type at the time of the
    // event.
    variable.SetCallback( new CallbackP1<s32>( onInt ) );
    variable.OnChangeEvent();
    EXPECT_EQ( g_lastInt, -9 );

    // Each replacement frees the callback it replaces (checked by the leak sanitizer).
    variable.SetString( "text" );
    CallbackP1<const char*>* onText =
        new CallbackP1<const char*>( []( const char* value ) { g_lastText = value; } );
    variable.SetCallback( onText );
    variable.OnChangeEvent();
    EXPECT_STREQ( g_lastText, "text" );
    // onText may be used only until the next SetCallback, which frees it, so both identity checks
    // come before that. The cast is needed because FunctionIs takes one generic function type for
    // all signatures.
    EXPECT_FALSE( onText->FunctionIs( reinterpret_cast<Callback_c::AnyFunction_t>( onInt ) ) );
    EXPECT_FALSE( onText->ObjectIs( &variable ) );

    variable.SetBool( true );
    variable.SetCallback( new CallbackP1<bool>( []( bool value ) { g_lastBool = value; } ) );
    variable.OnChangeEvent();
    EXPECT_TRUE( g_lastBool );

    // Above INT_MAX, where the printed form would turn negative; the callback must still receive
    // the full unsigned value.
    variable.SetUInt( 4000000000u );
    variable.SetCallback( new CallbackP1<u32>( []( u32 value ) { g_lastUInt = value; } ) );
    variable.OnChangeEvent();
    EXPECT_EQ( g_lastUInt, 4000000000u );

    variable.SetFloat( 0.5f );
    CallbackP1<float>* onFloat = new CallbackP1<float>( []( float value ) { g_lastFloat = value; } );
    variable.SetCallback( onFloat );
    variable.OnChangeEvent();
    EXPECT_FLOAT_EQ( g_lastFloat, 0.5f );
}

} // namespace
