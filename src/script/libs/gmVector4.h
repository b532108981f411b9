// The vector4 script type: four floats in a 16-byte block of the machine's size-class allocator,
// held by a collectable user object of type GM_VECTOR4. A vector4 value is a reference: index
// writes change the object for every holder, while arithmetic and methods make new objects.
// Native bindings make vector4s with gmVector4Alloc and read them with GetUserSafe( GM_VECTOR4 ).
#pragma once

#include "script/gmConfig.h"

class gmMachine;
class gmThread;
class gmUserObject;

struct gmVector4
{
    gmfloat x;
    gmfloat y;
    gmfloat z;
    gmfloat w;
};
static_assert( sizeof( gmVector4 ) == 16 );

// Type id of "vector4" on the machine that bound the library last; GM_INVALID_TYPE before.
extern int GM_VECTOR4;

// True when GM_VECTOR4 names the vector4 type of this machine.
bool gmVector4IsBound( gmMachine* machine );

// New vector4 objects; the caller pushes or stores them. The library must be bound.
gmUserObject* gmVector4Alloc( gmMachine* machine, float x, float y, float z, float w );
gmUserObject* gmVector4Alloc( gmThread* thread, float x, float y, float z, float w );
gmUserObject* gmVector4Alloc( gmThread* thread, const gmVector4& value );

// Creates the user type "vector4", stores its id in GM_VECTOR4 and registers its callbacks
// and its index and arithmetic operators.
void gmVector4CreateType( gmMachine* machine );
