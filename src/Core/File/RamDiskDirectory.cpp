/*
 * Keeps a tree of named folders and files as two maps of pointers per folder. Adding creates the
 * object with a pointer back to this folder and then registers it, and a destroyed folder or file
 * takes itself out of its parent's map by name. Lookups return null for an unknown name.
 */
#include "Core/File/RamDiskDirectory.h"

#include "Core/File/RamDiskFileEntry.h"

namespace kel
{

RamDiskDirectory_c::RamDiskDirectory_c( const String_c& name, RamDiskDirectory_c* parent )
    : m_Name( name ), m_Parent( parent )
{
}

RamDiskDirectory_c::~RamDiskDirectory_c()
{
    // The root has no parent to leave.
    if ( m_Parent )
        m_Parent->RemoveDirectory( m_Name );
}

RamDiskFileEntry_c* RamDiskDirectory_c::AddFile( const String_c& name )
{
    RamDiskFileEntry_c* file = new RamDiskFileEntry_c( name, this );
    m_Files.Insert( { name, file } );
    return file;
}

RamDiskDirectory_c* RamDiskDirectory_c::AddDirectory( const String_c& name )
{
    RamDiskDirectory_c* folder = new RamDiskDirectory_c( name, this );
    m_Folders.Insert( { name, folder } );
    return folder;
}

RamDiskFileEntry_c* RamDiskDirectory_c::FindFile( const String_c& name ) const
{
    const auto* node = m_Files.Lookup( name );
    return node ? node->m_Value : nullptr;
}

RamDiskDirectory_c* RamDiskDirectory_c::FindDirectory( const String_c& name ) const
{
    const auto* node = m_Folders.Lookup( name );
    return node ? node->m_Value : nullptr;
}

void RamDiskDirectory_c::RenameFile( const String_c& oldName, const String_c& newName )
{
    RamDiskFileEntry_c* file = FindFile( oldName );
    if ( !file )
        return;
    // The map key and the entry's own name must change together, since the entry's destructor
    // removes it by its current name.
    m_Files.Erase( oldName );
    file->SetName( newName );
    m_Files.Insert( { newName, file } );
}

void RamDiskDirectory_c::GetAllDirsAndFiles( Vector_c<RamDiskDirectory_c*>& folders,
                                             Vector_c<RamDiskFileEntry_c*>& files )
{
    for ( auto file = m_Files.Begin(); file != m_Files.End(); ++file )
        files.PushBack( file->m_Value );
    for ( auto folder = m_Folders.Begin(); folder != m_Folders.End(); ++folder )
    {
        // Recursing before adding the folder lists inner folders first: A holding B gives B, A.
        // Deleting in that order keeps each parent alive while its children unregister.
        folder->m_Value->GetAllDirsAndFiles( folders, files );
        folders.PushBack( folder->m_Value );
    }
}

} // namespace kel
