#pragma once
// A pack mounted over the data folder while it lives, as the program mounts its own.

#include "core/file/MountManager.h"
#include "core/file/PackFile.h"

class MountedPack
{
public:
    explicit MountedPack( const char* baseName ) : m_pack( baseName, false )
    {
        kel::FileSystem_c::Get()->Mount( "/", &m_pack, false );
    }
    ~MountedPack() { static_cast<kel::MountManager_c*>( kel::FileSystem_c::Get() )->Unmount( &m_pack ); }
    MountedPack( const MountedPack& ) = delete;
    MountedPack& operator=( const MountedPack& ) = delete;

private:
    kel::PackFile_c m_pack;
};
