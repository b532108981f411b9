#pragma once
// One namespace of the configuration tree: child namespaces and variables, each keyed by
// the FNV-1 hash of its name. Names are compared by hash only, so two names with the same
// hash are one entry. The namespace owns its children and variables.

#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/container/HashMap.h"
#include "core/container/Vector.h"

namespace kel
{

class ConfigVariable_c;

class ConfigVariableNamespace_c
{
public:
    typedef HashMap_c<u32, ConfigVariableNamespace_c*> Children_t;
    typedef HashMap_c<u32, ConfigVariable_c*> Variables_t;

    ConfigVariableNamespace_c( ConfigVariableNamespace_c* parent, const char* name );
    ~ConfigVariableNamespace_c();
    ConfigVariableNamespace_c( const ConfigVariableNamespace_c& ) = delete;
    ConfigVariableNamespace_c& operator=( const ConfigVariableNamespace_c& ) = delete;

    // Finds the variable, or creates it (type int, value 0).
    ConfigVariable_c* AddVariable( const char* name );
    ConfigVariable_c* GetVariable( const char* name ) const;
    // Deletes the variable when this namespace holds that very variable.
    void RemoveVariable( ConfigVariable_c* variable );
    // Walks parts from firstIndex down the children, creating missing namespaces when
    // create is set; null when a part is missing. No parts left gives this namespace.
    ConfigVariableNamespace_c* FindNamespace( const Vector_c<String_c>& parts, s32 firstIndex, bool create );
    // Sets the expanded flag, and that of every namespace below when recursive.
    void SetExpanded( bool expanded, bool recursive );

    ConfigVariableNamespace_c* GetParent() const { return m_parent; }
    const String_c& GetName() const { return m_name; }
    bool IsExpanded() const { return m_expanded; }
    Children_t& GetChildren() { return m_children; }
    Variables_t& GetVariables() { return m_variables; }

private:
    ConfigVariableNamespace_c* m_parent; // null for the root
    String_c m_name;
    Children_t m_children;   // name hash to owned child namespace
    Variables_t m_variables; // name hash to owned variable
    bool m_expanded = false; // the developer menu shows the contents
};

} // namespace kel
