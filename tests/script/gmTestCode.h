// Test helper: assembles byte code by hand into a function object of a machine, with named
// labels for jumps, and runs functions as threads.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "script/gmByteCode.h"
#include "script/gmCodeGenHooks.h"
#include "script/gmMachine.h"

class gmTestCode
{
public:
    // Collection is suppressed while code is assembled, as it is while compiling.
    explicit gmTestCode( gmMachine& machine ) : m_machine( machine ), m_wasEnabled( machine.EnableGC( false ) ) {}
    ~gmTestCode() { m_machine.EnableGC( m_wasEnabled ); }

    gmTestCode& Op( gmuint opcode )
    {
        m_words.push_back( opcode );
        return *this;
    }
    gmTestCode& Op( gmuint opcode, gmuint operand )
    {
        m_words.push_back( opcode );
        m_words.push_back( operand );
        return *this;
    }
    gmTestCode& Int( gmint value ) { return Op( BC_PUSHINT, gmuint( value ) ); }
    gmTestCode& Float( gmfloat value )
    {
        gmuint bits;
        std::memcpy( &bits, &value, sizeof( bits ) );
        return Op( BC_PUSHFP, bits );
    }
    // Symbol operands (member and global names) and string constants.
    gmTestCode& Sym( gmuint opcode, const char* name )
    {
        return Op( opcode, AddObject( m_machine.AllocPermanantStringObject( name ) ) );
    }
    gmTestCode& Str( const char* text ) { return Op( BC_PUSHSTR, AddObject( m_machine.AllocStringObject( text ) ) ); }
    gmTestCode& Fn( gmFunctionObject* function ) { return Op( BC_PUSHFN, AddObject( function ) ); }
    // A jump whose target is a label defined before or after it.
    gmTestCode& Jump( gmuint opcode, const char* label )
    {
        m_patches.push_back( { int( m_words.size() ) + 1, label } );
        return Op( opcode, 0 );
    }
    gmTestCode& Label( const char* label )
    {
        m_labels[label] = int( m_words.size() ) * 4;
        return *this;
    }

    // Null when the function object refuses the code.
    gmFunctionObject* Build( int params = 0, int locals = 0, int stack = 16, const char* name = nullptr )
    {
        for ( const Patch& patch : m_patches )
        {
            m_words[size_t( patch.m_word )] = gmuint( m_labels.at( patch.m_label ) );
        }
        gmFunctionInfo info{};
        info.code = m_words.data();
        info.codeSize = int( m_words.size() * 4 );
        info.paramCount = params;
        info.localCount = locals;
        info.stackSize = stack;
        info.debugName = name;
        gmFunctionObject* function = m_machine.AllocFunctionObject();
        bool ok = function->Init( &m_machine, false, info, 0, m_objects.data(), int( m_objects.size() ) );
        return ok ? function : nullptr;
    }

private:
    struct Patch
    {
        int m_word;
        std::string m_label;
    };
    gmuint AddObject( gmObject* object )
    {
        m_objects.push_back( object );
        return gmuint( m_objects.size() - 1 );
    }

    gmMachine& m_machine;
    bool m_wasEnabled;
    std::vector<gmuint> m_words;
    std::vector<gmObject*> m_objects;
    std::vector<Patch> m_patches;
    std::map<std::string, int> m_labels;
};

// Runs the function as a new thread at once; returns the thread's state after the run and its
// return value when it finished.
inline int gmTestRun( gmMachine& machine, gmFunctionObject* function, gmVariable* result = nullptr,
                      const gmVariable& thisValue = gmVariable::s_null, int* threadId = nullptr )
{
    gmThread* thread = machine.CreateThread( thisValue, gmVariable( function ), threadId );
    if ( thread == nullptr )
    {
        return gmThread::KILLED;
    }
    return thread->Sys_Execute( result );
}

// Debug builds also run under full collection at every allocation with the heap checker.
inline std::vector<bool> gmTestStressModes()
{
#if GM_DEBUG_GC
    return { false, true };
#else
    return { false };
#endif
}

inline void gmTestSetStress( gmMachine& machine, bool stress )
{
#if GM_DEBUG_GC
    machine.SetDebugGCStress( stress );
    machine.SetDebugHeapCheck( true );
#else
    ( void )machine;
    ( void )stress;
#endif
}
