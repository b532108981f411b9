/*
 * Turns slash-separated paths into walks over a tree of namespaces and hands out the variables
 * found there. Lookups and adds split the path and descend from the root; only the adds create
 * what is missing. The typed adds share one template that applies a default to new variables
 * alone. Lookups and adds depend on the root, which exists from construction until Shutdown.
 */
#include "core/config/ConfigSystem.h"

#include "core/common/StringUtil.h"
#include "core/container/Vector.h"

namespace kel
{

namespace
{

Vector_c<String_c> SplitPath( const char* path )
{
    Vector_c<String_c> parts;
    // Empty parts are dropped, so "A//B/" gives A and B, and a null or empty path gives no parts.
    if ( path )
        StrSplit( String_c( path ), "/", parts, true );
    return parts;
}

} // namespace

ConfigSystem_c::ConfigSystem_c() : m_root( new ConfigVariableNamespace_c( nullptr, "+Root" ) )
{
}

ConfigSystem_c::~ConfigSystem_c()
{
    // A Shutdown that already ran left the root null, so this second call deletes nothing.
    Shutdown();
}

ConfigSystem_c* ConfigSystem_c::Create()
{
    ConfigSystem_c* system = new ConfigSystem_c();
    system->RegisterSystem( false );
    system->AddBoolVariable( "ShowAllVars", "Config", false, false, false );
    return system;
}

void ConfigSystem_c::Shutdown()
{
    delete m_root;
    // Null marks the system as shut down; PathNamespace and FindNamespace test it before they
    // touch the tree.
    m_root = nullptr;
}

ConfigVariableNamespace_c* ConfigSystem_c::PathNamespace( const char* path, bool create ) const
{
    if ( !m_root )
        return nullptr;
    // Without parts the walk ends where it starts, so variables with an empty path live in the
    // root.
    return m_root->FindNamespace( SplitPath( path ), 0, create );
}

ConfigVariable_c* ConfigSystem_c::AddVariable( const char* name, const char* path )
{
    ConfigVariableNamespace_c* space = name ? PathNamespace( path, true ) : nullptr;
    return space ? space->AddVariable( name ) : nullptr;
}

ConfigVariable_c* ConfigSystem_c::GetVariable( const char* name, const char* path ) const
{
    ConfigVariableNamespace_c* space = name ? PathNamespace( path, false ) : nullptr;
    return space ? space->GetVariable( name ) : nullptr;
}

ConfigVariableNamespace_c* ConfigSystem_c::FindNamespace( const char* path ) const
{
    const Vector_c<String_c> parts = SplitPath( path );
    // Checked here because the walk would return the root for a path without parts.
    if ( !m_root || parts.IsEmpty() )
        return nullptr;
    return m_root->FindNamespace( parts, 0, false );
}

void ConfigSystem_c::RemoveVariable( ConfigVariable_c* variable )
{
    // The variable's own namespace does the removal, so no path is needed. The pointer must not be
    // used afterwards.
    if ( variable )
        variable->GetNamespace()->RemoveVariable( variable );
}

template <typename SetDefault_t>
ConfigVariable_c* ConfigSystem_c::AddTypedVariable( const char* name, const char* path, bool display,
                                                    bool edit, SetDefault_t setDefault )
{
    ConfigVariableNamespace_c* space = name ? PathNamespace( path, true ) : nullptr;
    if ( !space )
        return nullptr;
    // Looked up before adding, since AddVariable does not tell a new variable from an old one. A
    // value set earlier, for example 5, thus survives a later add with default 1.
    ConfigVariable_c* variable = space->GetVariable( name );
    if ( !variable )
    {
        variable = space->AddVariable( name );
        setDefault( *variable );
    }
    variable->SetDisplay( display );
    variable->SetEdit( edit );
    return variable;
}

ConfigVariable_c* ConfigSystem_c::AddStringVariable( const char* name, const char* path, const char* value,
                                                     bool display, bool edit )
{
    return AddTypedVariable( name, path, display, edit,
                             [value]( ConfigVariable_c& variable ) { variable.SetString( value ); } );
}

ConfigVariable_c* ConfigSystem_c::AddBoolVariable( const char* name, const char* path, bool value,
                                                   bool display, bool edit )
{
    return AddTypedVariable( name, path, display, edit,
                             [value]( ConfigVariable_c& variable ) { variable.SetBool( value ); } );
}

ConfigVariable_c* ConfigSystem_c::AddIntVariable( const char* name, const char* path, s32 value, bool display,
                                                  bool edit )
{
    return AddTypedVariable( name, path, display, edit,
                             [value]( ConfigVariable_c& variable ) { variable.SetInt( value ); } );
}

ConfigVariable_c* ConfigSystem_c::AddUIntVariable( const char* name, const char* path, u32 value,
                                                   bool display, bool edit )
{
    return AddTypedVariable( name, path, display, edit,
                             [value]( ConfigVariable_c& variable ) { variable.SetUInt( value ); } );
}

ConfigVariable_c* ConfigSystem_c::AddFloatVariable( const char* name, const char* path, float value,
                                                    bool display, bool edit )
{
    return AddTypedVariable( name, path, display, edit,
                             [value]( ConfigVariable_c& variable ) { variable.SetFloat( value ); } );
}

} // namespace kel
