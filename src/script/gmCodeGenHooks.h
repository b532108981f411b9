#pragma once
// The seam through which the code generator hands finished functions to their consumer: the
// running machine, the library writer, or nothing. Every id the hooks return is the 32-bit
// operand word the generator writes into the code, so a consumer that keeps objects must map
// its objects to and from such words itself.

// One line-table entry: the instruction at codeOffset starts source line lineNumber.
struct gmLineInfo
{
    int codeOffset; // bytes from the start of the function's code
    int lineNumber; // source line, from 1
};

// A finished function as the generator delivers it. Pointers stay valid only during AddFunction.
struct gmFunctionInfo
{
    int functionId;          // operand word from GetFunctionId (what BC_PUSHFN refers to)
    bool isRoot;             // the root function of the compilation
    const void* code;        // the byte code, 32-bit words
    int codeSize;            // bytes of code
    int paramCount;          // parameters (local slots 0 .. paramCount-1)
    int localCount;          // local slots beyond the parameters
    int stackSize;           // largest tracked stack depth, in value slots
    const char* debugName;   // null without a name
    const char** localNames; // paramCount + localCount names by slot, or null
    int lineCount;           // entries in lines
    const gmLineInfo* lines; // sorted by code offset, or null
};

class gmCodeGenHooks
{
public:
    virtual ~gmCodeGenHooks() = default;

    // Starts one compilation; a_debug asks for names and line tables.
    virtual bool Begin( bool a_debug ) = 0;
    // Receives one finished function; nested functions come before their parents, root last.
    virtual bool AddFunction( gmFunctionInfo& a_info ) = 0;
    // Ends the compilation; a_errors above 0 means the delivered functions must not be used.
    virtual bool End( int a_errors ) = 0;
    // A new function id on every call.
    virtual int GetFunctionId() = 0;
    // Operand standing for a member or global name (null counts as the empty name).
    virtual int GetSymbolId( const char* a_symbol ) = 0;
    // Operand standing for a string constant.
    virtual int GetStringId( const char* a_string ) = 0;
    // True when instruction words must be written byte-swapped.
    virtual bool SwapEndian() const = 0;
};

// Accepts everything and answers 0 to every id request: used for syntax checks.
class gmCodeGenHooksNull : public gmCodeGenHooks
{
public:
    bool Begin( bool ) override { return true; }
    bool AddFunction( gmFunctionInfo& ) override { return true; }
    bool End( int ) override { return true; }
    int GetFunctionId() override { return 0; }
    int GetSymbolId( const char* ) override { return 0; }
    int GetStringId( const char* ) override { return 0; }
    bool SwapEndian() const override { return false; }
};
