/*
 * Binds the byte streamers to scripts as one type whose method table reaches both back ends
 * through the base class. A call wraps its thread in an Args, fetches the streamer, checks the
 * arguments from left to right and then forwards to the stream; a failed check ends the call with
 * GM_EXCEPTION. Methods that differ only in the member function they forward to are instances of a
 * few templates, with ReadPushed and PushResult converting between script and C++ values by type.
 * A file that does not open or a refused seek gives the script 0, not an exception.
 */
#include "script/support/BinaryStreamerBinding.h"

#include "script/gmStringObject.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>
#include <string>
#include <type_traits>

using nimbus_misc::BinaryStreamer;
using nimbus_misc::BinaryStreamerFile;
using nimbus_misc::BinaryStreamerMemory;

// [SECTION] Argument checks

namespace
{

const char kClassName[] = "nimbus_misc::BinaryStreamer";

// The checks of one bound call. A failed check logs the binding's message after the name of the
// method called; the function then returns GM_EXCEPTION.
class Args
{
public:
    explicit Args( gmThread* thread ) : m_thread( thread ) {}

    gmThread* thread() const { return m_thread; }
    BinaryStreamer* self() const { return StrongWrapper<BinaryStreamer>::GetThis( m_thread, kClassName ); }
    BinaryStreamer* streamer( int index, const char* name ) const
    {
        return StrongWrapper<BinaryStreamer>::GetParam( m_thread, index, name, kClassName );
    }
    bool integer( int index, const char* name, int& value ) const
    {
        // No conversion is made: a float is refused even when it is whole, and value then keeps
        // what the caller put there.
        if ( m_thread->ParamType( index ) != GM_INT )
            return wrongType( index, name, "int" );
        value = m_thread->Param( index ).GetInt();
        return true;
    }
    // An int of 0 or more.
    bool count( int index, const char* name, int& value ) const
    {
        // The type is tested first, so GetInt runs only on an int. A negative number is reported
        // like a wrong type and leaves value unchanged.
        if ( m_thread->ParamType( index ) != GM_INT || m_thread->Param( index ).GetInt() < 0 )
            return wrongType( index, name, "int of 0 or more" );
        value = m_thread->Param( index ).GetInt();
        return true;
    }
    // An int or a float, as a float.
    bool real( int index, const char* name, float& value ) const
    {
        return ScriptArgs( m_thread ).number( index, name, value );
    }
    bool vector3( int index, const char* name, math::v3& value ) const
    {
        const gmVariable& argument = m_thread->Param( index );
        // The tag is tested before m_vec3 is read, since those floats mean something only in a
        // vector3 variable.
        if ( argument.m_type != GM_VEC3 )
            return wrongType( index, name, "vector3" );
        value = { argument.m_value.m_vec3[0], argument.m_value.m_vec3[1], argument.m_value.m_vec3[2] };
        return true;
    }
    const gmVector4* vector4( int index, const char* name ) const
    {
        // ParamUser is asked for the vector4 type, and its null for anything else is what makes
        // the cast valid. The pointer refers to the script's object, so the caller must not free
        // it.
        const gmVector4* value = static_cast<const gmVector4*>( m_thread->ParamUser( index, GM_VECTOR4 ) );
        if ( value == nullptr )
            wrongType( index, name, "vector4" );
        return value;
    }
    const gmStringObject* string( int index, const char* name ) const
    {
        const gmStringObject* value = m_thread->ParamStringObject( index );
        if ( value == nullptr )
            wrongType( index, name, "string" );
        return value;
    }
    gmUserArray* array( int index, const char* name ) const
    {
        gmUserArray* value = static_cast<gmUserArray*>( m_thread->ParamUser( index, GM_ARRAY ) );
        if ( value == nullptr )
            wrongType( index, name, "array" );
        return value;
    }
    // A width of 1 to 4 bytes.
    bool width( int index, const char* name, int& value ) const
    {
        // Assigned before the test, so after a failure value holds an unchecked number that the
        // caller must not use.
        value = m_thread->ParamInt( index );
        return ( m_thread->ParamType( index ) == GM_INT && value >= 1 && value <= 4 ) ||
               wrongType( index, name, "int from 1 to 4" );
    }

private:
    // With index 0, name "value" and expected "int" the message is "Expecting param 0 (value) as
    // int". The constant false lets a check fail in a single return; the pointer checks ignore it
    // and return their null.
    bool wrongType( int index, const char* name, const char* expected ) const
    {
        LogCallError( m_thread, "Expecting param %d (%s) as %s", index, name, expected );
        return false;
    }

    gmThread* m_thread;
};

// Needs a gmThread* called thread in scope, so a function that uses it must give its parameter
// that name.
#define BOUND_ARGS const Args args( thread )

// [SECTION] Methods of one call

// A result as its script value: whole numbers and truth values as ints, double as float, v2 as
// a vector3 with z 0, v4 as a new vector4, text as a new string.
void PushResult( gmThread* thread, int value )
{
    // bool, s8 and s16 results arrive here too, because promotion to int ranks above conversion to
    // float or double: true gives 1, and a popped byte 0xFF gives -1.
    thread->PushInt( value );
}
void PushResult( gmThread* thread, float value )
{
    thread->PushFloat( value );
}
void PushResult( gmThread* thread, double value )
{
    // Digits beyond float precision are lost: 16777217.0 reaches the script as 16777216.0.
    thread->PushFloat( float( value ) );
}
void PushResult( gmThread* thread, const math::v2& value )
{
    // The added z makes the result acceptable to PushV2, which takes a vector3 and drops z again.
    thread->PushVector( value.x, value.y, 0.0f );
}
void PushResult( gmThread* thread, const math::v3& value )
{
    thread->PushVector( value.x, value.y, value.z );
}
void PushResult( gmThread* thread, const math::v4& value )
{
    thread->PushUser( gmVector4Alloc( thread, value.x, value.y, value.z, value.w ) );
}
void PushResult( gmThread* thread, const std::string& text )
{
    // The explicit size hands over the whole text, NUL bytes included, where a bare pointer would
    // end at the first NUL.
    thread->PushNewString( text.data(), int( text.size() ) );
}

// Argument 0 of a push method as the type it pushes: whole numbers from an int "value", real
// numbers from an int or float "val", v2 and v3 from a vector3 "value", v4 from a vector4 "value".
template <class Number>
requires std::is_arithmetic_v<Number>
bool ReadPushed( const Args& args, Number& value )
{
    constexpr bool whole = std::is_integral_v<Number>;
    int integer = 0;
    float real = 0.0f;
    // Only the chosen branch runs, so a single check is made on the argument.
    const bool read = whole ? args.integer( 0, "value", integer ) : args.real( 0, "val", real );
    // Whole numbers are narrowed without a range check: PushChar with 300 pushes 44, and PushShort
    // with 70000 pushes 4464. After a failed read the caller must not use value.
    value = whole ? Number( integer ) : Number( real );
    return read;
}
bool ReadPushed( const Args& args, math::v2& value )
{
    math::v3 vector;
    if ( !args.vector3( 0, "value", vector ) )
        return false;
    value = { vector.x, vector.y };
    return true;
}
bool ReadPushed( const Args& args, math::v3& value )
{
    return args.vector3( 0, "value", value );
}
bool ReadPushed( const Args& args, math::v4& value )
{
    const gmVector4* vector = args.vector4( 0, "value" );
    if ( vector == nullptr )
        return false;
    value = { vector->x, vector->y, vector->z, vector->w };
    return true;
}

// The type a push method takes.
template <class Method> struct PushedType;
// Matches a member function that returns void and takes one parameter, then strips const and
// reference so that PassArgumentTo can declare a local: a const math::v2& parameter gives
// math::v2. pushString has two overloads, so its bare address cannot be deduced as a template
// argument and it gets a function of its own below.
template <class Parameter> struct PushedType<void ( BinaryStreamer::* )( Parameter )>
{
    using Value = std::remove_cvref_t<Parameter>;
};

// The bound functions that differ only in the member function they call. Each is its own
// instance, named with that member function in its signature.

// A method without arguments whose result the script gets.
template <auto method> int ReturnResultOf( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    if ( self == nullptr )
        return GM_EXCEPTION;
    // A pointer to a virtual member still dispatches on the object, so &BinaryStreamer::tell runs
    // the override of the back end in use. The static result type then picks the PushResult
    // overload.
    PushResult( thread, ( self->*method )() );
    return GM_OK;
}

// A push method given argument 0; the script gets nothing.
template <auto push> int PassArgumentTo( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    typename PushedType<decltype( push )>::Value value{};
    if ( self == nullptr || !ReadPushed( args, value ) )
        return GM_EXCEPTION;
    ( self->*push )( value );
    return GM_OK;
}

// A memory streamer's method on the file at argument 0 ("path"); a file streamer answers 0.
template <bool ( BinaryStreamerMemory::*transfer )( const char* )> int TransferWithFile( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    const gmStringObject* path = nullptr;
    if ( self == nullptr || ( path = args.string( 0, "path" ) ) == nullptr )
        return GM_EXCEPTION;
    // The transfer methods exist only in the memory back end, hence the cast down. For a file
    // streamer it gives null, && skips the call, and false is pushed as 0.
    BinaryStreamerMemory* memory = dynamic_cast<BinaryStreamerMemory*>( self );
    PushResult( thread, memory != nullptr && ( memory->*transfer )( path->GetString() ) );
    return GM_OK;
}

template <kel::u32 mode> int SetMode( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    if ( self == nullptr )
        return GM_EXCEPTION;
    // A file streamer cannot switch modes and keeps the one it was opened with; the script gets no
    // result in either case.
    self->setMode( mode );
    return GM_OK;
}

// The array elements as encoded by PushArray and PopArray.

void PushElement( BinaryStreamer& streamer, int value, int width )
{
    // A value is cut to its low bytes without a range check: 300 at width 1 is stored as 0x2C,
    // which PopElement returns as 44. Widths 2 and 4 use the scalar pushes and are therefore most
    // significant byte first.
    switch ( width )
    {
    case 1:
        streamer.pushChar( char( value ) );
        break;
    case 2:
        streamer.pushShort( kel::s16( value ) );
        break;
    case 3: // least significant byte first
        // 0x010203 is stored as the bytes 03 02 01. PopElement and data already saved depend on
        // this order.
        streamer.pushChar( char( value ) );
        streamer.pushChar( char( value >> 8 ) );
        streamer.pushChar( char( value >> 16 ) );
        break;
    default:
        streamer.pushInt( value );
        break;
    }
}

int PopElement( BinaryStreamer& streamer, int width )
{
    // Narrow elements come back signed: 200 pushed at width 1 is the byte 0xC8 and pops as -56.
    switch ( width )
    {
    case 1:
        return streamer.popChar();
    case 2:
        return streamer.popShort();
    case 3:
    {
        // The u8 casts keep the lower bytes from sign-extending, which would set the bits above
        // them and spoil the OR. Bytes FE FF FF give low 0xFE, middle 0xFF and high -1, which
        // combine to 0xFFFFFFFE, or -2. The pops are separate statements because the operands of
        // one expression have no fixed order, and the bytes must be taken in stream order.
        const int low = kel::u8( streamer.popChar() );
        const int middle = kel::u8( streamer.popChar() );
        const int high = streamer.popChar(); // sign-extended
        return low | middle << 8 | int( unsigned( high ) << 16 );
    }
    default:
        return streamer.popInt();
    }
}

} // namespace

// [SECTION] Constructors

template <> const char* StrongWrapper<BinaryStreamer>::s_name = "BinaryStreamer";

template <> int StrongWrapper<BinaryStreamer>::gmfNew( gmThread* )
{
    return GM_OK;
}

// The handle is typed to the base, so both back ends become the same script type and share one
// method table. The new streamer is closed until OpenFile succeeds.
static int gmNewBinaryStreamerFile( gmThread* thread )
{
    thread->Push( gmVar_strongwrapper( thread->GetMachine(),
                                       common::StrongHandle<BinaryStreamer>( new BinaryStreamerFile() ) ) );
    return GM_OK;
}

// Unlike the file streamer, this one is open from the start and can be pushed to at once;
// OpenMemory serves to set the mode, rewind and clear the failure flag.
static int gmNewBinaryStreamerMemory( gmThread* thread )
{
    thread->Push( gmVar_strongwrapper( thread->GetMachine(),
                                       common::StrongHandle<BinaryStreamer>( new BinaryStreamerMemory() ) ) );
    return GM_OK;
}

// [SECTION] Opening, modes and positions

static int gmBinaryStreamerOpenFile( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    int write = 0;
    const gmStringObject* path = nullptr;
    // path is fetched inside the condition, so it is looked up only once the streamer and write
    // have passed, and the call stops at the first failed check.
    if ( self == nullptr || !args.integer( 0, "write", write ) ||
         ( path = args.string( 1, "path" ) ) == nullptr )
        return GM_EXCEPTION;
    // Any nonzero write opens for writing. A memory streamer has no file to open and answers 0.
    thread->PushInt(
        self->openFile( write != 0 ? BinaryStreamer::kWrite : BinaryStreamer::kRead, path->GetString() ) );
    return GM_OK;
}

static int gmBinaryStreamerOpenMemory( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    int write = 0;
    if ( self == nullptr || !args.integer( 0, "write", write ) )
        return GM_EXCEPTION;
    // The null buffer means that nothing is exchanged, so the streamer keeps its own bytes and a
    // script can push, call OpenMemory( 0 ) and pop them from the start.
    thread->PushInt(
        self->openMemory( write != 0 ? BinaryStreamer::kWrite : BinaryStreamer::kRead, nullptr ) );
    return GM_OK;
}

static int gmBinaryStreamerSeek( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    int position = 0;
    if ( self == nullptr || !args.integer( 0, "position", position ) )
        return GM_EXCEPTION;
    // Only the type is checked here. A negative position is left for the streamer to refuse and
    // gives 0, as does any seek in a file streamer.
    thread->PushInt( self->seek( position ) );
    return GM_OK;
}

// [SECTION] Pushes

static int gmBinaryStreamerPushString( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    const gmStringObject* text = nullptr;
    if ( self == nullptr || ( text = args.string( 0, "text" ) ) == nullptr )
        return GM_EXCEPTION;
    // Passing the length keeps NUL bytes inside the text. Pushing "abc" takes 8 bytes: 4 for the
    // length, 3 for the text and 1 for the closing NUL.
    self->pushString( text->GetString(), text->GetLength() );
    return GM_OK;
}

// The bytes up to the first NUL, with no length and no terminator.
static int gmBinaryStreamerPushRawText( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    const gmStringObject* text = nullptr;
    if ( self == nullptr || ( text = args.string( 0, "text" ) ) == nullptr )
        return GM_EXCEPTION;
    // Since no length is stored, the reader must know the count to give PopRawText.
    self->pushData( text->GetString(), int( std::char_traits<char>::length( text->GetString() ) ) );
    return GM_OK;
}

// PushArray( array, width ): every element, which must be an int. Elements before a bad one
// have been pushed.
static int gmBinaryStreamerPushArray( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    const gmUserArray* array = nullptr;
    int width = 0;
    if ( self == nullptr || ( array = args.array( 0, "array" ) ) == nullptr ||
         !args.width( 1, "width", width ) )
        return GM_EXCEPTION;
    // The element count is not stored, so the script has to push it separately if the reader
    // cannot know it. Three elements at width 2 add 6 bytes, and an empty array adds none.
    for ( int index = 0; index < array->m_count; ++index )
    {
        const gmVariable& element = array->Get( index );
        if ( !element.IsInt() )
        {
            LogCallError( thread, "param 0 (array): element %d is not an int", index );
            return GM_EXCEPTION;
        }
        PushElement( *self, element.GetInt(), width );
    }
    return GM_OK;
}

// [SECTION] Pops

// PopRawText( n ): n bytes, or the bytes left when fewer.
static int gmBinaryStreamerPopRawText( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    int count = 0;
    if ( self == nullptr || !args.count( 0, "n", count ) )
        return GM_EXCEPTION;
    // Running short raises no exception: with 5 bytes left, PopRawText( 8 ) gives 5 bytes and
    // latches the failure flag.
    PushResult( thread, self->popBytes( count ) );
    return GM_OK;
}

// PopArray( byteCount, width [, array] ): byteCount / width elements into a new array (returned)
// or into the given one from index 0 (nothing returned).
static int gmBinaryStreamerPopArray( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    int byteCount = 0;
    int width = 0;
    if ( self == nullptr || !args.count( 0, "byte_count", byteCount ) || !args.integer( 1, "width", width ) )
        return GM_EXCEPTION;
    // The range must be settled before the division below, which a width of 0 would break.
    if ( width < 1 || width > 4 )
    {
        LogCallError( thread, "num_byte must be in the ragne 1~4" );
        return GM_EXCEPTION;
    }
    // A remainder is dropped: 10 bytes at width 4 give 2 elements, and only 8 bytes are popped.
    const int count = byteCount / width;
    gmMachine* machine = thread->GetMachine();
    gmUserArray* array = nullptr;
    if ( thread->GetNumParams() > 2 )
    {
        if ( ( array = args.array( 2, "array" ) ) == nullptr )
            return GM_EXCEPTION;
        // Tested before the first pop, so a refused call leaves the stream where it was. A longer
        // array is accepted, and its elements from count on stay untouched.
        if ( array->m_count < count )
        {
            LogCallError( thread, "Array size is not enougth big" );
            return GM_EXCEPTION;
        }
    }
    else
    {
        array = gmUserArray_Create( machine, count );
        if ( array == nullptr )
        {
            LogCallError( thread, "param 0 (byte_count): %d elements exceed the longest array", count );
            return GM_EXCEPTION;
        }
        thread->PushNewUser( array, GM_ARRAY );
    }
    // Elements past the end of the stream are stored as 0 and latch the failure flag: with 6 bytes
    // left, PopArray( 8, 2 ) gives three values and a final 0.
    for ( int index = 0; index < count; ++index )
        array->Set( machine, index, gmVariable( PopElement( *self, width ) ) );
    return GM_OK;
}

static int gmBinaryStreamerCompareFile( gmThread* thread )
{
    BOUND_ARGS;
    BinaryStreamer* self = args.self();
    BinaryStreamer* other = nullptr;
    if ( self == nullptr || ( other = args.streamer( 0, "other_file" ) ) == nullptr )
        return GM_EXCEPTION;
    // The other streamer may use either back end, since both share the script type. compare takes
    // a handle, so one is made around the raw pointer for the call.
    thread->PushInt( self->compare( common::StrongHandle<BinaryStreamer>( other ) ) );
    return GM_OK;
}

// [SECTION] Registration

template <>
gmFunctionEntry StrongWrapper<BinaryStreamer>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( BinaryStreamer ),
    { "OpenFile", gmBinaryStreamerOpenFile, nullptr },
    { "OpenMemory", gmBinaryStreamerOpenMemory, nullptr },
    { "Close", ReturnResultOf<&BinaryStreamer::close>, nullptr },
    { "IsOpen", ReturnResultOf<&BinaryStreamer::isOpen>, nullptr },
    { "ByteSize", ReturnResultOf<&BinaryStreamer::byteSize>, nullptr },
    { "SetReadMode", SetMode<BinaryStreamer::kRead>, nullptr },
    { "SetWriteMode", SetMode<BinaryStreamer::kWrite>, nullptr },
    { "Tell", ReturnResultOf<&BinaryStreamer::tell>, nullptr },
    { "Seek", gmBinaryStreamerSeek, nullptr },
    { "ReadFileToMemory", TransferWithFile<&BinaryStreamerMemory::readFileToMemory>, nullptr },
    { "WriteMemoryToFile", TransferWithFile<&BinaryStreamerMemory::writeMemoryToFile>, nullptr },
    { "PushChar", PassArgumentTo<&BinaryStreamer::pushChar>, nullptr },
    { "PushShort", PassArgumentTo<&BinaryStreamer::pushShort>, nullptr },
    { "PushInt", PassArgumentTo<&BinaryStreamer::pushInt>, nullptr },
    { "PushFloat", PassArgumentTo<&BinaryStreamer::pushFloat>, nullptr },
    { "PushDouble", PassArgumentTo<&BinaryStreamer::pushDouble>, nullptr },
    { "PushV2", PassArgumentTo<&BinaryStreamer::pushV2>, nullptr },
    { "PushV3", PassArgumentTo<&BinaryStreamer::pushV3>, nullptr },
    { "PushV4", PassArgumentTo<&BinaryStreamer::pushV4>, nullptr },
    { "PushString", gmBinaryStreamerPushString, nullptr },
    { "PushRawText", gmBinaryStreamerPushRawText, nullptr },
    { "PushArray", gmBinaryStreamerPushArray, nullptr },
    { "PopChar", ReturnResultOf<&BinaryStreamer::popChar>, nullptr },
    { "PopShort", ReturnResultOf<&BinaryStreamer::popShort>, nullptr },
    { "PopInt", ReturnResultOf<&BinaryStreamer::popInt>, nullptr },
    { "PopFloat", ReturnResultOf<&BinaryStreamer::popFloat>, nullptr },
    { "PopDouble", ReturnResultOf<&BinaryStreamer::popDouble>, nullptr },
    { "PopV2", ReturnResultOf<&BinaryStreamer::popV2>, nullptr },
    { "PopV3", ReturnResultOf<&BinaryStreamer::popV3>, nullptr },
    { "PopV4", ReturnResultOf<&BinaryStreamer::popV4>, nullptr },
    { "PopString", ReturnResultOf<&BinaryStreamer::popString>, nullptr },
    { "PopRawText", gmBinaryStreamerPopRawText, nullptr },
    { "PopArray", gmBinaryStreamerPopArray, nullptr },
    { "CompareFile", gmBinaryStreamerCompareFile, nullptr },
};
// Has to follow the table, because std::size needs the bound that its initialiser supplies.
template <> int StrongWrapper<BinaryStreamer>::s_num_functions = int( std::size( s_type_functions ) );

void gm_binary_stream_init( gmMachine& machine )
{
    // The type comes before the constructors, so its methods are in place by the time a script can
    // make a streamer.
    StrongWrapper<BinaryStreamer>::Init( &machine );
    static const gmFunctionEntry constructors[] = {
        { "NewBinaryStreamerFile", gmNewBinaryStreamerFile, nullptr },
        { "NewBinaryStreamerMemory", gmNewBinaryStreamerMemory, nullptr },
    };
    machine.RegisterLibrary( constructors, int( std::size( constructors ) ), "Z", false );
}
