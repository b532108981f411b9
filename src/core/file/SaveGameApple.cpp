/*
 * Builds the complete file image in memory first, header and scrambled payload together, and
 * passes it to a single atomic write.
 */
#include "core/file/SaveGameApple.h"

#include "core/file/AtomicFile.h"
#include "core/file/FolderServices.h"

#include <cstdlib>

namespace kel
{

int SaveGameApple_c::Save( SavegameInfo_c& info, const void* data, int length )
{
    ScopedLock_c lock( m_lock );
    String_c path;
    if ( !MakeFullFileName( info, path ) )
        return kSaveGameFailed;
    unsigned char* image = MakeFileImage( data, length, info.date, true );
    if ( !image )
        return kSaveGameFailed;
    // The length is widened to 64 bits before the header size is added, so the sum cannot overflow
    // an int.
    const bool written = os::WriteFileAtomically( path.c_str(), image, s64( length ) + kHeaderSize );
    std::free( image );
    return written ? kSaveGameOk : kSaveGameFailed;
}

String_c SaveGameApple_c::GetSaveGameDirectory( const String_c& name )
{
    const String_c documents = os::GetDocumentsDirectory();
    // An empty folder must stay empty, since "/" + name alone would point at the root of the file
    // system.
    return documents.empty() ? String_c() : documents + "/" + name;
}

} // namespace kel
