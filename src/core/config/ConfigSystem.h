#pragma once
// The configuration system: a tree of namespaces under the root "+Root" holding typed
// variables, addressed by a name and a namespace path whose parts are separated by "/"
// (empty parts skipped; no parts means the root). Variables live until RemoveVariable or
// Shutdown, so pointers to them stay valid until then. Main thread only.

#include "core/config/ConfigVariable.h"
#include "core/config/ConfigVariableNamespace.h"
#include "core/engine/EngineSystem.h"

namespace kel
{

class ConfigSystem_c : public TEngineSystem_c<ConfigSystem_c>
{
public:
    // Makes the system, registers it with the engine (not per frame) and adds the bool
    // "ShowAllVars" of "Config" (false).
    static ConfigSystem_c* Create();

    ~ConfigSystem_c() override;
    // Deletes the whole tree; later lookups find nothing and adds make nothing.
    void Shutdown() override;

    // Finds or creates every namespace of path, then finds or creates the variable (new
    // ones: type int, value 0). Null without a name or after Shutdown.
    ConfigVariable_c* AddVariable( const char* name, const char* path );
    ConfigVariable_c* GetVariable( const char* name, const char* path ) const;
    // The namespace of path, or null; a path without parts gives null.
    ConfigVariableNamespace_c* FindNamespace( const char* path ) const;
    // Deletes the variable and removes it from its namespace.
    void RemoveVariable( ConfigVariable_c* variable );

    // Each creates the variable with that type and default when it does not exist; an
    // existing one keeps its type and value. Both flags are set either way.
    ConfigVariable_c* AddStringVariable( const char* name, const char* path, const char* value, bool display,
                                         bool edit );
    ConfigVariable_c* AddBoolVariable( const char* name, const char* path, bool value, bool display,
                                       bool edit );
    ConfigVariable_c* AddIntVariable( const char* name, const char* path, s32 value, bool display,
                                      bool edit );
    ConfigVariable_c* AddUIntVariable( const char* name, const char* path, u32 value, bool display,
                                       bool edit );
    ConfigVariable_c* AddFloatVariable( const char* name, const char* path, float value, bool display,
                                        bool edit );

    ConfigVariableNamespace_c* GetRoot() const { return m_root; }

private:
    ConfigSystem_c();
    // The namespace of path (the root when it has no parts), created when create is set.
    ConfigVariableNamespace_c* PathNamespace( const char* path, bool create ) const;
    // The existing variable, or a new one that setDefault gives its type and value; then
    // the flags.
    template <typename SetDefault_t>
    ConfigVariable_c* AddTypedVariable( const char* name, const char* path, bool display, bool edit,
                                        SetDefault_t setDefault );

    ConfigVariableNamespace_c* m_root; // "+Root"; owned, null after Shutdown
};

} // namespace kel
