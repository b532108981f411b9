#include "CompilerTestUtil.h"

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "script/gmByteCode.h"
#include "script/gmCodeGen.h"
#include "script/gmCodeTree.h"

namespace gmtest
{

bool RecordingHooks::Begin( bool a_debug )
{
    began = true;
    debug = a_debug;
    return true;
}

bool RecordingHooks::AddFunction( gmFunctionInfo& a_info )
{
    RecordedFunction_s function;
    function.id = a_info.functionId;
    function.isRoot = a_info.isRoot;
    const unsigned int* words = static_cast<const unsigned int*>( a_info.code );
    function.code.assign( words, words + a_info.codeSize / 4 );
    function.paramCount = a_info.paramCount;
    function.localCount = a_info.localCount;
    function.stackSize = a_info.stackSize;
    function.debugName = a_info.debugName != nullptr ? a_info.debugName : "";
    if ( a_info.localNames != nullptr )
    {
        for ( int slot = 0; slot < a_info.paramCount + a_info.localCount; ++slot )
        {
            function.localNames.push_back( a_info.localNames[slot] != nullptr ? a_info.localNames[slot]
                                                                              : "" );
        }
    }
    function.lines.assign( a_info.lines, a_info.lines + a_info.lineCount );
    functions.push_back( std::move( function ) );
    return true;
}

bool RecordingHooks::End( int a_errors )
{
    endErrors = a_errors;
    return a_errors == 0;
}

int RecordingHooks::Intern( const char* a_text )
{
    std::string text = a_text != nullptr ? a_text : "";
    for ( size_t i = 0; i < m_texts.size(); ++i )
    {
        if ( m_texts[i] == text )
        {
            return int( i );
        }
    }
    m_texts.push_back( text );
    return int( m_texts.size() ) - 1;
}

const RecordedFunction_s& RecordingHooks::Function( int a_id ) const
{
    for ( const RecordedFunction_s& function : functions )
    {
        if ( function.id == a_id )
        {
            return function;
        }
    }
    ADD_FAILURE() << "no function " << a_id;
    static RecordedFunction_s s_none;
    return s_none;
}

const RecordedFunction_s& RecordingHooks::Root() const
{
    for ( const RecordedFunction_s& function : functions )
    {
        if ( function.isRoot )
        {
            return function;
        }
    }
    ADD_FAILURE() << "no root function";
    static RecordedFunction_s s_none;
    return s_none;
}

void Compile( const char* a_source, CompileResult_s& a_result, bool a_debug )
{
    gmLog log;
    a_result.parseResult = gmCodeTree::Get().Lock( a_source, &log );
    if ( a_result.parseResult == 0 )
    {
        a_result.errors =
            gmCodeGen::Get().Lock( gmCodeTree::Get().GetCodeTree(), &a_result.hooks, a_debug, &log );
        gmCodeGen::Get().Unlock();
    }
    gmCodeTree::Get().Unlock();
    a_result.log = LogText( log );
}

std::string Repeat( const std::string& a_text, int a_count )
{
    std::string out;
    for ( int i = 0; i < a_count; ++i )
    {
        out += a_text;
    }
    return out;
}

std::string LogText( gmLog& a_log )
{
    std::string text;
    bool first = true;
    while ( const char* entry = a_log.GetEntry( first ) )
    {
        text += entry;
    }
    return text;
}

namespace
{

const char* const s_opcodeNames[BC_COUNT] = {
    "GETDOT",   "SETDOT",   "GETIND",   "SETIND",     "OP_ADD",    "OP_SUB",     "OP_MUL",  "OP_DIV",
    "OP_REM",   "BIT_OR",   "BIT_XOR",  "BIT_AND",    "BIT_SHL",   "BIT_SHR",    "BIT_INV", "OP_LT",
    "OP_GT",    "OP_LTE",   "OP_GTE",   "OP_EQ",      "OP_NEQ",    "OP_NEG",     "OP_POS",  "OP_NOT",
    "NOP",      "LINE",     "BRA",      "BRZ",        "BRNZ",      "BRZK",       "BRNZK",   "CALL",
    "RET",      "RETV",     "FOREACH",  "POP",        "POP2",      "DUP",        "DUP2",    "SWAP",
    "PUSHNULL", "PUSHINT",  "PUSHINT0", "PUSHINT1",   "PUSHFP",    "PUSHSTR",    "PUSHTBL", "PUSHFN",
    "PUSHTHIS", "GETLOCAL", "SETLOCAL", "GETGLOBAL",  "SETGLOBAL", "GETTHIS",    "SETTHIS", "ISNULL",
    "NOTNULL",  "FORK",     "FORRANGE", "TABLECOUNT", "CLEANUP",   "ENDFOREACH",
};

} // namespace

std::string Disassemble( const RecordedFunction_s& a_function, const RecordingHooks& a_hooks )
{
    std::string text;
    const std::vector<unsigned int>& code = a_function.code;
    for ( size_t i = 0; i < code.size(); ++i )
    {
        unsigned int opcode = code[i];
        if ( !text.empty() )
        {
            text += ' ';
        }
        text += opcode < BC_COUNT ? s_opcodeNames[opcode] : "?";
        gmOperandKind kind = gmByteCodeOperandKind( opcode );
        if ( kind == gmOperandNone || i + 1 >= code.size() )
        {
            continue;
        }
        unsigned int operand = code[++i];
        text += ' ';
        switch ( kind )
        {
        case gmOperandSymbol:
            text += a_hooks.Text( int( operand ) );
            break;
        case gmOperandString:
            text += '"' + a_hooks.Text( int( operand ) ) + '"';
            break;
        case gmOperandFloat:
        {
            float value;
            std::memcpy( &value, &operand, 4 );
            char buffer[32];
            std::snprintf( buffer, sizeof( buffer ), "%g", double( value ) );
            text += buffer;
            break;
        }
        case gmOperandLocalPair:
            text += std::to_string( operand >> 16 ) + "," + std::to_string( operand & 0xffff );
            break;
        default:
            text += std::to_string( int( operand ) );
            break;
        }
    }
    return text;
}

std::string RootCode( const char* a_source )
{
    CompileResult_s result;
    Compile( a_source, result );
    if ( result.parseResult != 0 || result.errors != 0 )
    {
        return result.log;
    }
    return Disassemble( result.hooks.Root(), result.hooks );
}

} // namespace gmtest
