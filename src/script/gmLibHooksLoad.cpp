// Library loader. Every count and offset of the image is checked against the stream before it is
// used; table ids in the code are checked here and translated into the machine's objects, and
// gmFunctionObject::Init then checks the instructions themselves (whole instructions, jump targets
// on instruction boundaries, local slots, stack depth; a declared stack size below what the code
// needs is raised to the need) before any of it can run.

#include <cstring>
#include <unordered_map>
#include <vector>

#include "script/gmByteCode.h"
#include "script/gmFunctionObject.h"
#include "script/gmLibHooks.h"
#include "script/gmMachine.h"

namespace
{

// Seven words of 4 bytes, the same seven that LoadFunction reads first; a record can never be
// shorter.
const unsigned int kRecordHeaderBytes = 28; // tag, id, root flag, counts and code size
const unsigned int kNoName = 0xffffffffu;   // slot name id of a function without names

unsigned int TagWord( const char* a_tag )
{
    unsigned int word;
    std::memcpy( &word, a_tag, 4 );
    return word;
}

// Loads one image: Load reads the tables and creates the function objects, then LoadFunction fills
// them in record by record. m_strings must stay unchanged after it is read, because names are
// handed on as pointers into it.
class LibraryLoader
{
public:
    LibraryLoader( gmMachine& a_machine, gmStream& a_stream, const char* a_filename )
        : m_machine( a_machine ), m_stream( a_stream ), m_filename( a_filename )
    {
    }

    // The root function; null with m_damaged set when the image is refused.
    gmFunctionObject* Load();
    bool IsDamaged() const { return m_damaged; }

private:
    gmFunctionObject* Damaged()
    {
        m_damaged = true;
        return nullptr;
    }
    bool Word( unsigned int& a_word ) { return m_stream.Read( &a_word, 4 ) == 4; }
    bool Words( std::vector<unsigned int>& a_words, unsigned int a_count );
    unsigned int Remaining() const { return unsigned( m_stream.GetSize() - m_stream.Tell() ); }
    // An offset above 0x7fffffff would turn negative as an int, so it is refused before the cast.
    bool SeekTo( unsigned int a_offset )
    {
        return a_offset <= 0x7fffffffu && m_stream.Seek( int( a_offset ) ) >= 0;
    }
    // An id may point into the middle of a text. The table's last byte is known to be NUL, so
    // reading from any offset below its size stops inside it.
    bool IsText( unsigned int a_id ) const { return a_id < m_strings.size(); }
    const char* Text( unsigned int a_id ) const { return m_strings.data() + a_id; }
    bool LoadFunction( unsigned int a_sourceId, gmFunctionObject*& a_root );
    int OperandIndex( gmOperandKind a_kind, unsigned int a_id );

    gmMachine& m_machine;
    gmStream& m_stream;
    const char* m_filename;
    bool m_damaged = false;
    bool m_hasDebug = false;                                    // the image carries debug information
    std::vector<char> m_strings;                                // the string table, NUL-terminated texts
    std::vector<gmFunctionObject*> m_functions;                 // by id, made before any record is read
    std::vector<bool> m_defined;                                // ids whose record has been loaded
    std::vector<gmObject*> m_operandObjects;                    // objects of the function being loaded
    std::unordered_map<unsigned long long, int> m_operandIndex; // (kind, id) -> m_operandObjects
};

bool LibraryLoader::Words( std::vector<unsigned int>& a_words, unsigned int a_count )
{
    // The count is compared with what is left before anything is allocated, so a damaged count
    // cannot ask for a huge vector. With 10 bytes left at most 2 words pass. The division also
    // keeps a_count * 4 below from overflowing.
    if ( a_count > Remaining() / 4 )
    {
        return false;
    }
    a_words.resize( a_count );
    int bytes = int( a_count * 4 );
    return a_count == 0 || m_stream.Read( a_words.data(), bytes ) == bytes;
}

// The strings must be read before the functions, whose operands and names are offsets into them.
// Each table is found through its header offset, so their order in the stream does not matter.
gmFunctionObject* LibraryLoader::Load()
{
    unsigned int header[5];
    if ( m_stream.Seek( 0 ) < 0 || m_stream.Read( header, 20 ) != 20 || header[0] != TagWord( "gml0" ) )
    {
        return Damaged();
    }
    m_hasDebug = ( header[1] & 1 ) != 0;

    unsigned int stringBytes = 0;
    if ( !SeekTo( header[2] ) || !Word( stringBytes ) || stringBytes > Remaining() )
    {
        return Damaged();
    }
    m_strings.resize( stringBytes );
    if ( stringBytes > 0 && ( m_stream.Read( m_strings.data(), int( stringBytes ) ) != int( stringBytes ) ||
                              m_strings.back() != 0 ) )
    {
        return Damaged();
    }

    unsigned int sourceId = 0;
    // Outside debug mode the source is skipped unread and the functions get source id 0.
    if ( header[3] != 0 && m_machine.GetDebugMode() )
    {
        unsigned int length = 0;
        unsigned int reserved = 0;
        // The length includes the NUL, so even an empty source has length 1 and a length of 0
        // marks damage.
        if ( !SeekTo( header[3] ) || !Word( length ) || !Word( reserved ) || length == 0 ||
             length > Remaining() )
        {
            return Damaged();
        }
        std::vector<char> source( length );
        if ( m_stream.Read( source.data(), int( length ) ) != int( length ) || source.back() != 0 )
        {
            return Damaged();
        }
        sourceId = m_machine.AddSourceCode( source.data(), m_filename );
    }

    unsigned int count = 0;
    if ( !SeekTo( header[4] ) || !Word( count ) )
    {
        return Damaged();
    }
    if ( count == 0 )
    {
        return nullptr;
    }
    // Bounds the number of objects created below: 100 bytes left allow at most 3 records.
    if ( count > Remaining() / kRecordHeaderBytes )
    {
        return Damaged();
    }
    m_functions.resize( count );
    // All function objects are made up front, because code may refer to a function whose record
    // comes later, or to itself.
    for ( gmFunctionObject*& function : m_functions )
    {
        function = m_machine.AllocFunctionObject();
    }
    m_defined.assign( count, false );
    gmFunctionObject* root = nullptr;
    // Records may come in any order of ids. Since LoadFunction refuses an id that is out of range
    // or already defined, count successful records leave every function defined.
    for ( unsigned int record = 0; record < count; ++record )
    {
        if ( !LoadFunction( sourceId, root ) )
        {
            return Damaged();
        }
    }
    return root;
}

// The operand a symbol, string or function id becomes: an index into m_operandObjects.
int LibraryLoader::OperandIndex( gmOperandKind a_kind, unsigned int a_id )
{
    // The kind fills the upper half of the key, because the same text id used as a symbol and as a
    // string must give two separate operands. Callers check a_id against its table first; it is
    // not checked again here.
    unsigned long long key = ( (unsigned long long)a_kind << 32 ) | a_id;
    auto found = m_operandIndex.find( key );
    if ( found != m_operandIndex.end() )
    {
        return found->second;
    }
    gmObject* object = nullptr;
    if ( a_kind == gmOperandFunction )
    {
        object = m_functions[a_id];
    }
    else if ( a_kind == gmOperandSymbol )
    {
        object = m_machine.AllocPermanantStringObject( Text( a_id ) );
    }
    else
    {
        object = m_machine.AllocStringObject( Text( a_id ) );
    }
    int index = int( m_operandObjects.size() );
    m_operandObjects.push_back( object );
    m_operandIndex.emplace( key, index );
    return index;
}

// Reads one record from the current position and must consume all of it, as the next record starts
// right behind it. False means the image is damaged.
bool LibraryLoader::LoadFunction( unsigned int a_sourceId, gmFunctionObject*& a_root )
{
    std::vector<unsigned int> head;
    if ( !Words( head, 7 ) || head[0] != TagWord( "func" ) )
    {
        return false;
    }
    const unsigned int id = head[1];
    const unsigned int paramCount = head[3];
    const unsigned int localCount = head[4];
    const unsigned int codeSize = head[6];
    // The 0xffff limits also keep paramCount + localCount small enough to add without overflow
    // further down.
    if ( id >= m_functions.size() || m_defined[id] || paramCount > 0xffff || localCount > 0xffff ||
         head[5] > 0xffff || codeSize % 4 != 0 )
    {
        return false;
    }
    std::vector<unsigned int> code;
    if ( !Words( code, codeSize / 4 ) )
    {
        return false;
    }

    // Table ids become indices into this function's operand objects.
    m_operandObjects.clear();
    // Operand indices are local to a function, so both containers start empty for each record.
    m_operandIndex.clear();
    for ( size_t i = 0; i < code.size(); ++i )
    {
        gmOperandKind kind = gmByteCodeOperandKind( code[i] );
        if ( kind == gmOperandNone )
        {
            continue;
        }
        // Moves on to the operand word, so that it is not taken for an instruction in the next
        // round. An instruction that lacks its operand at the end of the code is refused.
        if ( ++i >= code.size() )
        {
            return false;
        }
        if ( kind == gmOperandSymbol || kind == gmOperandString || kind == gmOperandFunction )
        {
            bool known = kind == gmOperandFunction ? code[i] < m_functions.size() : IsText( code[i] );
            if ( !known )
            {
                return false;
            }
            // The first text or function used becomes 0, the next new one 1, and a repeat gets its
            // earlier index. Operands of other kinds keep their value.
            code[i] = unsigned( OperandIndex( kind, code[i] ) );
        }
    }

    gmFunctionInfo info = {};
    info.functionId = int( id );
    info.isRoot = head[2] != 0;
    info.code = code.data();
    info.codeSize = int( codeSize );
    info.paramCount = int( paramCount );
    info.localCount = int( localCount );
    info.stackSize = int( head[5] );

    // info only points into these vectors, so they are declared out here to outlive the block and
    // last until Init returns.
    std::vector<unsigned int> lineWords;
    std::vector<gmLineInfo> lines;
    std::vector<const char*> names;
    // Debug words are read even when the machine is not in debug mode, or the next record would be
    // looked for in the wrong place.
    if ( m_hasDebug )
    {
        unsigned int nameId = 0;
        unsigned int lineCount = 0;
        std::vector<unsigned int> nameIds;
        // A line entry takes 8 bytes. Checking the count first also keeps lineCount * 2 from
        // wrapping around to a small number.
        if ( !Word( nameId ) || !IsText( nameId ) || !Word( lineCount ) || lineCount > Remaining() / 8 ||
             !Words( lineWords, lineCount * 2 ) || !Words( nameIds, paramCount + localCount ) )
        {
            return false;
        }
        for ( unsigned int nameIdOfSlot : nameIds )
        {
            if ( nameIdOfSlot != kNoName && !IsText( nameIdOfSlot ) )
            {
                return false;
            }
            names.push_back( nameIdOfSlot == kNoName ? nullptr : Text( nameIdOfSlot ) );
        }
        if ( m_machine.GetDebugMode() )
        {
            for ( unsigned int line = 0; line < lineCount; ++line )
            {
                lines.push_back( { int( lineWords[line * 2] ), int( lineWords[line * 2 + 1] ) } );
            }
            info.debugName = Text( nameId );
            info.lineCount = int( lineCount );
            info.lines = lines.empty() ? nullptr : lines.data();
            // The writer gives either every slot a name or none, so the first slot decides for the
            // whole function.
            bool named = !nameIds.empty() && nameIds[0] != kNoName;
            info.localNames = named ? names.data() : nullptr;
        }
    }

    gmFunctionObject* function = m_functions[id];
    if ( !function->Init( &m_machine, m_machine.GetDebugMode(), info, a_sourceId, m_operandObjects.data(),
                          int( m_operandObjects.size() ) ) )
    {
        return false;
    }
    m_defined[id] = true;
    // If several records carry the root flag, the last one read is returned.
    if ( info.isRoot )
    {
        a_root = function;
    }
    return true;
}

} // namespace

gmFunctionObject* gmLibHooks::BindLib( gmMachine& a_machine, gmStream& a_stream, const char* a_filename )
{
    // While loading, the new objects are held only by the loader's vectors, which the collector
    // does not see, so a collection could take them away. The earlier setting is restored on
    // success and failure alike.
    bool collecting = a_machine.EnableGC( false );
    LibraryLoader loader( a_machine, a_stream, a_filename );
    gmFunctionObject* root = loader.Load();
    if ( loader.IsDamaged() )
    {
        a_machine.GetLog().LogEntry( "Error loading library" );
    }
    a_machine.EnableGC( collecting );
    return root;
}
