/*
 * Holds a folder's children in two maps of plain pointers, with each child pointing back to its
 * folder. Adding allocates a child and enters it in the map; the child's destructor takes it out
 * again through the back pointer.
 */
#include "core/file/RamDiskDirectory.h"

#include "core/file/RamDiskFileEntry.h"

namespace kel
{

RamDiskDirectory_c::RamDiskDirectory_c( const String_c& name, RamDiskDirectory_c* parent )
    : m_name( name ), m_parent( parent )
{
}

// Children are not deleted here, and their destructors still use this object, so a folder's
// contents must be destroyed before it.
RamDiskDirectory_c::~RamDiskDirectory_c()
{
    if ( m_parent )
        m_parent->RemoveDirectory( m_name );
}

RamDiskFileEntry_c* RamDiskDirectory_c::AddFile( const String_c& name )
{
    RamDiskFileEntry_c* file = new RamDiskFileEntry_c( name, this );
    m_files.Insert( { name, file } );
    return file;
}

RamDiskDirectory_c* RamDiskDirectory_c::AddDirectory( const String_c& name )
{
    RamDiskDirectory_c* folder = new RamDiskDirectory_c( name, this );
    m_folders.Insert( { name, folder } );
    return folder;
}

RamDiskFileEntry_c* RamDiskDirectory_c::FindFile( const String_c& name ) const
{
    const auto* node = m_files.Lookup( name );
    return node ? node->m_value : nullptr;
}

RamDiskDirectory_c* RamDiskDirectory_c::FindDirectory( const String_c& name ) const
{
    const auto* node = m_folders.Lookup( name );
    return node ? node->m_value : nullptr;
}

void RamDiskDirectory_c::RenameFile( const String_c& oldName, const String_c& newName )
{
    RamDiskFileEntry_c* file = FindFile( oldName );
    if ( !file )
        return;
    // The erase comes before SetName because oldName may refer to the entry's own name, which
    // SetName changes. Key and name must agree afterwards, as the entry's destructor erases itself
    // by name.
    m_files.Erase( oldName );
    file->SetName( newName );
    m_files.Insert( { newName, file } );
}

void RamDiskDirectory_c::GetAllDirsAndFiles( Vector_c<RamDiskDirectory_c*>& folders,
                                             Vector_c<RamDiskFileEntry_c*>& files )
{
    for ( auto file = m_files.Begin(); file != m_files.End(); ++file )
        files.PushBack( file->m_value );
    for ( auto folder = m_folders.Begin(); folder != m_folders.End(); ++folder )
    {
        // Recursing before the push puts inner folders first: for a folder a holding b, the list
        // gets b, then a. Deleting in list order therefore never reaches a parent before its
        // subfolders.
        folder->m_value->GetAllDirsAndFiles( folders, files );
        folders.PushBack( folder->m_value );
    }
}

} // namespace kel
