/*
 * Implements "vector4", a script user type whose four floats live in a block from the machine's
 * size-class allocator. gmVector4CreateType has to run on a machine first: it obtains the type id
 * and registers the collector callbacks and operators, and gmVector4Alloc asserts that this was
 * done. Operators read their inputs from the operands array and leave a result in operands[0].
 * Arithmetic allocates a new object for its result, while index assignment changes the existing
 * vector in place, so other holders of that object see the change.
 */
#include "script/libs/gmVector4.h"

#include <cstdio>
#include <cstring>

#include "script/gmMachine.h"

// Rewritten by each gmVector4CreateType call, so the id alone does not prove that a given machine
// has the type; gmVector4IsBound does that check.
int GM_VECTOR4 = GM_INVALID_TYPE;

namespace
{
// [SECTION] Callbacks

bool gmVector4GCTrace( gmMachine*, gmUserObject*, gmGarbageCollector*, int, int& workDone )
{
    // Four floats hold no references, so there is nothing to mark and tracing finishes in one
    // step.
    ++workDone;
    return true;
}

void gmVector4GCFree( gmMachine* machine, gmUserObject* object )
{
    // Returns the block taken in gmVector4Alloc to the same machine's allocator; clearing the
    // pointer leaves no dangling address in the object.
    machine->GetFixedSet().Free( object->m_user );
    object->m_user = nullptr;
}

void gmVector4AsString( gmMachine*, gmUserObject* object, char* buffer, int size )
{
    const gmVector4* v = static_cast<const gmVector4*>( object->m_user );
    std::snprintf( buffer, size_t( size ), "vector4( %g,%g,%g,%g )", double( v->x ), double( v->y ),
                   double( v->z ), double( v->w ) );
}

// [SECTION] Index operators

// An int index as it is, a float or a vector3's x truncated, 0 for any other type.
gmint IndexReading( const gmVariable& index )
{
    switch ( index.m_type )
    {
    case GM_INT:
        return index.m_value.m_int;
    case GM_FLOAT:
        // Truncation means that 1.9 selects y and -0.5 still selects x.
        return gmFloatToInt( index.m_value.m_float );
    case GM_VEC3:
        return gmFloatToInt( index.m_value.m_vec3[0] );
    default:
        // A string index therefore selects x, whatever its text.
        return 0;
    }
}

// The component an index names, or null outside 0..3.
gmfloat* Component( gmVector4* v, gmint index )
{
    // Returning a pointer lets the read and write operators share one mapping and one range check.
    switch ( index )
    {
    case 0:
        return &v->x;
    case 1:
        return &v->y;
    case 2:
        return &v->z;
    case 3:
        return &v->w;
    default:
        return nullptr;
    }
}

// An index outside 0..3 reads null.
void gmVector4GetIndex( gmThread*, gmVariable* operands )
{
    gmVector4* v = static_cast<gmVector4*>( operands[0].GetUserSafe( GM_VECTOR4 ) );
    gmfloat* component = v != nullptr ? Component( v, IndexReading( operands[1] ) ) : nullptr;
    if ( component == nullptr )
    {
        operands[0].Nullify();
        return;
    }
    // The result replaces the vector in operands[0], so the component has to be looked up before
    // this point.
    operands[0].SetFloat( *component );
}

// An index outside 0..3 writes nothing.
void gmVector4SetIndex( gmThread*, gmVariable* operands )
{
    gmVector4* v = static_cast<gmVector4*>( operands[0].GetUserSafe( GM_VECTOR4 ) );
    gmfloat* component = v != nullptr ? Component( v, IndexReading( operands[1] ) ) : nullptr;
    if ( component == nullptr )
    {
        return;
    }
    const gmVariable& value = operands[2];
    switch ( value.m_type )
    {
    case GM_INT:
        *component = gmfloat( value.m_value.m_int );
        break;
    case GM_FLOAT:
        *component = value.m_value.m_float;
        break;
    // Takes x alone; y and z of the assigned vector3 are ignored.
    case GM_VEC3:
        *component = value.m_value.m_vec3[0];
        break;
    // Assigning null or a string clears the component instead of leaving it as it was.
    default:
        *component = 0.0f;
        break;
    }
}

// [SECTION] Arithmetic operators

// An arithmetic operand as four floats: a vector4's components, a number repeated, a vector3
// with w = 0. False for any other type.
bool OperandReading( const gmVariable& operand, gmVector4& out )
{
    switch ( operand.m_type )
    {
    case GM_INT:
        // A number also reaches w: adding 1 to ( 1, 2, 3, 4 ) gives ( 2, 3, 4, 5 ).
        out.x = out.y = out.z = out.w = gmfloat( operand.m_value.m_int );
        return true;
    case GM_FLOAT:
        out.x = out.y = out.z = out.w = operand.m_value.m_float;
        return true;
    case GM_VEC3:
        // With w = 0, multiplying by a vector3 zeroes a finite w, and dividing by one divides w by
        // zero.
        out = { operand.m_value.m_vec3[0], operand.m_value.m_vec3[1], operand.m_value.m_vec3[2], 0.0f };
        return true;
    default:
    {
        // GM_VECTOR4 is set at run time and cannot be a case label, so the vector4 test sits in
        // the default branch.
        const gmVector4* v = static_cast<const gmVector4*>( operand.GetUserSafe( GM_VECTOR4 ) );
        if ( v == nullptr )
        {
            return false;
        }
        out = *v;
        return true;
    }
    }
}

enum ArithmeticOp
{
    ADD,
    SUB,
    MUL,
    DIV,
};

// A bad operand runs the host's stack dump, prints its line and leaves null; the machine's log is
// not touched, so the script goes on.
void Arithmetic( gmThread* thread, gmVariable* operands, ArithmeticOp op, const char* name )
{
    // Both sides go through the same reading, so a number may stand on the left: 2 divided by ( 1,
    // 2, 4, 8 ) gives ( 2, 1, 0.5, 0.25 ). The copies also keep the inputs intact when operands[0]
    // is overwritten.
    gmVector4 a, b;
    if ( !OperandReading( operands[0], a ) || !OperandReading( operands[1], b ) )
    {
        if ( gmMachine::s_stackDumpCallback != nullptr )
        {
            gmMachine::s_stackDumpCallback();
        }
        std::printf( "bad parameter in vector4 operator %s\n", name );
        operands[0].Nullify();
        return;
    }
    gmVector4 r;
    switch ( op )
    {
    case ADD:
        r = { a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w };
        break;
    case SUB:
        r = { a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w };
        break;
    case MUL:
        r = { a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w };
        break;
    case DIV:
        // Float division: a zero divisor yields an infinity or NaN, not a script exception.
        r = { a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w };
        break;
    }
    operands[0].SetUser( gmVector4Alloc( thread, r ) );
}

// With a string on either side the printed forms are joined.
void gmVector4Add( gmThread* thread, gmVariable* operands )
{
    // Tested before Arithmetic, which would reject a string as a bad operand.
    if ( operands[0].m_type == GM_STRING || operands[1].m_type == GM_STRING )
    {
        gmMachine* machine = thread->GetMachine();
        // Room for two printed forms of 256 bytes, each with its NUL. The second starts on the
        // first one's NUL, so at most 255 + 256 bytes are used, and longer strings do not fit
        // whole.
        char text[512];
        operands[0].AsString( machine, text, 256 );
        size_t length = std::strlen( text );
        operands[1].AsString( machine, text + length, 256 );
        operands[0].SetString( machine->AllocStringObject( text ) );
        return;
    }
    Arithmetic( thread, operands, ADD, "add" );
}

void gmVector4Sub( gmThread* thread, gmVariable* operands )
{
    Arithmetic( thread, operands, SUB, "sub" );
}

void gmVector4Mul( gmThread* thread, gmVariable* operands )
{
    Arithmetic( thread, operands, MUL, "mul" );
}

void gmVector4Div( gmThread* thread, gmVariable* operands )
{
    Arithmetic( thread, operands, DIV, "div" );
}
} // namespace

// [SECTION] Allocation and type

bool gmVector4IsBound( gmMachine* machine )
{
    // The id may come from another machine and name a different type here, so the type name is
    // compared as well. IsValidType goes first, so that GetTypeName is asked about a valid id.
    return machine->IsValidType( GM_VECTOR4 ) && GM_VECTOR4 >= GM_USER &&
           std::strcmp( machine->GetTypeName( GM_VECTOR4 ), "vector4" ) == 0;
}

gmUserObject* gmVector4Alloc( gmMachine* machine, float x, float y, float z, float w )
{
    GM_ASSERT( gmVector4IsBound( machine ) );
    gmVector4* v = static_cast<gmVector4*>( machine->GetFixedSet().Alloc( int( sizeof( gmVector4 ) ) ) );
    *v = { x, y, z, w };
    return machine->AllocUserObject( v, GM_VECTOR4 );
}

gmUserObject* gmVector4Alloc( gmThread* thread, float x, float y, float z, float w )
{
    return gmVector4Alloc( thread->GetMachine(), x, y, z, w );
}

gmUserObject* gmVector4Alloc( gmThread* thread, const gmVector4& value )
{
    return gmVector4Alloc( thread->GetMachine(), value.x, value.y, value.z, value.w );
}

void gmVector4CreateType( gmMachine* machine )
{
    // Comes first because the registrations below use the new id.
    GM_VECTOR4 = machine->CreateUserType( "vector4" );
    machine->RegisterUserCallbacks( GM_VECTOR4, gmVector4GCTrace, gmVector4GCFree, gmVector4AsString );
    machine->RegisterTypeOperator( GM_VECTOR4, O_GETIND, nullptr, gmVector4GetIndex );
    machine->RegisterTypeOperator( GM_VECTOR4, O_SETIND, nullptr, gmVector4SetIndex );
    machine->RegisterTypeOperator( GM_VECTOR4, O_ADD, nullptr, gmVector4Add );
    machine->RegisterTypeOperator( GM_VECTOR4, O_SUB, nullptr, gmVector4Sub );
    machine->RegisterTypeOperator( GM_VECTOR4, O_MUL, nullptr, gmVector4Mul );
    machine->RegisterTypeOperator( GM_VECTOR4, O_DIV, nullptr, gmVector4Div );
}
