/*
 * Ties an entry to its folder: AddFile registers it after construction, and the destructor
 * unregisters it.
 */
#include "Core/File/RamDiskFileEntry.h"

#include "Core/File/RamDiskDirectory.h"

namespace kel
{

RamDiskFileEntry_c::RamDiskFileEntry_c( const String_c& name, RamDiskDirectory_c* folder )
    : m_Name( name ), m_Folder( folder )
{
}

RamDiskFileEntry_c::~RamDiskFileEntry_c()
{
    m_Folder->RemoveFile( m_Name );
}

} // namespace kel
