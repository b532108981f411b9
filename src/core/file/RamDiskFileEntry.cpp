/*
 * Ties an entry's lifetime to its folder's map: destruction erases it there by its current name,
 * so the folder must outlive it.
 */
#include "core/file/RamDiskFileEntry.h"

#include "core/file/RamDiskDirectory.h"

namespace kel
{

RamDiskFileEntry_c::RamDiskFileEntry_c( const String_c& name, RamDiskDirectory_c* folder )
    : m_name( name ), m_folder( folder )
{
}

RamDiskFileEntry_c::~RamDiskFileEntry_c()
{
    m_folder->RemoveFile( m_name );
}

} // namespace kel
