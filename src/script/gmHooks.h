// The machine's side of code generation: hands out function, symbol and string objects as
// operand ids (indices into one list per compilation) and turns each generated function into a
// function object. Collection is suppressed from Begin to End, so the objects of a compilation
// stay alive until its root function is in use.
#pragma once

#include <unordered_map>
#include <vector>

#include "script/gmCodeGenHooks.h"
#include "script/gmConfig.h"

class gmMachine;
class gmObject;
class gmFunctionObject;

class gmHooks : public gmCodeGenHooks
{
public:
    gmHooks( gmMachine* machine, const char* source, const char* filename );

    bool Begin( bool debug ) override;
    bool AddFunction( gmFunctionInfo& info ) override;
    bool End( int errors ) override;
    int GetFunctionId() override;
    int GetSymbolId( const char* symbol ) override;
    int GetStringId( const char* string ) override;
    bool SwapEndian() const override { return false; }

    // The root function of the compilation, or null.
    gmFunctionObject* GetRoot() const { return m_root; }

private:
    int OperandId( gmObject* object );

    gmMachine* m_machine;
    const char* m_source;                           // kept in the source table when debugging
    const char* m_filename;
    bool m_debug = false;
    bool m_wasEnabled = true;                       // collection flag before Begin
    gmuint m_sourceId = 0;
    gmFunctionObject* m_root = nullptr;
    bool m_failed = false;                          // a function was refused
    std::vector<gmObject*> m_objects;               // operand id -> object
    std::unordered_map<gmObject*, int> m_ids;       // object -> operand id
};
