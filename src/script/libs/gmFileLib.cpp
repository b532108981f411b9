// Index:
//   [SECTION] Opening files
//   [SECTION] Methods
//   [SECTION] Operator, destructor and binding
//
// Every method finds its file through GetUserSafe on `this`, so another `this` reads as a closed
// file. Arguments named as a string or an int must be one: any other value raises an exception
// with a message.

#include "script/libs/gmFileLib.h"

#include <climits>
#include <cstring>

#include "core/file/RegularFile.h"
#include "script/gmMachine.h"

namespace
{
int s_fileType = GM_INVALID_TYPE; // "file" on the machine bound last

const int LINE_BUFFER_BYTES = 1024; // ReadLine returns at most 1023 bytes per call

FILE* ThisFile( gmThread* thread )
{
    return static_cast<FILE*>( thread->GetThis()->GetUserSafe( s_fileType ) );
}

bool CheckType( gmThread* thread, int index, int type, const char* typeName )
{
    if ( thread->ParamType( index ) == type )
    {
        return true;
    }
    thread->LogException( "expecting param %d as %s", index, typeName );
    return false;
}

// [SECTION] Opening files

// Open( path, [read = 1] ) in binary or text mode: closes the file if open, then opens path for
// reading when read is non-zero (a non-int counts as 1), else for writing. Int 1 on success.
int OpenFile( gmThread* thread, bool text )
{
    if ( !CheckType( thread, 0, GM_STRING, "string" ) )
    {
        return GM_EXCEPTION;
    }
    gmUserObject* object = thread->GetThis()->GetUserObjectSafe( s_fileType );
    if ( object == nullptr )
    {
        thread->PushInt( 0 );
        return GM_OK;
    }
    if ( object->m_user != nullptr )
    {
        std::fclose( static_cast<FILE*>( object->m_user ) );
        object->m_user = nullptr;
    }
    const gmVariable& read = thread->Param( 1 );
    bool reading = !read.IsInt() || read.GetInt() != 0;
    const char* mode = text ? ( reading ? "r" : "w" ) : ( reading ? "rb" : "wb" );
    object->m_user = gmOpenFile( thread->ParamString( 0 ), mode );
    thread->PushInt( object->m_user != nullptr ? 1 : 0 );
    return GM_OK;
}

// [SECTION] Methods

int gmfFileOpen( gmThread* thread )
{
    return OpenFile( thread, false );
}

int gmfFileOpenText( gmThread* thread )
{
    return OpenFile( thread, true );
}

int gmfFileClose( gmThread* thread )
{
    gmUserObject* object = thread->GetThis()->GetUserObjectSafe( s_fileType );
    if ( object != nullptr && object->m_user != nullptr )
    {
        std::fclose( static_cast<FILE*>( object->m_user ) );
        object->m_user = nullptr;
    }
    return GM_OK;
}

int gmfFileIsOpen( gmThread* thread )
{
    thread->PushInt( ThisFile( thread ) != nullptr ? 1 : 0 );
    return GM_OK;
}

// Seek( offset, origin ): origin 0 from the start, 1 from the position, 2 from the end.
int gmfFileSeek( gmThread* thread )
{
    static const int s_origins[] = { SEEK_SET, SEEK_CUR, SEEK_END };
    if ( !CheckType( thread, 0, GM_INT, "int" ) )
    {
        return GM_EXCEPTION;
    }
    int origin = thread->ParamInt( 1, -1 );
    if ( origin < 0 || origin > 2 )
    {
        thread->LogException( "Seek: origin must be 0, 1 or 2" );
        return GM_EXCEPTION;
    }
    FILE* file = ThisFile( thread );
    bool moved = file != nullptr && std::fseek( file, thread->ParamInt( 0 ), s_origins[origin] ) == 0;
    thread->PushInt( moved ? 1 : 0 );
    return GM_OK;
}

// The position, -1 when not open; positions beyond the int range read as INT_MAX.
int gmfFileTell( gmThread* thread )
{
    FILE* file = ThisFile( thread );
    long position = file != nullptr ? std::ftell( file ) : -1;
    thread->PushInt( position > long( INT_MAX ) ? INT_MAX : gmint( position ) );
    return GM_OK;
}

// ReadLine( [keep] ): the next line, its line feed dropped unless keep is a non-zero int.
int gmfFileReadLine( gmThread* thread )
{
    FILE* file = ThisFile( thread );
    char line[LINE_BUFFER_BYTES];
    if ( file == nullptr || std::fgets( line, int( sizeof( line ) ), file ) == nullptr )
    {
        return GM_OK;
    }
    int length = int( std::strlen( line ) );
    bool keep = thread->ParamInt( 0 ) != 0;
    if ( !keep && length > 0 && line[length - 1] == '\n' )
    {
        --length;
    }
    thread->PushNewString( line, length );
    return GM_OK;
}

int gmfFileReadChar( gmThread* thread )
{
    FILE* file = ThisFile( thread );
    int c = file != nullptr ? std::fgetc( file ) : EOF;
    if ( c != EOF )
    {
        thread->PushInt( c );
    }
    return GM_OK;
}

// WriteString( text ): int 1 when every byte was written, else null.
int gmfFileWriteString( gmThread* thread )
{
    if ( !CheckType( thread, 0, GM_STRING, "string" ) )
    {
        return GM_EXCEPTION;
    }
    FILE* file = ThisFile( thread );
    const gmStringObject* text = thread->ParamStringObject( 0 );
    if ( file != nullptr && std::fwrite( text->GetString(), 1, size_t( text->GetLength() ), file ) ==
                                size_t( text->GetLength() ) )
    {
        thread->PushInt( 1 );
    }
    return GM_OK;
}

// WriteChar( c ): the low byte of c; the byte written, or null.
int gmfFileWriteChar( gmThread* thread )
{
    if ( !CheckType( thread, 0, GM_INT, "int" ) )
    {
        return GM_EXCEPTION;
    }
    FILE* file = ThisFile( thread );
    int written = file != nullptr ? std::fputc( thread->ParamInt( 0 ) & 0xff, file ) : EOF;
    if ( written != EOF )
    {
        thread->PushInt( written );
    }
    return GM_OK;
}

// [SECTION] Operator, destructor and binding

// f.SEEK_SET, f.SEEK_CUR, f.SEEK_END while the file is open; null otherwise, so method names
// fall through to the method table.
void FileGetDot( gmThread*, gmVariable* operands )
{
    static const char* const s_names[] = { "SEEK_SET", "SEEK_CUR", "SEEK_END" };
    const char* name = operands[1].GetCStringSafe();
    bool open = operands[0].GetUserSafe( s_fileType ) != nullptr;
    operands[0].Nullify();
    for ( int index = 0; open && index < 3; ++index )
    {
        if ( std::strcmp( name, s_names[index] ) == 0 )
        {
            operands[0].SetInt( index );
        }
    }
}

void DestructFile( gmMachine*, gmUserObject* object )
{
    if ( object->m_user != nullptr )
    {
        std::fclose( static_cast<FILE*>( object->m_user ) );
        object->m_user = nullptr;
    }
}

const gmFunctionEntry s_fileLib[] = {
    { "Open", gmfFileOpen, nullptr },
    { "OpenText", gmfFileOpenText, nullptr },
    { "Close", gmfFileClose, nullptr },
    { "IsOpen", gmfFileIsOpen, nullptr },
    { "Seek", gmfFileSeek, nullptr },
    { "Tell", gmfFileTell, nullptr },
    { "ReadLine", gmfFileReadLine, nullptr },
    { "ReadChar", gmfFileReadChar, nullptr },
    { "WriteString", gmfFileWriteString, nullptr },
    { "WriteChar", gmfFileWriteChar, nullptr },
};
} // namespace

FILE* gmOpenFile( const char* path, const char* mode )
{
    return kel::OpenRegularCFile( path, mode );
}

void gmBindFileLib( gmMachine* machine )
{
    s_fileType = machine->CreateUserType( "file" );
    machine->RegisterUserCallbacks( s_fileType, nullptr, DestructFile );
    machine->RegisterTypeLibrary( s_fileType, s_fileLib,
                                  int( sizeof( s_fileLib ) / sizeof( s_fileLib[0] ) ) );
    machine->RegisterTypeOperator( s_fileType, O_GETDOT, nullptr, FileGetDot );
}

int gmFileType()
{
    return s_fileType;
}
