// A function object: either a native callback or a copy of compiled byte code with its counts and
// constants. In the stored code every symbol, string and function operand is an index into
// m_constants; the first m_referenceCount constants are the distinct string and function objects
// the code pushes (traced), the rest are the symbols it names (permanent strings).
#pragma once

#include "script/gmObject.h"

class gmThread;
struct gmFunctionInfo;
struct gmLineInfo;

typedef int ( *gmCFunction )( gmThread* thread );
// A native's result for one float argument, where the native has no other effect then.
typedef gmfloat ( *gmFloatForm )( gmfloat value );

// Debug record: names, line table and source id.
struct gmFunctionDebugInfo
{
    char* m_debugName;         // null without a name
    char** m_symbols;          // one name per parameter and local, or null
    gmLineInfo* m_lines;       // sorted by code offset
    int m_lineCount;
    gmuint m_sourceId;         // id in the machine's source table
};

class gmFunctionObject : public gmObject
{
public:
    explicit gmFunctionObject( gmCFunction native ) : gmObject( GM_FUNCTION ), m_native( native ) {}

    // Copies the code and counts of a generated function. Symbol, string and function operands
    // of info.code are indices into operandObjects; they become indices into this function's
    // constants. Returns false, leaving the object empty, when an operand index is out of range
    // or the code ends inside an instruction.
    bool Init( gmMachine* machine, bool debug, gmFunctionInfo& info, gmuint sourceId,
               gmObject* const* operandObjects, int operandObjectCount );

    bool IsNative() const { return m_native != nullptr; }
    gmCFunction GetNative() const { return m_native; }
    // The float form of a native: the interpreter calls it in place of the native for a call
    // with exactly one argument, a float, and takes its result as the native's. It must give
    // what the native would push then. Null when the native has none.
    gmFloatForm GetFloatForm() const { return m_floatForm; }
    void SetFloatForm( gmFloatForm form ) { m_floatForm = form; }
    const gmuint8* GetByteCode() const { return m_byteCode; }
    int GetByteCodeLength() const { return m_byteCodeLength; }
    int GetMaxStackSize() const { return m_maxStackSize; }
    int GetNumParams() const { return m_numParams; }
    int GetNumLocals() const { return m_numLocals; }
    int GetNumParamsLocals() const { return m_numParamsLocals; }
    // Slots a call takes above its first parameter: parameters, locals and temporaries.
    int GetFrameSlots() const { return m_frameSlots; }
    gmObject* const* GetConstants() const { return m_constants; }
    int GetConstantCount() const { return m_constantCount; }

    // Line of the last line-table entry at or before the code offset; 0 without a line table.
    int GetLine( int codeOffset ) const;
    // Code position of the first line-table entry of that line, or null.
    const gmuint8* GetInstructionAtLine( int line ) const;
    gmuint GetSourceId() const { return m_debugInfo != nullptr ? m_debugInfo->m_sourceId : 0; }
    // Null without a debug name.
    const char* GetDebugName() const { return m_debugInfo != nullptr ? m_debugInfo->m_debugName : nullptr; }
    // Name of a parameter or local slot, or null.
    const char* GetSymbol( int slot ) const;
    // The name a native was registered under, as scripts call it ("Z.NewTexture",
    // "Texture.Resize", "print"); null for a script function.
    const char* GetNativeName() const { return m_nativeName; }
    void SetNativeName( const char* name ) { m_nativeName = name; } // the text of a permanent string

    // The interpreter's handler for each code word (gmFusedCode.h) and, per constant, the slot of
    // the machine's globals where the global it names was last found; made on the first run, null
    // before. They live in one block of uncounted memory (the handlers first) and go with the code.
    void* const* GetDispatch() const { return m_dispatch; }
    // The dispatch table less twice the code start: the handler of the code word at p is the
    // pointer at GetDispatchBias() + 2 * p. Valid once GetDispatch() is not null.
    gmuptr GetDispatchBias() const { return m_dispatchBias; }
    gmuint* GetGlobalSlots() const { return m_globalSlots; }
    void SetDispatch( void** dispatch, gmuint* globalSlots )
    {
        m_dispatch = dispatch;
        m_dispatchBias = reinterpret_cast<gmuptr>( dispatch ) - reinterpret_cast<gmuptr>( m_byteCode ) * 2;
        m_globalSlots = globalSlots;
    }

    void Destruct( gmMachine* machine ) override;
    bool Trace( gmMachine* machine, gmGarbageCollector* collector, int workLeft, int& workDone ) override;

    gmptr m_userData = 0;   // the binding entry's user data

private:
    void FreeContents( gmMachine* machine );

    gmCFunction m_native;                        // null for a script function
    gmFloatForm m_floatForm = nullptr;           // see GetFloatForm
    const char* m_nativeName = nullptr;          // see GetNativeName
    gmFunctionDebugInfo* m_debugInfo = nullptr;  // null without debug information
    gmuint8* m_byteCode = nullptr;               // code words
    int m_byteCodeLength = 0;                    // bytes
    int m_maxStackSize = 1;                      // slots of temporaries
    int m_numLocals = 0;                         // locals beyond the parameters
    int m_numParams = 0;
    int m_numParamsLocals = 0;
    int m_frameSlots = 1;                        // m_numParamsLocals + m_maxStackSize
    gmObject** m_constants = nullptr;            // strings and functions pushed, then symbols named
    int m_constantCount = 0;                     // entries of m_constants
    int m_referenceCount = 0;                    // leading entries that are traced
    void** m_dispatch = nullptr;                 // handlers by code word, or null
    gmuptr m_dispatchBias = 0;                   // see GetDispatchBias
    gmuint* m_globalSlots = nullptr;             // global slots by constant, in m_dispatch's block
};
