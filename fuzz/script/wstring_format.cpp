// Z.swprintf on outside bytes: the format is the bytes after the first, widened from UTF-8 as
// script text is, and the first byte picks the value (an int or a float at the edges of its
// range, the format's own text, or a value of another type). A call gives the format itself
// when it has no '%' or more than one, else a WString of at most 1023 characters that begins
// with the format's text before the '%'; or it logs an error and raises the script exception.

#include "script/gmMachine.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/text/WStringBinding.h"
#include "script/text/WideText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace
{

const gmint kInts[] = { 0, 1, -1, 42, 'A', 0x10ffff, 0x110000, INT_MAX, INT_MIN, -23 };
const gmfloat kFloats[] = { 0.0f,     -0.0f,    1.5f,     -2.25e-3f, 3.4e38f,
                            -3.4e38f, 1.0e-45f, INFINITY, -INFINITY, NAN };

gmVariable Value( gmMachine& machine, uint8_t byte, const gmVariable& format )
{
    const int index = byte >> 2;
    switch ( byte & 3 )
    {
    case 0:
        return gmVariable( kInts[index % std::size( kInts )] );
    case 1:
        return gmVariable( kFloats[index % std::size( kFloats )] );
    case 2:
        return format;
    default:
        return index & 1 ? gmVariable( machine.AllocStringObject( "text" ) ) : gmVariable();
    }
}

const GM_WString* WString( const gmVariable& value )
{
    return static_cast<const GM_WString*>( value.GetUserSafe( StrongWrapper<GM_WString>::s_type_id ) );
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 12 )
        return 0;
    static gmMachine* const machine = []
    {
        gmMachine* made = new gmMachine();
        gmBindStandardLibraries( made );
        gm_wstring_init( *made );
        return made;
    }();
    const std::wstring text =
        lumo2d::Widen( std::string_view( reinterpret_cast<const char*>( data ) + 1, size - 1 ) );
    const gmVariable format = gmVar_wstring( machine, text );
    gmTableObject* globals = machine->GetGlobals();
    globals->Set( machine, "format", format );
    globals->Set( machine, "value", Value( *machine, data[0], format ) );
    globals->Set( machine, "result", gmVariable() );

    int thread = 0;
    machine->ExecuteString( "global result = Z.swprintf( format, value );", &thread, true );
    const gmVariable result = globals->Get( machine, "result" );
    if ( machine->GetThread( thread ) != nullptr )
    {
        bool first = true;
        if ( machine->GetLog().GetEntry( first ) == nullptr || !result.IsNull() )
            __builtin_trap();
        machine->KillThread( thread );
    }
    else if ( std::count( text.begin(), text.end(), L'%' ) != 1 )
    {
        if ( WString( result ) != WString( format ) )
            __builtin_trap();
    }
    else
    {
        const GM_WString* formatted = WString( result );
        const size_t before = std::min<size_t>( text.find( L'%' ), 1023 );
        if ( formatted == nullptr || formatted->str.size() > 1023 ||
             formatted->str.compare( 0, before, text, 0, before ) != 0 )
            __builtin_trap();
    }
    machine->GetLog().Reset();
    for ( const char* name : { "format", "value", "result" } )
        globals->Set( machine, name, gmVariable() );
    machine->CollectGarbage( true );
    return 0;
}
