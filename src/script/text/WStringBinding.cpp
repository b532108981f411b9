/*
 * Binds wide text to the script machine as a value type. A method fetches `this` through
 * ScriptArgs and raises the script exception when that fails; a text result goes back as a newly
 * made value, so the texts it was made from stay as they were. Narrow script strings enter through
 * ScriptText or the constructor, both widening them as UTF-8, and String narrows a text on its way
 * back. Engine code makes values with gmVar_wstring and PushWStringArray. gm_wstring_init has to
 * run before scripts use the type.
 */
#include "script/text/WStringBinding.h"

#include "script/support/ScriptArgs.h"
#include "script/text/WStringFormat.h"
#include "script/text/WideText.h"

#include "script/gmOperators.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"

#include <cstdio>
#include <iterator>

namespace
{
const char* const CLASS_NAME = "GM_WString";

// Callers hand over a freshly made object and do not delete it: from here the strong handle inside
// the script value holds it.
gmVariable NewValue( gmThread* thread, GM_WString* text )
{
    return gmVar_strongwrapper( thread->GetMachine(), common::StrongHandle<GM_WString>( text ) );
}

// Serves both Size and Length. It counts 32-bit characters, not UTF-8 bytes: an e acute widened
// from the two bytes C3 A9 counts as 1.
int gmfGM_WString_Size( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_WString* self = args.self<GM_WString>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( int( self->str.size() ) );
    return GM_OK;
}

int gmfGM_WString_IsEmpty( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_WString* self = args.self<GM_WString>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->str.empty() ? 1 : 0 );
    return GM_OK;
}

// `this` and the WString b at argument 0; false after logging.
bool SelfAndOther( const ScriptArgs& args, const GM_WString*& self, const GM_WString*& other )
{
    self = args.self<GM_WString>( CLASS_NAME );
    // b is fetched only once `this` is good, so a null other stands for either failure and callers
    // need no second test.
    other = self != nullptr ? args.object<GM_WString>( 0, "b", CLASS_NAME ) : nullptr;
    return other != nullptr;
}

// b comes through SelfAndOther and must already be a WString, whereas the add operator also widens
// a narrow string.
int gmfWStringMemberAdd( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_WString* self = nullptr;
    const GM_WString* other = nullptr;
    if ( !SelfAndOther( args, self, other ) )
        return GM_EXCEPTION;
    thread->Push( NewValue( thread, new GM_WString( self->str + other->str ) ) );
    return GM_OK;
}

// Always -1; the arguments are not read.
int gmWStringFind( gmThread* thread )
{
    SCRIPT_ARGS;
    if ( args.self<GM_WString>( CLASS_NAME ) == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( -1 );
    return GM_OK;
}

// Compares code by code, so case matters, and an accented letter held as one code differs from the
// same letter followed by a combining accent.
int gmfWStringMemberEquals( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_WString* self = nullptr;
    const GM_WString* other = nullptr;
    if ( !SelfAndOther( args, self, other ) )
        return GM_EXCEPTION;
    thread->PushInt( self->str == other->str ? 1 : 0 );
    return GM_OK;
}

// The one character at i; the empty text at the length; an index outside 0..length is refused.
int gmWStringGetIndex( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_WString* self = args.self<GM_WString>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    int index = 0;
    // The bound is one more than the length so that the end position passes: for "abc" it is 4,
    // which admits 0 to 3, and 3 gives the empty text.
    if ( !args.index( 0, "i", int( self->str.size() ) + 1, index ) )
        return GM_EXCEPTION;
    thread->Push( NewValue( thread, self->substr( index, 1 ) ) );
    return GM_OK;
}

// Bytes that could not be decoded when the text was widened come out as they went in, so a narrow
// string turned into a WString and back is unchanged.
int gmWStringString( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_WString* self = args.self<GM_WString>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const std::string narrow = lumo2d::Narrow( self->str );
    thread->PushNewString( narrow.data(), int( narrow.size() ) );
    return GM_OK;
}

// The first n characters; the whole text when n is negative or beyond the length.
int gmWStringLeft( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_WString* self = args.self<GM_WString>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    int count = 0;
    if ( !args.integer( 0, "n", count ) )
        return GM_EXCEPTION;
    // A negative n copies the text into a new object instead of wrapping self a second time. For
    // "abc", 2 gives "ab", while 5 and -1 give "abc".
    thread->Push( NewValue( thread, count < 0 ? new GM_WString( self->str ) : self->substr( 0, count ) ) );
    return GM_OK;
}

void WStringAddOperator( gmThread* thread, gmVariable* operands )
{
    std::wstring left;
    std::wstring right;
    if ( !ScriptText( operands[0], left ) || !ScriptText( operands[1], right ) )
    {
        gmMachine* machine = thread->GetMachine();
        thread->LogException( "WString add expects a WString or a string on each side, not %s and %s",
                              machine->GetTypeName( operands[0].m_type ),
                              machine->GetTypeName( operands[1].m_type ) );
        // An operator has no return code, so the failure is reported through the thread;
        // operands[0] has not been overwritten at this point.
        thread->FailOperator();
        return;
    }
    // The machine takes an operator's result from the left operand's slot. left and right are
    // copies, so replacing the old value here cannot disturb them.
    operands[0] = NewValue( thread, new GM_WString( left + right ) );
}

// "WString:(address) text", cut to the buffer.
void AsString( gmMachine*, gmUserObject* object, char* buffer, int size )
{
    const auto* text = static_cast<const GM_WString*>( object->m_user );
    // The narrowed temporary lives until the end of this statement, so its c_str stays valid
    // throughout the call.
    std::snprintf( buffer, size_t( size ), "WString:(%p) %s", object->m_user,
                   text != nullptr ? lumo2d::Narrow( text->str ).c_str() : "" );
}
} // namespace

template <> const char* StrongWrapper<GM_WString>::s_name = "WString";

// Size and Length share a function, as do GetIndex and GetAt, so changing one changes its twin.
template <>
gmFunctionEntry StrongWrapper<GM_WString>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( GM_WString ),  { "Size", &gmfGM_WString_Size, nullptr },
    { "Add", &gmfWStringMemberAdd, nullptr },       { "Find", &gmWStringFind, nullptr },
    { "Equals", &gmfWStringMemberEquals, nullptr }, { "GetIndex", &gmWStringGetIndex, nullptr },
    { "String", &gmWStringString, nullptr },        { "Left", &gmWStringLeft, nullptr },
    { "GetAt", &gmWStringGetIndex, nullptr },       { "Length", &gmfGM_WString_Size, nullptr },
    { "IsEmpty", &gmfGM_WString_IsEmpty, nullptr },
};
// Must follow the table's definition, which fixes the array's size; rows added there are then
// counted without an edit here.
template <> int StrongWrapper<GM_WString>::s_num_functions = int( std::size( s_type_functions ) );

// Z.NewWString( [text] ): one narrow string argument widened; no argument, or more than one, the
// empty text; one argument of another type is refused.
template <> int StrongWrapper<GM_WString>::gmfNew( gmThread* thread )
{
    std::wstring text;
    if ( thread->GetNumParams() == 1 )
    {
        const gmStringObject* narrow = thread->ParamStringObject( 0 );
        if ( narrow == nullptr )
        {
            LogCallError( thread, "expecting param 0 (text) as string" );
            return GM_EXCEPTION;
        }
        text = lumo2d::Widen( std::string_view( narrow->GetString(), size_t( narrow->GetLength() ) ) );
    }
    thread->Push( gmVar_wstring( thread->GetMachine(), std::move( text ) ) );
    return GM_OK;
}

// Leaves text untouched when it returns false. Numbers are not converted, so adding an int to a
// WString fails.
bool ScriptText( const gmVariable& operand, std::wstring& text )
{
    if ( const auto* wide =
             static_cast<const GM_WString*>( operand.GetUserSafe( StrongWrapper<GM_WString>::s_type_id ) ) )
    {
        text = wide->str;
        return true;
    }
    if ( const gmStringObject* narrow = operand.GetStringObjectSafe() )
    {
        // The string object's own length is used, so a zero byte inside the string does not end
        // the text.
        text = lumo2d::Widen( std::string_view( narrow->GetString(), size_t( narrow->GetLength() ) ) );
        return true;
    }
    return false;
}

gmVariable gmVar_wstring( gmMachine* machine, std::wstring text )
{
    return gmVar_strongwrapper( machine,
                                common::StrongHandle<GM_WString>( new GM_WString( std::move( text ) ) ) );
}

bool PushWStringArray( gmThread* thread, std::vector<std::wstring> texts )
{
    gmMachine* machine = thread->GetMachine();
    // The size is compared before it is cast to int, so a huge count cannot wrap round to a small
    // or negative array length.
    gmUserArray* array = texts.size() <= size_t( GM_USER_ARRAY_MAX_COUNT )
                             ? gmUserArray_Create( machine, int( texts.size() ) )
                             : nullptr;
    if ( array == nullptr )
    {
        LogCallError( thread, "too many texts (%d)", int( texts.size() ) );
        return false;
    }
    // Held by the thread's stack while its texts are made, so a collection keeps it.
    thread->PushUser( machine->AllocUserObject( array, GM_ARRAY ) );
    // The array already has its full length, so each Set fills an existing slot; the texts are
    // moved out because the vector is this function's own copy.
    for ( size_t i = 0; i < texts.size(); ++i )
        array->Set( machine, int( i ), gmVar_wstring( machine, std::move( texts[i] ) ) );
    return true;
}

void gm_wstring_init( gmMachine& machine )
{
    // Comes first because the add operator below is registered under the type's id.
    StrongWrapper<GM_WString>::Init( &machine, nullptr, &AsString );
    const gmFunctionEntry format = { "swprintf", &gmfWString_SPrintf, nullptr };
    machine.RegisterLibrary( &format, 1, "Z", false );
    machine.RegisterTypeOperator( StrongWrapper<GM_WString>::s_type_id, O_ADD, nullptr, &WStringAddOperator );
}
