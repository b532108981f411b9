#pragma once
// Script binding of strong-handled engine objects. StrongWrapper<T> makes T a script user type
// whose objects each hold exactly one strong count on their engine object (the user pointer),
// released once: by the script method Zero (which leaves the pointer null) or by the
// collector's destruct. A bound class specialises s_name, s_type_functions (the four common
// methods of STRONG_WRAPPER_COMMON_FUNCTIONS first, then its own) and s_num_functions; it may
// specialise gmfNew, and calls Init once per machine. Main thread only.

#include "core/support/StrongHandle.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/support/ScriptCallError.h"

#include <cstdio>

template <class T> class StrongWrapper
{
public:
    static const char* s_name;                 // script type name; specialised by the bound class
    static int s_type_id;                      // user type id from Init; GM_NULL before
    static gmFunctionEntry s_type_functions[]; // method table; specialised by the bound class
    static int s_num_functions;                // entries in s_type_functions

    // Registers the type, its callbacks, the constructor "New" + s_name in the table Z and the
    // method table.
    static void Init( gmMachine* machine, gmUserTraceCallback trace = nullptr,
                      gmAsStringCallback asString = nullptr );

    // Z.New<name>(): a new T held by a new script object alone. Classes that scripts cannot
    // construct, or that take arguments, specialise it.
    static int gmfNew( gmThread* thread );

    // The common methods. On a `this` of another type each logs "Expecting a different param" after
    // its name (which names the type) and raises the exception. A zeroed object is accepted: Zero
    // leaves it as it is, Equal compares its null pointer, GetRefCount gives 0.
    static int s_gmZeroStrongHandleWrapper( gmThread* thread );
    static int s_gmEqual( gmThread* thread );
    static int s_gmIsStrongWrapper( gmThread* thread );
    static int s_gmGetRefCountStrongHandleWrapper( gmThread* thread );
    // The collector's destruct callback.
    static void s_gmGCDestructStrongHandleWrapper( gmMachine* machine, gmUserObject* object );

    // For the class's own methods: the engine object that `this` holds. When `this` is not an
    // object of this type, or has been zeroed, logs "Expecting param (<label>) as <className>"
    // after the name of the method called (LogCallError) and returns null; the method then
    // returns GM_EXCEPTION.
    static T* GetThis( gmThread* thread, const char* className, const char* label = "pointer" );
    // The same check for parameter index (named name), logging "Expecting param <index> (<name>) as".
    static T* GetParam( gmThread* thread, int index, const char* name, const char* className );

private:
    // `this` as a script object of this type, zeroed or not; null after logging the common
    // methods' message.
    static gmUserObject* CommonThis( gmThread* thread );
    // Drops the object's strong count, if it still holds one, and nulls its pointer.
    static void Release( gmUserObject* object );
};

// The common methods, the first four entries of every s_type_functions.
// clang-format off
#define STRONG_WRAPPER_COMMON_FUNCTIONS( T )                                                \
    { "Zero", &StrongWrapper<T>::s_gmZeroStrongHandleWrapper, nullptr },                    \
    { "Equal", &StrongWrapper<T>::s_gmEqual, nullptr },                                     \
    { "IsStrongWrapper", &StrongWrapper<T>::s_gmIsStrongWrapper, nullptr },                 \
    { "GetRefCount", &StrongWrapper<T>::s_gmGetRefCountStrongHandleWrapper, nullptr }
// clang-format on

// A new script object holding one more strong count on the handle's object; null for a null
// handle (or before the type is registered).
template <class T> gmVariable gmVar_strongwrapper( gmMachine* machine, const common::StrongHandle<T>& handle )
{
    if ( !handle || StrongWrapper<T>::s_type_id < GM_USER )
        return gmVariable();
    common::StrongHandle<T> reference = handle;
    gmVariable value;
    value.SetUser( machine->AllocUserObject( reference.get(), StrongWrapper<T>::s_type_id ) );
    reference.detach(); // now the script object's count
    return value;
}

template <class T> int StrongWrapper<T>::s_type_id = GM_NULL;

template <class T>
void StrongWrapper<T>::Init( gmMachine* machine, gmUserTraceCallback trace, gmAsStringCallback asString )
{
    char constructorName[256] = {};
    std::snprintf( constructorName, sizeof( constructorName ), "New%s", s_name );
    s_type_id = machine->CreateUserType( s_name );
    machine->RegisterUserCallbacks( s_type_id, trace, &s_gmGCDestructStrongHandleWrapper, asString );
    const gmFunctionEntry constructor = { constructorName, &gmfNew, nullptr };
    machine->RegisterLibrary( &constructor, 1, "Z", false );
    machine->RegisterTypeLibrary( s_type_id, s_type_functions, s_num_functions );
}

template <class T> int StrongWrapper<T>::gmfNew( gmThread* thread )
{
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), common::StrongHandle<T>( new T() ) ) );
    return GM_OK;
}

template <class T> gmUserObject* StrongWrapper<T>::CommonThis( gmThread* thread )
{
    gmUserObject* self = thread->GetThis()->GetUserObjectSafe( s_type_id );
    if ( self == nullptr )
        LogCallError( thread, "Expecting a different param" );
    return self;
}

template <class T> void StrongWrapper<T>::Release( gmUserObject* object )
{
    T* held = static_cast<T*>( object->m_user );
    object->m_user = nullptr;
    if ( held != nullptr )
        common::StrongHandle<T>::adopt( held ); // the temporary handle drops the count
}

template <class T> int StrongWrapper<T>::s_gmZeroStrongHandleWrapper( gmThread* thread )
{
    gmUserObject* self = CommonThis( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Release( self );
    return GM_OK;
}

template <class T> int StrongWrapper<T>::s_gmEqual( gmThread* thread )
{
    gmUserObject* self = CommonThis( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const gmUserObject* other = thread->Param( 0 ).GetUserObjectSafe( s_type_id );
    if ( other != nullptr )
        thread->PushInt( self->m_user == other->m_user ? 1 : 0 );
    return GM_OK;
}

template <class T> int StrongWrapper<T>::s_gmIsStrongWrapper( gmThread* thread )
{
    if ( CommonThis( thread ) == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( 1 );
    return GM_OK;
}

template <class T> int StrongWrapper<T>::s_gmGetRefCountStrongHandleWrapper( gmThread* thread )
{
    gmUserObject* self = CommonThis( thread );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const T* held = static_cast<const T*>( self->m_user );
    thread->PushInt( held != nullptr ? held->strong_count() : 0 );
    return GM_OK;
}

template <class T>
void StrongWrapper<T>::s_gmGCDestructStrongHandleWrapper( gmMachine*, gmUserObject* object )
{
    Release( object );
}

template <class T> T* StrongWrapper<T>::GetThis( gmThread* thread, const char* className, const char* label )
{
    T* self = static_cast<T*>( thread->GetThis()->GetUserSafe( s_type_id ) );
    if ( self == nullptr )
        LogCallError( thread, "Expecting param (%s) as %s", label, className );
    return self;
}

template <class T>
T* StrongWrapper<T>::GetParam( gmThread* thread, int index, const char* name, const char* className )
{
    T* object = static_cast<T*>( thread->Param( index ).GetUserSafe( s_type_id ) );
    if ( object == nullptr )
        LogCallError( thread, "Expecting param %d (%s) as %s", index, name, className );
    return object;
}
