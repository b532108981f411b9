// Script calls on the curve functions and the spline types, chosen by outside bytes (the call
// encoding is in support/ScriptCallFuzz.h). No call may crash, hang or touch memory it does not
// own, and every spline's nodes stay numbered in order. Debug drawing goes to the null device.

#include "host/curves/Curves.h"
#include "host/curves/gm_spline_binding.h"
#include "support/ScriptCallFuzz.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

using script_call_fuzz::Global;

namespace
{

const char* const kFunctions[] = { "CatmullRom", "CatmullRomArray", "NewLinearSplineV3",
                                   "NewCatmullSplineV3" };
const std::vector<const char*> kSplineMethods = { "Init",
                                                  "RemoveAllNodes",
                                                  "SetClosed",
                                                  "IsClosed",
                                                  "InsertNode",
                                                  "AddNode",
                                                  "RemoveNode",
                                                  "GetNumNodes",
                                                  "GetLength",
                                                  "GetPosByTime",
                                                  "GetPosByLength",
                                                  "GetNearTime",
                                                  "GetDistanceFromRay",
                                                  "GetDistanceFromPoint",
                                                  "VisdebugDraw",
                                                  "GetNodePos",
                                                  "GetNodeDir",
                                                  "GetNodeLength" };
const script_call_fuzz::ScriptType kTypes[] = {
    { "LinearSplineV3", "Z.NewLinearSplineV3()", kSplineMethods },
    { "CatmullSplineV3", "Z.NewCatmullSplineV3()", kSplineMethods },
};

// Numbers past the small ones: edges of the int range, huge, tiny and not-a-number floats.
const char* const kLargeNumbers[] = { "2147483647", "-2147483648", "24",       "25",         "1.0e38",
                                      "-1.0e38",    "1.0e-30",     "0.000001", "(0.0 / 0.0)" };

// A run of points, of length and kinds picked by the bits.
std::string Points( int bits )
{
    std::string points;
    const int count = bits & 15 ? ( bits & 15 ) : 30;
    for ( int i = 0; i < count; ++i )
    {
        points += i == 0 ? "" : ", ";
        points += bits & 16 && i % 3 == 1 ? std::to_string( i )
                                          : "vector3( " + std::to_string( i * bits % 7 ) + ", " +
                                                std::to_string( i % 2 ) + ", 0.5 )";
    }
    return points;
}

// One argument: the byte's top three bits pick its type, the low five its value.
std::string Argument( uint8_t byte )
{
    const int value = byte & 31;
    switch ( byte >> 5 )
    {
    case 0:
        return value < 23 ? std::to_string( value - 4 ) : kLargeNumbers[value - 23];
    case 1:
        return std::to_string( value - 8 ) + ".25";
    case 2:
        return value & 1 ? "vector4( " + std::to_string( value ) + ", 0.5, 1, 0.5 )"
                         : "vector3( " + std::to_string( value ) + ", 1, 2 )";
    case 3:
        return "{ " + Points( value ) + " }";
    case 4:
        return "array( " + Points( value ) + " )";
    case 5:
        return value & 1 ? "\"text\"" : "array()";
    case 6:
        return Global( value );
    default:
        return "null";
    }
}

// Traps when a spline global's nodes are not numbered 0, 1, 2 ... with their owner set.
template <class T> void CheckSpline( const gmVariable& value )
{
    const T* spline = static_cast<const T*>( value.GetUserSafe( StrongWrapper<T>::s_type_id ) );
    if ( spline == nullptr )
        return;
    for ( int i = 0; i < spline->nodeCount(); ++i )
        if ( spline->node( i ).index != i || spline->node( i ).owner != spline )
            __builtin_trap();
}

void CheckSplines( const gmVariable& value )
{
    CheckSpline<nimbus_misc::LinearSplineV3>( value );
    CheckSpline<nimbus_misc::CatmullSplineV3>( value );
}

const script_call_fuzz::Target kTarget = { RegisterCurvesGm, kFunctions, kTypes, 6, Argument, CheckSplines };

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    return script_call_fuzz::TestOneInput( kTarget, data, size );
}
