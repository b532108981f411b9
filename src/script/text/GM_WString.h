#pragma once
// The wide text that scripts hold as "WString" values: one 32-bit character code per character.
// No operation changes it after construction; every operation that yields text makes a new one.

#include "core/support/StrongHandledObject.h"

#include <string>
#include <utility>

class GM_WString : public common::StrongHandledObject<GM_WString, true, false>
{
public:
    GM_WString() = default;
    explicit GM_WString( std::wstring text ) : str( std::move( text ) ) {}

    // A new object (count 0, the caller takes it over) holding the characters pos to
    // pos + count - 1, both cut to the text.
    GM_WString* substr( int pos, int count ) const;

    std::wstring str;
};
