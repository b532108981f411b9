/*
 * Collects the objects a compilation refers to in one list and initialises each generated function
 * against that list. Begin, the id and AddFunction calls, and End must follow in that order, and
 * one instance serves one compilation, since Begin clears neither the list nor the failure flag.
 */
#include "script/gmHooks.h"

#include "script/gmMachine.h"

gmHooks::gmHooks( gmMachine* machine, const char* source, const char* filename )
    : m_machine( machine ), m_source( source ), m_filename( filename )
{
}

bool gmHooks::Begin( bool debug )
{
    m_wasEnabled = m_machine->EnableGC( false );
    m_debug = debug;
    if ( debug )
    {
        m_sourceId = m_machine->AddSourceCode( m_source, m_filename );
    }
    return true;
}

bool gmHooks::AddFunction( gmFunctionInfo& info )
{
    // The id must come from GetFunctionId; strings share the same numbering, so the type is
    // checked before the cast.
    if ( info.functionId < 0 || info.functionId >= int( m_objects.size() ) ||
         m_objects[size_t( info.functionId )]->GetType() != GM_FUNCTION )
    {
        m_failed = true;
        return false;
    }
    gmFunctionObject* function = static_cast<gmFunctionObject*>( m_objects[size_t( info.functionId )] );
    if ( !function->Init( m_machine, m_debug, info, m_sourceId, m_objects.data(), int( m_objects.size() ) ) )
    {
        m_failed = true;
        return false;
    }
    if ( info.isRoot )
    {
        m_root = function;
    }
    return true;
}

bool gmHooks::End( int errors )
{
    // Puts back the earlier setting, which may have been off. Errors show only as a null GetRoot,
    // as End returns true either way.
    m_machine->EnableGC( m_wasEnabled );
    if ( errors > 0 || m_failed )
    {
        m_root = nullptr;
    }
    return true;
}

int gmHooks::OperandId( gmObject* object )
{
    // Asking again for the same object yields its first id, so the list holds no duplicates.
    auto found = m_ids.find( object );
    if ( found != m_ids.end() )
    {
        return found->second;
    }
    int id = int( m_objects.size() );
    m_objects.push_back( object );
    m_ids.emplace( object, id );
    return id;
}

int gmHooks::GetFunctionId() { return OperandId( m_machine->AllocFunctionObject() ); }

int gmHooks::GetSymbolId( const char* symbol )
{
    return OperandId( m_machine->AllocPermanantStringObject( symbol != nullptr ? symbol : "" ) );
}

int gmHooks::GetStringId( const char* string )
{
    return OperandId( m_machine->AllocStringObject( string != nullptr ? string : "" ) );
}
