// Index:
//   [SECTION] Argument readings
//   [SECTION] Int-or-float functions
//   [SECTION] Float functions
//   [SECTION] Random numbers
//   [SECTION] Conversion methods
//   [SECTION] Binding
//
// "Int or float" functions work in ints when every argument is an int and in floats when any is
// a float; any other argument raises an exception without a message. "Number" arguments log
// "expecting param %d (%s) as float or int".

#include "script/libs/gmMathLib.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "script/gmMachine.h"
#include "script/libs/gmBindArgs.h"
#include "script/libs/gmRandom.h"

namespace
{
// [SECTION] Argument readings

enum NumberKind
{
    KIND_INT,   // every argument is an int
    KIND_FLOAT, // at least one float; ints converted
    KIND_BAD,   // null or a type above float
};

// Reads the first count arguments into both forms.
NumberKind ReadNumbers( gmThread* thread, int count, gmint* ints, gmfloat* floats )
{
    NumberKind kind = KIND_INT;
    for ( int index = 0; index < count; ++index )
    {
        const gmVariable& param = thread->Param( index );
        if ( param.m_type == GM_INT )
        {
            ints[index] = param.m_value.m_int;
            floats[index] = gmfloat( param.m_value.m_int );
        }
        else if ( param.m_type == GM_FLOAT )
        {
            ints[index] = 0;
            floats[index] = param.m_value.m_float;
            kind = KIND_FLOAT;
        }
        else
        {
            return KIND_BAD;
        }
    }
    return kind;
}

int PushInt( gmThread* thread, gmint value )
{
    thread->PushInt( value );
    return GM_OK;
}

int PushFloat( gmThread* thread, gmfloat value )
{
    thread->PushFloat( value );
    return GM_OK;
}

// [SECTION] Float forms
// The float result of each function below for one float argument: the native computes it with its
// form, and the interpreter calls the form directly for such a call (gmFunctionObject::GetFloatForm).

gmfloat Abs( gmfloat x )
{
    return std::fabs( x );
}

gmfloat Sgn( gmfloat x )
{
    return x > 0.0f ? 1.0f : ( x < 0.0f ? -1.0f : 0.0f );
}

gmfloat Sqrt( gmfloat x )
{
    return std::sqrt( x );
}

gmfloat Floor( gmfloat x )
{
    return std::floor( x );
}

gmfloat Ceil( gmfloat x )
{
    return std::ceil( x );
}

gmfloat Round( gmfloat x )
{
    return std::floor( x + 0.5f );
}

gmfloat Exp( gmfloat x )
{
    return std::exp( x );
}

gmfloat Log( gmfloat x )
{
    return std::log( x );
}

// The single-precision factors 0x3C8EFA35 and 0x42652EE0.
const gmfloat DEG_TO_RAD = 0.0174532924f;
const gmfloat RAD_TO_DEG = 57.2957764f;

gmfloat DegToRad( gmfloat x )
{
    return x * DEG_TO_RAD;
}

gmfloat RadToDeg( gmfloat x )
{
    return x * RAD_TO_DEG;
}

gmfloat Cos( gmfloat x )
{
    return std::cos( x );
}

gmfloat Sin( gmfloat x )
{
    return std::sin( x );
}

gmfloat Tan( gmfloat x )
{
    return std::tan( x );
}

gmfloat ACos( gmfloat x )
{
    return std::acos( x );
}

gmfloat ASin( gmfloat x )
{
    return std::asin( x );
}

gmfloat ATan( gmfloat x )
{
    return std::atan( x );
}

gmfloat Sign( gmfloat x )
{
    return x < 0.0f ? -1.0f : 1.0f;
}

// [SECTION] Int-or-float functions

// The first count arguments through onInts( ints, floats ) when all are ints (floats holds
// them converted) or through onFloats( floats ) when any is a float. Other types raise an
// exception, logging badMessage when there is one.
template <int count, class OnInts, class OnFloats>
int IntOrFloat( gmThread* thread, OnInts onInts, OnFloats onFloats, const char* badMessage = nullptr )
{
    gmint ints[count];
    gmfloat floats[count];
    switch ( ReadNumbers( thread, count, ints, floats ) )
    {
    case KIND_INT:
        return PushInt( thread, onInts( ints, floats ) );
    case KIND_FLOAT:
        return PushFloat( thread, onFloats( floats ) );
    default:
        if ( badMessage != nullptr )
        {
            thread->LogException( "%s", badMessage );
        }
        return GM_EXCEPTION;
    }
}

int gmfAbs( gmThread* thread )
{
    return IntOrFloat<1>(
        thread,
        // The smallest int has no positive counterpart and stays itself.
        []( const gmint* i, const gmfloat* ) { return i[0] < 0 ? gmint( 0u - gmuint( i[0] ) ) : i[0]; },
        []( const gmfloat* f ) { return Abs( f[0] ); } );
}

int gmfSgn( gmThread* thread )
{
    return IntOrFloat<1>(
        thread, []( const gmint* i, const gmfloat* ) { return gmint( ( i[0] > 0 ) - ( i[0] < 0 ) ); },
        []( const gmfloat* f ) { return Sgn( f[0] ); }, "sgn( value ) passed non-int or float" );
}

int gmfSqrt( gmThread* thread )
{
    return IntOrFloat<1>(
        thread, []( const gmint*, const gmfloat* f ) { return gmFloatToInt( std::sqrt( f[0] ) ); },
        []( const gmfloat* f ) { return Sqrt( f[0] ); } );
}

int gmfPower( gmThread* thread )
{
    return IntOrFloat<2>(
        thread,
        []( const gmint*, const gmfloat* f )
        { return gmDoubleToInt( std::pow( double( f[0] ), double( f[1] ) ) ); },
        []( const gmfloat* f ) { return gmfloat( std::pow( double( f[0] ), double( f[1] ) ) ); } );
}

// Ints come back unchanged from the rounding functions.
int Rounding( gmThread* thread, gmfloat ( *round )( gmfloat ) )
{
    return IntOrFloat<1>(
        thread, []( const gmint* i, const gmfloat* ) { return i[0]; },
        [round]( const gmfloat* f ) { return round( f[0] ); } );
}

int gmfFloor( gmThread* thread )
{
    return Rounding( thread, Floor );
}

int gmfCeil( gmThread* thread )
{
    return Rounding( thread, Ceil );
}

int gmfRound( gmThread* thread )
{
    return Rounding( thread, Round );
}

int gmfExp( gmThread* thread )
{
    gmint i;
    gmfloat f;
    if ( thread->GetNumParams() != 1 || ReadNumbers( thread, 1, &i, &f ) == KIND_BAD )
    {
        return GM_EXCEPTION;
    }
    return PushFloat( thread, Exp( f ) );
}

// log( x ): the natural logarithm; log( base, x ): log10( x ) / log10( base ).
int gmfLog( gmThread* thread )
{
    int count = thread->GetNumParams();
    gmint i[2];
    gmfloat f[2];
    if ( count < 1 || count > 2 )
    {
        return GM_EXCEPTION;
    }
    NumberKind kind = ReadNumbers( thread, count, i, f );
    if ( kind == KIND_BAD )
    {
        return GM_EXCEPTION;
    }
    if ( count == 1 )
    {
        if ( kind == KIND_INT )
        {
            return PushInt( thread, gmDoubleToInt( std::log( double( i[0] ) ) ) );
        }
        return PushFloat( thread, Log( f[0] ) );
    }
    if ( kind == KIND_INT )
    {
        return PushInt( thread, gmFloatToInt( std::log10( f[1] ) / std::log10( f[0] ) ) );
    }
    return PushFloat( thread, gmfloat( std::log10( double( f[1] ) ) / std::log10( double( f[0] ) ) ) );
}

int gmfMin( gmThread* thread )
{
    return IntOrFloat<2>(
        thread, []( const gmint* i, const gmfloat* ) { return i[0] < i[1] ? i[0] : i[1]; },
        []( const gmfloat* f ) { return f[0] < f[1] ? f[0] : f[1]; } );
}

int gmfMax( gmThread* thread )
{
    return IntOrFloat<2>(
        thread, []( const gmint* i, const gmfloat* ) { return i[0] > i[1] ? i[0] : i[1]; },
        []( const gmfloat* f ) { return f[0] > f[1] ? f[0] : f[1]; } );
}

// clamp( lo, x, hi ): lo when x < lo, otherwise the smaller of x and hi.
int gmfClamp( gmThread* thread )
{
    return IntOrFloat<3>(
        thread,
        []( const gmint* i, const gmfloat* ) { return i[1] < i[0] ? i[0] : ( i[1] < i[2] ? i[1] : i[2] ); },
        []( const gmfloat* f ) { return f[1] < f[0] ? f[0] : ( f[1] < f[2] ? f[1] : f[2] ); } );
}

// [SECTION] Float functions

// One "floatValue" argument through a float form.
template <gmFloatForm form> int FloatFunction( gmThread* thread )
{
    const gmVariable& param = thread->Param( 0 );
    gmfloat x = param.m_value.m_float;
    if ( param.m_type != GM_FLOAT && !gmGetFloatParam( thread, 0, "floatValue", x ) )
    {
        return GM_EXCEPTION;
    }
    return PushFloat( thread, form( x ) );
}

int gmfDegToRad( gmThread* thread )
{
    return FloatFunction<DegToRad>( thread );
}

int gmfRadToDeg( gmThread* thread )
{
    return FloatFunction<RadToDeg>( thread );
}

int gmfCos( gmThread* thread )
{
    return FloatFunction<Cos>( thread );
}

int gmfSin( gmThread* thread )
{
    return FloatFunction<Sin>( thread );
}

int gmfTan( gmThread* thread )
{
    return FloatFunction<Tan>( thread );
}

int gmfACos( gmThread* thread )
{
    return FloatFunction<ACos>( thread );
}

int gmfASin( gmThread* thread )
{
    return FloatFunction<ASin>( thread );
}

int gmfATan( gmThread* thread )
{
    return FloatFunction<ATan>( thread );
}

int gmfATan2( gmThread* thread )
{
    gmfloat y, x;
    if ( !gmGetFloatParam( thread, 0, "floatValueY", y ) || !gmGetFloatParam( thread, 1, "floatValueX", x ) )
    {
        return GM_EXCEPTION;
    }
    return PushFloat( thread, std::atan2( y, x ) );
}

int gmfSmoothstep( gmThread* thread )
{
    gmfloat lo, hi, x;
    if ( !gmGetFloatParam( thread, 0, "min", lo ) || !gmGetFloatParam( thread, 1, "max", hi ) ||
         !gmGetFloatParam( thread, 2, "x", x ) )
    {
        return GM_EXCEPTION;
    }
    if ( x <= lo )
    {
        return PushFloat( thread, 0.0f );
    }
    if ( x >= hi )
    {
        return PushFloat( thread, 1.0f );
    }
    gmfloat t = ( x - lo ) / ( hi - lo );
    return PushFloat( thread, t * t * ( 3.0f - 2.0f * t ) );
}

int gmfSign( gmThread* thread )
{
    gmfloat x;
    if ( !gmGetFloatParam( thread, 0, "x", x ) )
    {
        return GM_EXCEPTION;
    }
    return PushFloat( thread, Sign( x ) );
}

// [SECTION] Random numbers

// randint( n ) draws from [0, n); randint( lo, hi ) from [lo, hi).
int gmfRandInt( gmThread* thread )
{
    gmint lo = 0;
    gmint hi;
    if ( thread->GetNumParams() == 1 )
    {
        if ( !gmGetIntParam( thread, 0, hi ) )
        {
            return GM_EXCEPTION;
        }
    }
    else if ( !gmGetIntParam( thread, 0, lo ) || !gmGetIntParam( thread, 1, hi ) )
    {
        return GM_EXCEPTION;
    }
    return PushInt( thread, gmRandomInt( lo, hi ) );
}

// randfloat( max ) draws from [0, max); randfloat( min, max ) between the bounds.
int gmfRandFloat( gmThread* thread )
{
    gmfloat lo = 0.0f;
    gmfloat hi;
    if ( thread->GetNumParams() == 1 )
    {
        if ( !gmGetFloatParam( thread, 0, "max", hi ) )
        {
            return GM_EXCEPTION;
        }
    }
    else if ( !gmGetFloatParam( thread, 0, "min", lo ) || !gmGetFloatParam( thread, 1, "max", hi ) )
    {
        return GM_EXCEPTION;
    }
    return PushFloat( thread, gmRandomFloat( lo, hi ) );
}

int gmfRandSeed( gmThread* thread )
{
    gmint seed;
    if ( !gmGetIntParam( thread, 0, seed ) )
    {
        return GM_EXCEPTION;
    }
    gm_init_genrand( gmuint( seed ) );
    return GM_OK;
}

// [SECTION] Conversion methods

// The leading decimal int of a text, as atoi reads it, held to the int range.
gmint LeadingInt( const char* text )
{
    long value = std::strtol( text, nullptr, 10 );
    if ( value > INT_MAX )
    {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : gmint( value );
}

// The leading number of a text, as atof reads it; 0 when there is none.
gmfloat LeadingFloat( const char* text )
{
    return gmfloat( std::strtod( text, nullptr ) );
}

// Three numbers of "<x, y, z>": separators are tabs, spaces, commas and '<'; '>' ends the text.
// After each number the characters '-', '.', digits and 'e' are skipped; one number fills all
// three components.
void ParseVector( const char* text, gmfloat* components )
{
    components[0] = components[1] = components[2] = 0.0f;
    int count = 0;
    while ( count < 3 && *text != '\0' && *text != '>' )
    {
        while ( *text == '\t' || *text == ' ' || *text == ',' || *text == '<' )
        {
            ++text;
        }
        components[count++] = LeadingFloat( text );
        while ( *text == '-' || *text == '.' || ( *text >= '0' && *text <= '9' ) || *text == 'e' )
        {
            ++text;
        }
    }
    if ( count == 1 )
    {
        components[1] = components[2] = components[0];
    }
}

// |this - second| < epsilon.
int gmfEqual( gmThread* thread )
{
    const gmVariable& self = *thread->GetThis();
    if ( !self.IsNumber() )
    {
        return GM_EXCEPTION;
    }
    gmfloat value = self.IsInt() ? gmfloat( self.m_value.m_int ) : self.m_value.m_float;
    gmfloat other, epsilon;
    if ( !gmGetFloatParam( thread, 0, "second", other ) || !gmGetFloatParam( thread, 1, "epsilon", epsilon ) )
    {
        return GM_EXCEPTION;
    }
    return PushInt( thread, std::fabs( value - other ) < epsilon ? 1 : 0 );
}

// [SECTION] Binding

const gmFunctionEntry s_mathLib[] = {
    { "abs", gmfAbs, nullptr },
    { "sgn", gmfSgn, nullptr },
    { "sqrt", gmfSqrt, nullptr },
    { "power", gmfPower, nullptr },
    { "floor", gmfFloor, nullptr },
    { "ceil", gmfCeil, nullptr },
    { "round", gmfRound, nullptr },
    { "degtorad", gmfDegToRad, nullptr },
    { "deg2rad", gmfDegToRad, nullptr },
    { "radtodeg", gmfRadToDeg, nullptr },
    { "rad2deg", gmfRadToDeg, nullptr },
    { "cos", gmfCos, nullptr },
    { "sin", gmfSin, nullptr },
    { "tan", gmfTan, nullptr },
    { "acos", gmfACos, nullptr },
    { "asin", gmfASin, nullptr },
    { "atan", gmfATan, nullptr },
    { "atan2", gmfATan2, nullptr },
    { "exp", gmfExp, nullptr },
    { "log", gmfLog, nullptr },
    { "min", gmfMin, nullptr },
    { "max", gmfMax, nullptr },
    { "clamp", gmfClamp, nullptr },
    { "randint", gmfRandInt, nullptr },
    { "randfloat", gmfRandFloat, nullptr },
    { "randseed", gmfRandSeed, nullptr },
    { "smoothstep", gmfSmoothstep, nullptr },
    { "sign", gmfSign, nullptr },
};
static_assert( sizeof( s_mathLib ) / sizeof( s_mathLib[0] ) == 28 );

struct FloatFormEntry
{
    const char* m_name;
    gmFloatForm m_form;
};

const FloatFormEntry s_floatForms[] = {
    { "abs", Abs },           { "sgn", Sgn },          { "sqrt", Sqrt },         { "floor", Floor },
    { "ceil", Ceil },         { "round", Round },      { "degtorad", DegToRad }, { "deg2rad", DegToRad },
    { "radtodeg", RadToDeg }, { "rad2deg", RadToDeg }, { "cos", Cos },           { "sin", Sin },
    { "tan", Tan },           { "acos", ACos },        { "asin", ASin },         { "atan", ATan },
    { "exp", Exp },           { "log", Log },          { "sign", Sign },
};

const gmFunctionEntry s_numberLib[] = {
    { "String", gmfToString, nullptr },
    { "Float", gmfToFloat, nullptr },
    { "Int", gmfToInt, nullptr },
    { "Equal", gmfEqual, nullptr },
};
} // namespace

int gmfToString( gmThread* thread )
{
    const gmVariable& self = *thread->GetThis();
    char text[64];
    switch ( self.m_type )
    {
    case GM_INT:
        std::snprintf( text, sizeof( text ), "%d", self.m_value.m_int );
        break;
    case GM_FLOAT:
        std::snprintf( text, sizeof( text ), "%f", double( self.m_value.m_float ) );
        break;
    case GM_STRING:
        thread->Push( self );
        return GM_OK;
    default:
        return GM_EXCEPTION;
    }
    thread->PushNewString( text );
    return GM_OK;
}

int gmfToFloat( gmThread* thread )
{
    const gmVariable& self = *thread->GetThis();
    switch ( self.m_type )
    {
    case GM_INT:
        return PushFloat( thread, gmfloat( self.m_value.m_int ) );
    case GM_FLOAT:
        return PushFloat( thread, self.m_value.m_float );
    case GM_STRING:
        return PushFloat( thread, LeadingFloat( self.GetCString() ) );
    default:
        return GM_EXCEPTION;
    }
}

int gmfToInt( gmThread* thread )
{
    const gmVariable& self = *thread->GetThis();
    switch ( self.m_type )
    {
    case GM_INT:
        return PushInt( thread, self.m_value.m_int );
    case GM_FLOAT:
        return PushInt( thread, gmFloatToInt( self.m_value.m_float ) );
    case GM_STRING:
        return PushInt( thread, LeadingInt( self.GetCString() ) );
    default:
        return GM_EXCEPTION;
    }
}

int gmfToVector( gmThread* thread )
{
    const gmVariable& self = *thread->GetThis();
    gmfloat components[3];
    switch ( self.m_type )
    {
    case GM_INT:
    case GM_FLOAT:
        components[0] = components[1] = components[2] =
            self.IsInt() ? gmfloat( self.m_value.m_int ) : self.m_value.m_float;
        break;
    case GM_STRING:
        ParseVector( self.GetCString(), components );
        break;
    default:
        return GM_EXCEPTION;
    }
    thread->PushVector( components[0], components[1], components[2] );
    return GM_OK;
}

void gmBindMathLib( gmMachine* machine )
{
    gmTableObject* globals =
        machine->RegisterLibrary( s_mathLib, int( sizeof( s_mathLib ) / sizeof( s_mathLib[0] ) ) );
    for ( const FloatFormEntry& entry : s_floatForms )
    {
        globals->Get( machine, entry.m_name ).GetFunctionObjectSafe()->SetFloatForm( entry.m_form );
    }
    machine->RegisterTypeLibrary( GM_INT, s_numberLib,
                                  int( sizeof( s_numberLib ) / sizeof( s_numberLib[0] ) ) );
    machine->RegisterTypeLibrary( GM_FLOAT, s_numberLib,
                                  int( sizeof( s_numberLib ) / sizeof( s_numberLib[0] ) ) );
}
