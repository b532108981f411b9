// Shader source files from outside bytes, loaded as the device loads a stage: read from the
// engine's file system, its #include "name" lines replaced by the files of its folder, then the
// GL side's preamble and "//var" lines. The input is up to three files split at zero bytes: the
// stage "main.fp" and the files "a.h" and "b.h" it may include; its first byte picks the stage
// and the driver's features. The text compiled must keep the tables within the texture units and
// parallel, and give no parameter more elements than a line may.

#include "core/file/FileSystem.h"
#include "graphics/Shader.h"
#include "support/GlShaderTextCheck.h"
#include "support/RamDiskFile.h"

#include <algorithm>
#include <cstdint>

using namespace kel;

namespace
{

const char* const kFiles[] = { "memory:main.fp", "memory:a.h", "memory:b.h" };

// A stage whose compile is the GL device's without the driver.
class TextOnlyShader_c : public Shader_c
{
public:
    TextOnlyShader_c( bool vertex, bool uniformBuffers, int version )
        : m_vertex( vertex ), m_uniformBuffers( uniformBuffers ), m_version( version )
    {
    }
    s32 GetId() const override { return 0; }

    bool Compile( const char* source, int length ) override
    {
        if ( source == nullptr || length < 0 )
            __builtin_trap();
        CheckGlShaderText( String_c( source, length ), m_vertex, m_uniformBuffers, m_version );
        return true;
    }

private:
    bool m_vertex;
    bool m_uniformBuffers;
    int m_version;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 16 )
        return 0;
    static FileSystem_c* const files = FileSystem_c::Create();
    const uint8_t* end = data + size;
    const uint8_t* piece = data + 1;
    for ( const char* path : kFiles )
    {
        const uint8_t* pieceEnd = std::find( piece, end, uint8_t( 0 ) );
        WriteWholeFile( *files, path, piece, size_t( pieceEnd - piece ) );
        piece = pieceEnd < end ? pieceEnd + 1 : end;
    }
    TextOnlyShader_c shader( ( data[0] & 1 ) != 0, ( data[0] & 2 ) != 0, ( data[0] >> 2 ) * 10 );
    shader.Load( kFiles[0] );
    return 0;
}
