#pragma once
// Script values to binary streams and back. A stream is the version int, then (unless the value
// is null) its type code as a short and its payload. Strings, tables and arrays carry a reference
// code from 1: an object is written in full once and as its code afterwards, so shared structure
// and tables that contain themselves come back as they were. The codes persist from one call to
// the next until clear. The maps hold the script objects they register through the trace of the
// serializer's script objects, so a code never names a collected object's reused address; native
// code that uses a serializer no script object holds clears it before the collector next runs.
// Readers and writers are looked up by type id in g_gm_serializer_factory. Main thread only.

#include "core/support/StrongHandle.h"
#include "script/gmVariable.h"
#include "script/support/BinaryStreamer.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class gmGarbageCollector;
class gmMachine;

namespace nimbus_misc
{

// The payload of one script type. They run inside ScriptValueSerializer::read or write.
typedef gmVariable ( *ScriptValueReader )( gmMachine& machine, BinaryStreamer& streamer );
typedef void ( *ScriptValueWriter )( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );

class ScriptValueSerializerFactory
{
public:
    // Int, float, vector3, string and table, and vector4 and array under GM_VECTOR4 and
    // GM_ARRAY when those libraries are bound.
    void registerDefaults();
    // Sets or replaces the entry of a type id.
    void registerReader( int type, ScriptValueReader reader );
    void registerWriter( int type, ScriptValueWriter writer );
    // Null when the type has none.
    ScriptValueReader getReader( int type ) const;
    ScriptValueWriter getWriter( int type ) const;

private:
    std::map<int, ScriptValueReader> m_readers; // by type id
    std::map<int, ScriptValueWriter> m_writers; // by type id
};

extern ScriptValueSerializerFactory g_gm_serializer_factory;

class ScriptValueSerializer : public common::StrongHandledObject<ScriptValueSerializer, true, false>
{
public:
    static constexpr int s_version = 0x05765347;
    // Codes are stored as signed shorts.
    static constexpr int kLastCode = 32767;
    // Tables and arrays nested deeper than this are refused, so recursion stays bounded.
    static constexpr int kMaxDepth = 256;
    // The serializer of the read or write in progress; null between them.
    static ScriptValueSerializer* s_current;

    // Writes one stream. False, with the streamer and the codes as they were, when the value
    // holds a type with no writer, nests deeper than kMaxDepth or needs a code above kLastCode,
    // or when the streamer refuses the bytes; error() says why. Clears the streamer's failure
    // flag first.
    bool write( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );
    // Reads one stream: null when 4 bytes or fewer are left (nothing popped) or the version
    // differs (4 bytes popped). A damaged stream (cut short, a count or length beyond the bytes
    // left, an unknown type code, a code naming an object of another type, a code above
    // kLastCode, nesting beyond kMaxDepth) also gives null, with the codes as they were and
    // error() set. Clears the streamer's failure flag first; no collection runs meanwhile.
    gmVariable read( gmMachine& machine, BinaryStreamer& streamer );
    // Why the last read or write failed; null when it succeeded.
    const char* error() const { return m_error.empty() ? nullptr : m_error.c_str(); }

    // For readers and writers. Write: the type code (0 for null) and the payload; WriteValue
    // the payload alone. Read: a type code and its payload (code 0 is null); ReadValue the
    // payload of the given type. A value with no writer or reader, or a read at the end of the
    // stream, fails.
    static void Write( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );
    static void WriteValue( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );
    static gmVariable Read( gmMachine& machine, BinaryStreamer& streamer );
    static gmVariable ReadValue( gmMachine& machine, BinaryStreamer& streamer, int type );
    // Writers: pushes the object's code; true when it was known (nothing more to write), false
    // when it was registered now (the payload follows).
    static bool SaveMap( const gmVariable& object, BinaryStreamer& streamer );
    // Readers: registers a newly read object under the next code.
    static void Map( const gmVariable& object );
    // Readers: the writer registered under code an object this side does not have. When code
    // is the next code it is given to no object, so the codes that follow stay in step.
    static void MapMissing( int code );
    // Readers: pops a code; the object registered under it, or null for a new object. A code
    // naming an object that is not of the given type fails.
    static gmVariable CheckMap( BinaryStreamer& streamer, int type );
    // Records why the read or write in progress fails (the first reason is kept); every reader
    // and writer stops once Failed.
    static void Fail( const char* format, ... ) __attribute__( ( format( printf, 1, 2 ) ) );
    static bool Failed();

    // Registers the object (identity: the string or table, the array's script object, or the
    // native object that any other user object wraps) and returns its code; 0 for a value with
    // no identity (null, numbers, vector3, functions), -1 when every code is given out.
    int mapPtr( const gmVariable& object );
    bool getCodeFromPtr( const gmVariable& object, int& code ) const;
    // The script value registered under the code, or null.
    gmVariable getPtrFromCode( int code ) const;
    // Forgets every code; the next one is 1.
    void clear( gmMachine& machine );
    // Marks every registered object; returns the work done.
    int trace( gmGarbageCollector* collector ) const;

    static gmVariable ReadInt( gmMachine& machine, BinaryStreamer& streamer );
    static void WriteInt( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );
    static gmVariable ReadFloat( gmMachine& machine, BinaryStreamer& streamer );
    static void WriteFloat( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );
    static gmVariable ReadVector3( gmMachine& machine, BinaryStreamer& streamer );
    static void WriteVector3( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );
    static gmVariable ReadVector4( gmMachine& machine, BinaryStreamer& streamer );
    static void WriteVector4( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );
    static gmVariable ReadTable( gmMachine& machine, BinaryStreamer& streamer );
    static void WriteTable( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );
    static gmVariable ReadString( gmMachine& machine, BinaryStreamer& streamer );
    static void WriteString( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );
    static gmVariable ReadArray( gmMachine& machine, BinaryStreamer& streamer );
    static void WriteArray( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );

private:
    class Operation;

    // The address a value is registered under; null when it has none.
    static const void* Identity( const gmVariable& value );
    // Forgets the codes from firstCode on, undoing what the failed operation registered.
    void rollBack( gmMachine& machine, int firstCode );
    // Enters and leaves one nesting level of the operation in progress.
    static bool Enter();
    static void Leave();

    int m_nextCode = 1;                                 // code of the next registration
    std::map<const void*, int> m_codeByObject;          // identity -> latest code
    std::map<int, gmVariable> m_objectByCode;           // code -> registered script value
    std::vector<std::pair<const void*, int>> m_journal; // (identity, previous code or 0) per
                                                        // registration of the operation
    std::string m_error;                                // why the last operation failed
    int m_depth = 0;                                    // nesting of the operation
};

} // namespace nimbus_misc
