// Index:
//   [SECTION] Text buffer
//   [SECTION] Types
//   [SECTION] Memory and collector
//   [SECTION] Running text, printing and values
//   [SECTION] Tables
//   [SECTION] Binding
//
// Functions that name a type in their arguments (a string, a table, a function) check it and
// raise an exception with a message for any other value; they never read a value as a type it
// is not. Other arguments of another type count as 0 or null.

#include "script/libs/gmMachineLib.h"

#include <climits>
#include <cstring>

#include "core/container/Growth.h"
#include "script/gmNestedRun.h"
#include "script/libs/gmFormat.h"
#include "script/libs/gmMachineLibInternal.h"

namespace
{
// [SECTION] Types

int gmfVersion( gmThread* thread )
{
    thread->PushNewString( "1.24" );
    return GM_OK;
}

int gmfTypeId( gmThread* thread )
{
    thread->PushInt( thread->ParamType( 0 ) );
    return GM_OK;
}

int gmfTypeName( gmThread* thread )
{
    thread->PushNewString( thread->GetMachine()->GetTypeName( thread->ParamType( 0 ) ) );
    return GM_OK;
}

// Argument 0 as the id of one of the machine's types.
bool TypeIdParam( gmThread* thread, int& type )
{
    const gmVariable& param = thread->Param( 0 );
    if ( !param.IsInt() || !thread->GetMachine()->IsValidType( param.GetInt() ) )
    {
        thread->LogException( "expecting param 0 as a type id" );
        return false;
    }
    type = param.GetInt();
    return true;
}

// Result int 1 when the name is an operator's, else 0 and nothing changes.
int gmfTypeRegisterOperator( gmThread* thread )
{
    int type;
    if ( !TypeIdParam( thread, type ) || !gmCheckParamType( thread, 1, GM_STRING, "string" ) ||
         !gmCheckParamType( thread, 2, GM_FUNCTION, "function" ) )
    {
        return GM_EXCEPTION;
    }
    gmOperator op = gmGetOperator( thread->ParamString( 1 ) );
    if ( op == O_MAXOPERATORS )
    {
        thread->PushInt( 0 );
        return GM_OK;
    }
    thread->GetMachine()->RegisterTypeOperator( type, op, thread->ParamFunction( 2 ) );
    thread->PushInt( 1 );
    return GM_OK;
}

int gmfTypeRegisterVariable( gmThread* thread )
{
    int type;
    if ( !TypeIdParam( thread, type ) || !gmCheckParamType( thread, 1, GM_STRING, "string" ) )
    {
        return GM_EXCEPTION;
    }
    thread->GetMachine()->RegisterTypeVariable( type, thread->ParamString( 1 ), thread->Param( 2 ) );
    return GM_OK;
}

// [SECTION] Memory and collector

int gmfSysCollectGarbage( gmThread* thread )
{
    bool full = thread->ParamInt( 0 ) != 0;
    thread->PushInt( thread->GetMachine()->CollectGarbage( full ) ? 1 : 0 );
    return GM_OK;
}

// The figure selected by the entry's user data.
enum MemoryFigure
{
    FIGURE_USAGE,
    FIGURE_HARD,
    FIGURE_SOFT,
    FIGURE_FULL_COLLECTS,
    FIGURE_INC_COLLECTS,
    FIGURE_WARNINGS,
    FIGURE_GC_RUNNING,
};

int gmfSysGetMemoryFigure( gmThread* thread )
{
    const gmMachine* machine = thread->GetMachine();
    int figure = int( thread->GetFunctionObject()->m_userData );
    int value = 0;
    switch ( figure )
    {
    case FIGURE_USAGE:
        value = machine->GetCurrentMemoryUsage();
        break;
    case FIGURE_HARD:
        value = machine->GetDesiredMemoryUsageHard();
        break;
    case FIGURE_SOFT:
        value = machine->GetDesiredMemoryUsageSoft();
        break;
    case FIGURE_FULL_COLLECTS:
        value = machine->GetStatsGCNumFullCollects();
        break;
    case FIGURE_INC_COLLECTS:
        value = machine->GetStatsGCNumIncCollects();
        break;
    case FIGURE_WARNINGS:
        value = machine->GetStatsGCNumWarnings();
        break;
    default:
        value = machine->IsGCRunning() ? 1 : 0;
        break;
    }
    thread->PushInt( value );
    return GM_OK;
}

int gmfSysSetDesiredMemoryUsageHard( gmThread* thread )
{
    thread->GetMachine()->SetDesiredMemoryUsageHard( thread->ParamInt( 0 ) );
    return GM_OK;
}

int gmfSysSetDesiredMemoryUsageSoft( gmThread* thread )
{
    thread->GetMachine()->SetDesiredMemoryUsageSoft( thread->ParamInt( 0 ) );
    return GM_OK;
}

// On when the value word is non-zero (any reference counts as non-zero).
int gmfSysSetDesiredMemoryUsageAuto( gmThread* thread )
{
    const gmVariable& flag = thread->Param( 0 );
    thread->GetMachine()->SetAutoMemoryUsage( flag.IsReference() || flag.m_value.m_words[0] != 0 );
    return GM_OK;
}

int gmfSysTime( gmThread* thread )
{
    thread->PushInt( gmint( thread->GetMachine()->GetRunGroup( 0 ).m_clock ) );
    return GM_OK;
}

// [SECTION] Running text, printing and values

// doString( text, [run now = 1], [this] ): the new thread's id; compile errors raise an
// exception and stay in the log, and so does a run of the text that stops its caller (gmNestedRun).
int gmfDoString( gmThread* thread )
{
    if ( !gmCheckParamType( thread, 0, GM_STRING, "string" ) || !gmNestedRun::Allowed( thread, "doString" ) )
    {
        return GM_EXCEPTION;
    }
    const gmVariable& runNow = thread->Param( 1 );
    bool now = thread->GetNumParams() < 2 || ( runNow.IsInt() && runNow.GetInt() != 0 );
    gmVariable thisValue = thread->Param( 2 );
    int threadId = 0;
    int errors;
    bool callerStops;
    {
        gmNestedRun nested( thread, &threadId );
        errors = thread->GetMachine()->ExecuteString( thread->ParamString( 0 ), &threadId, now, nullptr,
                                                      &thisValue );
        callerStops = nested.CallerStops();
    }
    if ( errors != 0 || callerStops )
    {
        return GM_EXCEPTION;
    }
    thread->PushInt( threadId );
    return GM_OK;
}

int gmfGlobals( gmThread* thread )
{
    thread->PushTable( thread->GetMachine()->GetGlobals() );
    return GM_OK;
}

// Every argument's printed form followed by one space, handed to the print hook as one text.
int gmfPrint( gmThread* thread )
{
    const int PRINTED_MAX_CHARS = 2048;
    const int BUFFER_SLACK = 256;
    gmMachine* machine = thread->GetMachine();
    char* text = nullptr;
    int length = 0;
    int capacity = 0;
    char printed[PRINTED_MAX_CHARS + 1];
    for ( int index = 0; index < thread->GetNumParams(); ++index )
    {
        thread->Param( index ).AsString( machine, printed, int( sizeof( printed ) ) );
        gmConcat( machine, text, length, capacity, printed, BUFFER_SLACK );
        gmConcat( machine, text, length, capacity, " ", BUFFER_SLACK );
    }
    if ( gmMachine::s_printCallback != nullptr )
    {
        gmMachine::s_printCallback( machine, text != nullptr ? text : "" );
    }
    if ( text != nullptr )
    {
        machine->GetFixedSet().Free( text );
    }
    return GM_OK;
}

int gmfIsNull( gmThread* thread )
{
    thread->PushInt( thread->Param( 0 ).IsNull() ? 1 : 0 );
    return GM_OK;
}

int gmfAssert( gmThread* )
{
    return GM_OK;
}

// [SECTION] Tables

int gmfTableCount( gmThread* thread )
{
    if ( !gmCheckParamType( thread, 0, GM_TABLE, "table" ) )
    {
        return GM_EXCEPTION;
    }
    thread->PushInt( thread->ParamTable( 0 )->Count() );
    return GM_OK;
}

// The first entry in slot order: its key when the entry's user data is 1, else its value.
int gmfTableFirst( gmThread* thread )
{
    if ( !gmCheckParamType( thread, 0, GM_TABLE, "table" ) )
    {
        return GM_EXCEPTION;
    }
    int position = -2;
    const gmTableNode* node = thread->ParamTable( 0 )->GetNext( position );
    if ( node != nullptr )
    {
        bool key = thread->GetFunctionObject()->m_userData != 0;
        thread->Push( key ? gmTableKeyToVariable( node->m_key ) : node->m_value );
    }
    return GM_OK;
}

int gmfTableDuplicate( gmThread* thread )
{
    if ( !gmCheckParamType( thread, 0, GM_TABLE, "table" ) )
    {
        return GM_EXCEPTION;
    }
    thread->PushTable( thread->ParamTable( 0 )->Duplicate( thread->GetMachine() ) );
    return GM_OK;
}

// [SECTION] Binding

const void* Figure( MemoryFigure figure )
{
    return reinterpret_cast<const void*>( gmptr( figure ) );
}

const gmFunctionEntry s_machineLib[] = {
    { "gmVersion", gmfVersion, nullptr },
    { "typeId", gmfTypeId, nullptr },
    { "typeName", gmfTypeName, nullptr },
    { "typeRegisterOperator", gmfTypeRegisterOperator, nullptr },
    { "typeRegisterVariable", gmfTypeRegisterVariable, nullptr },
    { "sysCollectGarbage", gmfSysCollectGarbage, nullptr },
    { "sysGetMemoryUsage", gmfSysGetMemoryFigure, Figure( FIGURE_USAGE ) },
    { "sysSetDesiredMemoryUsageHard", gmfSysSetDesiredMemoryUsageHard, nullptr },
    { "sysSetDesiredMemoryUsageSoft", gmfSysSetDesiredMemoryUsageSoft, nullptr },
    { "sysGetDesiredMemoryUsageHard", gmfSysGetMemoryFigure, Figure( FIGURE_HARD ) },
    { "sysGetDesiredMemoryUsageSoft", gmfSysGetMemoryFigure, Figure( FIGURE_SOFT ) },
    { "sysSetDesiredMemoryUsageAuto", gmfSysSetDesiredMemoryUsageAuto, nullptr },
    { "sysGetStatsGCNumFullCollects", gmfSysGetMemoryFigure, Figure( FIGURE_FULL_COLLECTS ) },
    { "sysGetStatsGCNumIncCollects", gmfSysGetMemoryFigure, Figure( FIGURE_INC_COLLECTS ) },
    { "sysGetStatsGCNumWarnings", gmfSysGetMemoryFigure, Figure( FIGURE_WARNINGS ) },
    { "sysIsGCRunning", gmfSysGetMemoryFigure, Figure( FIGURE_GC_RUNNING ) },
    { "sysTime", gmfSysTime, nullptr },
    { "doString", gmfDoString, nullptr },
    { "globals", gmfGlobals, nullptr },
    { "print", gmfPrint, nullptr },
    { "format", gmfFormat, nullptr },
    { "isNull", gmfIsNull, nullptr },
    { "assert", gmfAssert, nullptr },
    { "tableCount", gmfTableCount, nullptr },
    { "tableFirst", gmfTableFirst, nullptr },
    { "tableFirstKey", gmfTableFirst, reinterpret_cast<const void*>( gmptr( 1 ) ) },
    { "tableDuplicate", gmfTableDuplicate, nullptr },
};
} // namespace

// [SECTION] Text buffer

void gmConcat( gmMachine* machine, char*& buffer, int& length, int& capacity, const char* text, int extra )
{
    int textLength = int( std::strlen( text ) );
    if ( length + textLength + 1LL >= capacity )
    {
        int grownCapacity = kel::AddedCount( length, textLength + 1LL + ( extra > 0 ? extra : 0 ), INT_MAX );
        char* grown = static_cast<char*>( machine->GetFixedSet().Alloc( grownCapacity ) );
        if ( buffer != nullptr )
        {
            std::memcpy( grown, buffer, size_t( length ) );
            machine->GetFixedSet().Free( buffer );
        }
        buffer = grown;
        capacity = grownCapacity;
    }
    std::memcpy( buffer + length, text, size_t( textLength ) );
    length += textLength;
    buffer[length] = '\0';
}

void gmMachineLib( gmMachine* machine )
{
    gmRegisterMachineStateFunctions( machine );
    machine->RegisterLibrary( s_machineLib, int( sizeof( s_machineLib ) / sizeof( s_machineLib[0] ) ) );
    gmRegisterMachineThreadFunctions( machine );
}
