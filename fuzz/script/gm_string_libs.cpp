// Arbitrary text through the script functions that parse text: format (with the text as the
// format and three values of the kinds the first byte picks), the string's Vector parse, and the
// string methods that search and cut, with the text as both the string and the needle.

#include <cstdint>
#include <string>

#include "script/gmMachine.h"
#include "script/libs/gmFormat.h"
#include "script/libs/gmMathLib.h"
#include "script/libs/gmStandardLibraries.h"

namespace
{
// Calls the native with this and the arguments as a thread's first call.
void CallNative( gmMachine& machine, gmCFunction native, const gmVariable& self, const gmVariable* args,
                 int count )
{
    int id = 0;
    gmThread* thread = machine.CreateThread( &id );
    thread->Push( self );
    thread->PushFunction( machine.AllocFunctionObject( native ) );
    for ( int index = 0; index < count; ++index )
    {
        thread->Push( args[index] );
    }
    thread->PushStackFrame( count );
    if ( machine.GetThread( id ) != nullptr )
    {
        machine.KillThread( id );
    }
}

// Calls the string method of that name on self.
void CallMethod( gmMachine& machine, const char* name, const gmVariable& self, const gmVariable* args,
                 int count )
{
    gmVariable method = machine.GetTypeTable( GM_STRING )->Get( &machine, name );
    gmFunctionObject* function = method.GetFunctionObjectSafe();
    if ( function != nullptr )
    {
        CallNative( machine, function->GetNative(), self, args, count );
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 14 )
    {
        return 0;
    }
    static gmMachine* machine = []()
    {
        gmMachine* made = new gmMachine();
        gmBindStandardLibraries( made );
        return made;
    }();
    machine->GetGlobals()->Set( machine, "text", gmVariable() );
    machine->GetLog().Reset();
    machine->CollectGarbage( true );

    std::string text( reinterpret_cast<const char*>( data ) + 1, size - 1 );
    gmVariable string( machine->AllocStringObject( text.c_str(), int( text.size() ) ) );
    machine->GetGlobals()->Set( machine, "text", string );

    gmVariable values[4] = { string };
    for ( int index = 1; index < 4; ++index )
    {
        switch ( ( data[0] >> ( 2 * index ) ) & 3 )
        {
        case 0:
            values[index] = gmVariable( gmint( data[0] ) * -123457 );
            break;
        case 1:
            values[index] = gmVariable( gmfloat( data[0] ) * 1e30f );
            break;
        case 2:
            values[index] = string;
            break;
        default:
            break;
        }
    }
    CallNative( *machine, gmfFormat, gmVariable(), values, 4 );
    CallNative( *machine, gmfToVector, string, nullptr, 0 );
    gmVariable start( gmint( data[0] ) - 128 );
    gmVariable needle[2] = { string, start };
    for ( const char* name : { "Find", "ReverseFind", "SpanIncluding", "SpanExcluding", "AppendPath",
                               "TrimLeft", "ReplaceCharsInSet", "SetExtension" } )
    {
        CallMethod( *machine, name, string, needle, 2 );
    }
    for ( const char* name : { "GetExtension", "GetFilenameNoExt", "GetPath", "Int", "Float", "Reverse" } )
    {
        CallMethod( *machine, name, string, &start, 1 );
    }
    return 0;
}
