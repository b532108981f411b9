// Script calls on the curve functions and the spline types, chosen by outside bytes. Eight
// globals v0 to v7 hold whatever the calls make. Every call is four bytes, an operation, a name,
// a global and an argument count, then one byte per argument:
//   operation 0: v<global> = Z.<function>( ... );
//   operation 1: v<global>:<type>_<method>( ... );  a method of either type, on a value of any type
//   operation 2: v<global> = null;
//   operation 3: the collector runs a full cycle.
// Each call runs as a script of its own, so a refused call does not end the sequence. No call may
// crash, hang or touch memory it does not own, and every spline's nodes stay numbered in order.
// Debug drawing goes to the null device.

#include "GraphicsDevice/Null/NullDevice.h"
#include "binds/gmStandardLibraries.h"
#include "gm/gmMachine.h"
#include "lib/misc/Curves.h"
#include "lib/misc/maths/gm_spline_binding.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr int kGlobals = 8;
constexpr size_t kMaxCalls = 64;
constexpr size_t kMaxArguments = 6;

const char* const kFunctions[] = { "CatmullRom", "CatmullRomArray", "NewLinearSplineV3",
                                   "NewCatmullSplineV3" };
const char* const kTypes[] = { "LinearSplineV3", "CatmullSplineV3" };
const char* const kMethods[] = { "Zero",
                                 "Equal",
                                 "IsStrongWrapper",
                                 "GetRefCount",
                                 "Init",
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

// Numbers past the small ones: edges of the int range, huge, tiny and not-a-number floats.
const char* const kLargeNumbers[] = { "2147483647", "-2147483648", "24",       "25",         "1.0e38",
                                      "-1.0e38",    "1.0e-30",     "0.000001", "(0.0 / 0.0)" };

std::string Global( int index )
{
    return "v" + std::to_string( index % kGlobals );
}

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

std::string Arguments( const uint8_t* bytes, size_t count )
{
    std::string list = "(";
    for ( size_t i = 0; i < count; ++i )
        list += ( i == 0 ? " " : ", " ) + Argument( bytes[i] );
    return list + ( count > 0 ? " )" : ")" );
}

gmMachine* MakeMachine()
{
    gmMachine* machine = new gmMachine();
    gmBindStandardLibraries( machine );
    RegisterCurvesGm( *machine );
    std::string script;
    for ( const char* type : kTypes )
    {
        script += std::string( "global o = Z.New" ) + type + "();\n";
        for ( const char* method : kMethods )
            script += std::string( "global " ) + type + "_" + method + " = o." + method + ";\n";
    }
    machine->ExecuteString( ( script + "global o = null;" ).c_str(), nullptr, true );
    return machine;
}

void Run( gmMachine& machine, const std::string& script )
{
    machine.ExecuteString( script.c_str(), nullptr, true );
    machine.GetLog().Reset();
    machine.KillExceptionThreads();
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

void CheckSplines( gmMachine& machine )
{
    for ( int i = 0; i < kGlobals; ++i )
    {
        const gmVariable value = machine.GetGlobals()->Get( &machine, Global( i ).c_str() );
        CheckSpline<nimbus_misc::LinearSplineV3>( value );
        CheckSpline<nimbus_misc::CatmullSplineV3>( value );
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    static kel::NullDevice_c* device = kel::NullDevice_c::Create();
    static gmMachine* machine = MakeMachine();
    (void)device;
    const size_t methodCount = std::size( kTypes ) * std::size( kMethods );
    size_t at = 0;
    for ( size_t calls = 0; calls < kMaxCalls && at + 4 <= size; ++calls )
    {
        const uint8_t operation = data[at];
        const uint8_t name = data[at + 1];
        const std::string global = Global( data[at + 2] );
        const size_t count = std::min<size_t>( data[at + 3] % ( kMaxArguments + 1 ), size - at - 4 );
        const std::string arguments = Arguments( data + at + 4, count );
        at += 4 + count;
        switch ( operation % 4 )
        {
        case 0:
            Run( *machine, "global " + global + " = Z." + kFunctions[name % std::size( kFunctions )] +
                               arguments + ";" );
            break;
        case 1:
        {
            const size_t method = name % methodCount;
            Run( *machine, global + ":" + kTypes[method / std::size( kMethods )] + "_" +
                               kMethods[method % std::size( kMethods )] + arguments + ";" );
            break;
        }
        case 2:
            Run( *machine, "global " + global + " = null;" );
            break;
        default:
            machine->CollectGarbage( true );
            break;
        }
        CheckSplines( *machine );
    }
    for ( int i = 0; i < kGlobals; ++i )
        Run( *machine, "global " + Global( i ) + " = null;" );
    machine->CollectGarbage( true );
    return 0;
}
