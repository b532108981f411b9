// Index:
//   [SECTION] Type callbacks and operators
//   [SECTION] Constructor
//   [SECTION] Methods
//   [SECTION] Binding
//
// Methods check that `this` is an array, and CopyTo and Equal that their array argument is one,
// before touching them; a wrong type raises an exception with a message.

#include "script/libs/gmArrayLib.h"

#include <cstring>

#include "script/gmMachine.h"
#include "script/libs/gmBindArgs.h"
#include "script/libs/gmUserArray.h"

// PushNewArray tags new objects with this id, while This, the array arguments and the index
// operators test against it, so gmBindArrayLib must assign it before a script runs any of them.
int GM_ARRAY = GM_INVALID_TYPE;

namespace
{
// [SECTION] Type callbacks and operators

bool gmGCTraceArrayUserType( gmMachine* machine, gmUserObject* object, gmGarbageCollector* collector,
                             int workLeft, int& workDone )
{
    // The array marks its own items; the work budget, the work count and the returned flag pass
    // straight through between it and the collector.
    return static_cast<gmUserArray*>( object->m_user )->Trace( machine, collector, workLeft, workDone );
}

void gmGCDestructArrayUserType( gmMachine* machine, gmUserObject* object )
{
    // Destruct needs the array object intact, so the block holding it goes back to the fixed set
    // only afterwards. Nulling m_user then leaves the script object without a pointer to freed
    // memory.
    gmUserArray* array = static_cast<gmUserArray*>( object->m_user );
    array->Destruct( machine );
    machine->GetFixedSet().Free( array );
    object->m_user = nullptr;
}

// Nested arrays beyond this depth print as "{...}", so an array that holds itself prints.
const int AS_STRING_MAX_DEPTH = 4;
// A nested array is printed by AsString calling back into gmUserArray_AsString, which has no depth
// parameter, so the depth is kept here, separately for each thread. An array whose only item is
// itself prints as "{ { { { {...} } } } }".
thread_local int s_asStringDepth = 0;

// "{ 1, 2.5, a }": each item's printed form (at most 127 characters), cut to the buffer.
void gmUserArray_AsString( gmMachine* machine, gmUserObject* object, char* buffer, int size )
{
    const gmUserArray* array = static_cast<const gmUserArray*>( object->m_user );
    int used = 0;
    // Keeps used at or below size - 1, so the terminator always fits and buffer is a valid string
    // after every call. With size 8, "{ " leaves room for 5, so an item "abcdef" gives "{ abcde"
    // and later calls add nothing.
    auto append = [&]( const char* text )
    {
        int length = int( std::strlen( text ) );
        int room = size - 1 - used;
        int count = length < room ? length : room;
        std::memcpy( buffer + used, text, size_t( count ) );
        used += count;
        buffer[used] = '\0';
    };
    // Even an empty string needs one byte for its terminator, so with no room the buffer is left
    // untouched.
    if ( size <= 0 )
    {
        return;
    }
    buffer[0] = '\0';
    if ( s_asStringDepth >= AS_STRING_MAX_DEPTH )
    {
        append( "{...}" );
        return;
    }
    // Must be matched by the decrement at the end: a return in between would leave the depth
    // raised, and later arrays on this thread would turn into "{...}" too early.
    ++s_asStringDepth;
    append( "{ " );
    // Stops once the buffer is full, as further items would be formatted only to be cut. An empty
    // array skips the loop and prints "{ }".
    for ( int index = 0; index < array->m_count && used < size - 1; ++index )
    {
        char item[128];
        append( array->m_items[index].AsString( machine, item, int( sizeof( item ) ) ) );
        if ( index + 1 < array->m_count )
        {
            append( "," );
        }
        append( " " );
    }
    append( "}" );
    --s_asStringDepth;
}

// An int index inside the array reads its item; anything else reads null.
void gmArrayGetInd( gmThread*, gmVariable* operands )
{
    const gmUserObject* object = operands[0].GetUserObjectSafe( GM_ARRAY );
    const gmVariable& index = operands[1];
    // A float index is not converted here, unlike the int arguments of Shift, Move and CopyTo:
    // a[1.0] reads null.
    if ( object == nullptr || index.m_type != GM_INT )
    {
        operands[0].Nullify();
        return;
    }
    // operands[0] brings the array in and carries the result out, so object has to be taken from
    // it before this assignment.
    operands[0] = static_cast<const gmUserArray*>( object->m_user )->Get( index.m_value.m_int );
}

// An int index inside the array stores the value; anything else does nothing.
void gmArraySetInd( gmThread* thread, gmVariable* operands )
{
    const gmUserObject* object = operands[0].GetUserObjectSafe( GM_ARRAY );
    if ( object != nullptr && operands[1].m_type == GM_INT )
    {
        static_cast<gmUserArray*>( object->m_user )
            ->Set( thread->GetMachine(), operands[1].m_value.m_int, operands[2] );
    }
}

// [SECTION] Constructor

// A new array of n null items pushed as the result; an exception above the length limit.
gmUserArray* PushNewArray( gmThread* thread, int n )
{
    gmUserArray* array = gmUserArray_Create( thread->GetMachine(), n );
    // Nothing has been pushed yet at this point, so a refused length leaves only the exception.
    if ( array == nullptr )
    {
        thread->LogException( "array length %d is above the limit of %d", n, GM_USER_ARRAY_MAX_COUNT );
        return nullptr;
    }
    // From here the script object owns the array and gmGCDestructArrayUserType frees it. Callers
    // fill the items afterwards through the returned pointer and must not free it.
    thread->PushNewUser( array, GM_ARRAY );
    return array;
}

// A single int is a length, anything else is the list of items: array( 3 ) holds three nulls,
// array( 3, 4 ) holds 3 and 4, array( 3.0 ) holds the one float, and array() is empty.
int gmfArray( gmThread* thread )
{
    int count = thread->GetNumParams();
    if ( count == 1 && thread->ParamType( 0 ) == GM_INT )
    {
        return PushNewArray( thread, thread->Param( 0 ).m_value.m_int ) != nullptr ? GM_OK : GM_EXCEPTION;
    }
    gmUserArray* array = PushNewArray( thread, count );
    if ( array == nullptr )
    {
        return GM_EXCEPTION;
    }
    for ( int index = 0; index < count; ++index )
    {
        array->m_items[index] = thread->Param( index );
    }
    return GM_OK;
}

// [SECTION] Methods

gmUserArray* This( gmThread* thread )
{
    // Null means the exception message is already logged, so methods just return GM_EXCEPTION
    // without logging another.
    return static_cast<gmUserArray*>( gmGetThisUser( thread, GM_ARRAY, "array" ) );
}

int gmfArraySize( gmThread* thread )
{
    gmUserArray* array = This( thread );
    if ( array == nullptr )
    {
        return GM_EXCEPTION;
    }
    thread->PushInt( array->m_count );
    return GM_OK;
}

// No argument or a non-int empties the array.
int gmfArrayResize( gmThread* thread )
{
    gmUserArray* array = This( thread );
    if ( array == nullptr )
    {
        return GM_EXCEPTION;
    }
    // ParamInt falls back to 0 instead of truncating, so Resize( 3.0 ) empties the array where
    // Shift( 3.0 ) would shift by 3.
    int n = thread->ParamInt( 0, 0 );
    if ( !array->Resize( thread->GetMachine(), n ) )
    {
        thread->LogException( "array length %d is above the limit of %d", n, GM_USER_ARRAY_MAX_COUNT );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

int gmfArrayShift( gmThread* thread )
{
    gmUserArray* array = This( thread );
    gmint k;
    // The checks stop at the first failure, so one message is logged and k is read only after it
    // has been set.
    if ( array == nullptr || !gmGetIntParam( thread, 0, k ) )
    {
        return GM_EXCEPTION;
    }
    array->Shift( thread->GetMachine(), k );
    return GM_OK;
}

// Arguments are ( to, from, n ), destination first; floats are truncated.
int gmfArrayMove( gmThread* thread )
{
    gmUserArray* array = This( thread );
    gmint to, from, n;
    if ( array == nullptr || !gmGetIntParam( thread, 0, to ) || !gmGetIntParam( thread, 1, from ) ||
         !gmGetIntParam( thread, 2, n ) )
    {
        return GM_EXCEPTION;
    }
    array->Move( thread->GetMachine(), to, from, n );
    return GM_OK;
}

// Arguments are ( from, n, dest, at ). The three ints are checked before dest, so when both dest
// and at are wrong the message names param 3. Nothing here stops dest from being this same array.
int gmfArrayCopyTo( gmThread* thread )
{
    gmUserArray* array = This( thread );
    gmint from, n, at;
    if ( array == nullptr || !gmGetIntParam( thread, 0, from ) || !gmGetIntParam( thread, 1, n ) ||
         !gmGetIntParam( thread, 3, at ) )
    {
        return GM_EXCEPTION;
    }
    gmUserArray* dest = static_cast<gmUserArray*>( thread->ParamUser( 2, GM_ARRAY ) );
    if ( dest == nullptr )
    {
        thread->LogException( "expecting param 2 as array" );
        return GM_EXCEPTION;
    }
    array->CopyTo( thread->GetMachine(), from, n, *dest, at );
    return GM_OK;
}

// The copy shares the values: references are not duplicated.
int gmfArrayDuplicate( gmThread* thread )
{
    gmUserArray* array = This( thread );
    if ( array == nullptr )
    {
        return GM_EXCEPTION;
    }
    gmUserArray* copy = PushNewArray( thread, array->m_count );
    if ( copy == nullptr )
    {
        return GM_EXCEPTION;
    }
    // The new array was created with the same length, so the block fits exactly. The cast to void*
    // tells the compiler that copying a class type as raw bytes is intended.
    std::memcpy( static_cast<void*>( copy->m_items ), array->m_items,
                 sizeof( gmVariable ) * size_t( array->m_count ) );
    return GM_OK;
}

int gmfArrayFill( gmThread* thread )
{
    gmUserArray* array = This( thread );
    if ( array == nullptr )
    {
        return GM_EXCEPTION;
    }
    // Counting the arguments tells Fill(), which raises an exception, from Fill( null ), which
    // sets the items to null.
    if ( thread->GetNumParams() < 1 )
    {
        thread->LogException( "expecting param 0 as the fill value" );
        return GM_EXCEPTION;
    }
    array->Fill( thread->GetMachine(), thread->Param( 0 ) );
    return GM_OK;
}

// Int 1 when the lengths match and every pair of items has the same type and identity; otherwise
// null (never 0).
int gmfArrayEqual( gmThread* thread )
{
    gmUserArray* array = This( thread );
    if ( array == nullptr )
    {
        return GM_EXCEPTION;
    }
    const gmUserArray* other = static_cast<const gmUserArray*>( thread->ParamUser( 0, GM_ARRAY ) );
    if ( other == nullptr )
    {
        thread->LogException( "expecting param 0 as array" );
        return GM_EXCEPTION;
    }
    // Returning GM_OK with nothing pushed is what gives the script null. This test also keeps the
    // loop below within the other array's items.
    if ( other->m_count != array->m_count )
    {
        return GM_OK;
    }
    for ( int index = 0; index < array->m_count; ++index )
    {
        // Nested arrays are not compared item by item: two separate arrays with equal contents
        // differ, while the same array held in both matches. Two empty arrays never get here and
        // give 1.
        if ( !array->m_items[index].IsSame( other->m_items[index] ) )
        {
            return GM_OK;
        }
    }
    thread->PushInt( 1 );
    return GM_OK;
}

// [SECTION] Binding

const gmFunctionEntry s_arrayLib[] = {
    { "array", gmfArray, nullptr },
};

// The entry count is computed from this table when it is registered, so a new method needs only a
// new row; s_arrayLib is registered with a literal 1 that must follow its size.
const gmFunctionEntry s_arrayTypeLib[] = {
    { "Size", gmfArraySize, nullptr },     { "Resize", gmfArrayResize, nullptr },
    { "Shift", gmfArrayShift, nullptr },   { "Move", gmfArrayMove, nullptr },
    { "CopyTo", gmfArrayCopyTo, nullptr }, { "Duplicate", gmfArrayDuplicate, nullptr },
    { "Fill", gmfArrayFill, nullptr },     { "Equal", gmfArrayEqual, nullptr },
};
} // namespace

void gmBindArrayLib( gmMachine* machine )
{
    machine->RegisterLibrary( s_arrayLib, 1 );
    // The registrations below take this id, so the type has to be created before them. The
    // constructor can be registered earlier because it reads GM_ARRAY only when called.
    GM_ARRAY = machine->CreateUserType( "array" );
    machine->RegisterTypeLibrary( GM_ARRAY, s_arrayTypeLib,
                                  int( sizeof( s_arrayTypeLib ) / sizeof( s_arrayTypeLib[0] ) ) );
    machine->RegisterUserCallbacks( GM_ARRAY, gmGCTraceArrayUserType, gmGCDestructArrayUserType,
                                    gmUserArray_AsString );
    machine->RegisterTypeOperator( GM_ARRAY, O_GETIND, nullptr, gmArrayGetInd );
    machine->RegisterTypeOperator( GM_ARRAY, O_SETIND, nullptr, gmArraySetInd );
}
