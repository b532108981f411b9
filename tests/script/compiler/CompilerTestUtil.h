#pragma once
// Test helpers: compile script text against hooks that record every delivered function (no
// machine needed), read the log back, and disassemble code words into one line of text such as
// "GETGLOBAL a PUSHINT 5 OP_ADD SETGLOBAL x RET" (names shown for symbol and string operands).

#include <string>
#include <vector>

#include "script/gmCodeGenHooks.h"
#include "script/gmLog.h"

namespace gmtest
{

struct RecordedFunction_s
{
    int id = 0;
    bool isRoot = false;
    std::vector<unsigned int> code; // instruction and operand words
    int paramCount = 0;
    int localCount = 0;
    int stackSize = 0;
    std::string debugName; // "" without one
    std::vector<std::string> localNames;
    std::vector<gmLineInfo> lines;
};

// Hands out symbol and string ids in order of first request (one shared table, as in libraries).
class RecordingHooks : public gmCodeGenHooks
{
public:
    bool Begin( bool a_debug ) override;
    bool AddFunction( gmFunctionInfo& a_info ) override;
    bool End( int a_errors ) override;
    int GetFunctionId() override { return m_nextFunctionId++; }
    int GetSymbolId( const char* a_symbol ) override { return Intern( a_symbol ); }
    int GetStringId( const char* a_string ) override { return Intern( a_string ); }
    bool SwapEndian() const override { return false; }

    int Intern( const char* a_text );
    const std::string& Text( int a_id ) const { return m_texts[size_t( a_id )]; }
    // The function with this id; aborts the test when absent.
    const RecordedFunction_s& Function( int a_id ) const;
    const RecordedFunction_s& Root() const;

    std::vector<RecordedFunction_s> functions; // in delivery order
    int endErrors = -1;                        // the count End received
    bool began = false;
    bool debug = false;

private:
    int m_nextFunctionId = 0;
    std::vector<std::string> m_texts;
};

struct CompileResult_s
{
    int parseResult = 0; // gmCodeTree::Lock's result
    int errors = 0;      // code generator failures
    std::string log;     // every log entry, in order
    RecordingHooks hooks;
};

// Parses and generates a_source; the tree and generator are unlocked again before returning.
void Compile( const char* a_source, CompileResult_s& a_result, bool a_debug = false );
// The whole log as one string.
std::string LogText( gmLog& a_log );
// The text a_count times over (deeply nested scripts).
std::string Repeat( const std::string& a_text, int a_count );
// Code of a function as text, operands of names resolved through a_hooks.
std::string Disassemble( const RecordedFunction_s& a_function, const RecordingHooks& a_hooks );
// The root function's code of a successful compilation, or the log when it failed.
std::string RootCode( const char* a_source );

} // namespace gmtest
