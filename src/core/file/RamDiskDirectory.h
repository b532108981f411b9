#pragma once
// One folder of the RAM disk: its lower-case name (empty for the root), its parent and the
// maps from name to subfolder and to file. The maps do not own what they hold: the RAM
// disk deletes files and folders, and each leaves its parent's map when destroyed.

#include "core/common/String.h"
#include "core/container/HashMap.h"
#include "core/container/Vector.h"

namespace kel
{

class RamDiskFileEntry_c;

class RamDiskDirectory_c
{
public:
    RamDiskDirectory_c( const String_c& name, RamDiskDirectory_c* parent );
    ~RamDiskDirectory_c();
    RamDiskDirectory_c( const RamDiskDirectory_c& ) = delete;
    RamDiskDirectory_c& operator=( const RamDiskDirectory_c& ) = delete;

    const String_c& GetName() const { return m_name; }
    bool IsRoot() const { return m_parent == nullptr; }

    // Create a child that the name does not yet name, enter it in its map and return it.
    RamDiskFileEntry_c* AddFile( const String_c& name );
    RamDiskDirectory_c* AddDirectory( const String_c& name );
    RamDiskFileEntry_c* FindFile( const String_c& name ) const;
    RamDiskDirectory_c* FindDirectory( const String_c& name ) const;
    // Take a child out of its map without deleting it.
    void RemoveFile( const String_c& name ) { m_files.Erase( name ); }
    void RemoveDirectory( const String_c& name ) { m_folders.Erase( name ); }
    // Enters the file under newName, which no other file of the folder may hold.
    void RenameFile( const String_c& oldName, const String_c& newName );
    s32 CountChildren() const { return m_files.Size() + m_folders.Size(); }
    // Appends every folder and file below this one; each folder after everything inside it.
    void GetAllDirsAndFiles( Vector_c<RamDiskDirectory_c*>& folders, Vector_c<RamDiskFileEntry_c*>& files );

private:
    String_c m_name;                                    // lower case; empty for the root
    RamDiskDirectory_c* m_parent;                       // null for the root
    HashMap_c<String_c, RamDiskDirectory_c*> m_folders; // subfolders by name
    HashMap_c<String_c, RamDiskFileEntry_c*> m_files;   // files by name
};

} // namespace kel
