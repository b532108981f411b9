/*
 * Implements one node of the namespace tree, holding child namespaces and variables in two tables
 * keyed by the hash of their names. Plain lookups give null for a missing entry, while the adding
 * paths create it. A node owns everything below it, so pointers into a subtree end with that node.
 */
#include "core/config/ConfigVariableNamespace.h"

#include "core/algorithm/Hash.h"
#include "core/config/ConfigVariable.h"

namespace kel
{

ConfigVariableNamespace_c::ConfigVariableNamespace_c( ConfigVariableNamespace_c* parent, const char* name )
    : m_parent( parent ), m_name( name )
{
}

ConfigVariableNamespace_c::~ConfigVariableNamespace_c()
{
    // Each child's destructor deletes its own children in turn, so deleting the root frees the
    // whole tree.
    for ( Children_t::Iterator_c it = m_children.Begin(); it != m_children.End(); ++it )
        delete it->m_value;
    for ( Variables_t::Iterator_c it = m_variables.Begin(); it != m_variables.End(); ++it )
        delete it->m_value;
}

ConfigVariable_c* ConfigVariableNamespace_c::AddVariable( const char* name )
{
    // A reference to the table slot: a new key starts out null, and the assignment below fills the
    // table itself.
    ConfigVariable_c*& variable = m_variables[Hash( name )];
    if ( !variable )
        variable = new ConfigVariable_c( this, name );
    return variable;
}

ConfigVariable_c* ConfigVariableNamespace_c::GetVariable( const char* name ) const
{
    const Variables_t::Node_c* node = m_variables.Lookup( Hash( name ) );
    return node ? node->m_value : nullptr;
}

void ConfigVariableNamespace_c::RemoveVariable( ConfigVariable_c* variable )
{
    Variables_t::Node_c* node = m_variables.Lookup( Hash( variable->GetName().c_str() ) );
    // The identity test spares a different variable found under the same hash.
    if ( !node || node->m_value != variable )
        return;
    m_variables.EraseNode( node );
    delete variable;
}

ConfigVariableNamespace_c* ConfigVariableNamespace_c::FindNamespace( const Vector_c<String_c>& parts,
                                                                     s32 firstIndex, bool create )
{
    ConfigVariableNamespace_c* current = this;
    // With parts A and B and create set, A is made under this node and B under A. With no parts
    // left, this node is the result.
    for ( s32 i = firstIndex; i < parts.Size(); ++i )
    {
        const u32 hash = Hash( parts[i].c_str() );
        Children_t::Node_c* node = current->m_children.Lookup( hash );
        if ( node )
        {
            current = node->m_value;
            continue;
        }
        if ( !create )
            return nullptr;
        ConfigVariableNamespace_c* child = new ConfigVariableNamespace_c( current, parts[i].c_str() );
        current->m_children[hash] = child;
        current = child;
    }
    return current;
}

void ConfigVariableNamespace_c::SetExpanded( bool expanded, bool recursive )
{
    m_expanded = expanded;
    if ( !recursive )
        return;
    // Passes true on, so the state reaches every depth below.
    for ( Children_t::Iterator_c it = m_children.Begin(); it != m_children.End(); ++it )
        it->m_value->SetExpanded( expanded, true );
}

} // namespace kel
