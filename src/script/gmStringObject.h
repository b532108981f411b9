// An interned string: one object per distinct text, linked in the machine's string table.
// The text, NUL-terminated, follows the object in the same block of the machine's size-class
// allocator.
#pragma once

#include "script/gmObject.h"

// The string-table hash of a text: h = h * 33 + c for each byte c taken as a signed char, starting
// from hash (0 for a whole text; a prefix's hash continues over the rest).
inline gmuint gmStringHash( const char* text, int length, gmuint hash = 0 )
{
    int index = 0;
    for ( ; index + 4 <= length; index += 4 )
    {
        hash = hash * 1185921u + gmuint( static_cast<signed char>( text[index] ) ) * 35937u +
               gmuint( static_cast<signed char>( text[index + 1] ) ) * 1089u +
               gmuint( static_cast<signed char>( text[index + 2] ) ) * 33u +
               gmuint( static_cast<signed char>( text[index + 3] ) );
    }
    for ( ; index < length; ++index )
    {
        hash = hash * 33u + gmuint( static_cast<signed char>( text[index] ) );
    }
    return hash;
}

class gmStringObject : public gmObject
{
public:
    // Placed at the start of a block with room for length + 1 bytes of text after the object.
    gmStringObject( int length, gmuint hash ) : gmObject( GM_STRING ), m_length( length ), m_hash( hash ) {}

    void Destruct( gmMachine* machine ) override;

    char* GetText() { return reinterpret_cast<char*>( this + 1 ); }
    const char* GetString() const { return reinterpret_cast<const char*>( this + 1 ); }
    int GetLength() const { return m_length; }
    // gmStringHash of the text.
    gmuint GetHash() const { return m_hash; }
    operator const char*() const { return GetString(); }

    gmStringObject* m_hashNext = nullptr;   // next string of the same string-table bucket

private:
    int m_length;     // bytes of text, without the NUL
    gmuint m_hash;    // gmStringHash of the text; its bucket is the low bits
};
