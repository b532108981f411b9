// An interned string: one object per distinct text, linked in the machine's string table.
// The text is a NUL-terminated copy held in the machine's size-class allocator.
#pragma once

#include "gm/gmObject.h"

class gmStringObject : public gmObject
{
public:
    gmStringObject( char* text, int length ) : gmObject( GM_STRING ), m_string( text ), m_length( length ) {}

    void Destruct( gmMachine* machine ) override;

    const char* GetString() const { return m_string; }
    int GetLength() const { return m_length; }
    operator const char*() const { return m_string; }

    gmStringObject* m_hashNext = nullptr;   // next string of the same string-table bucket

private:
    char* m_string;   // NUL-terminated text
    int m_length;     // bytes, without the NUL
};
