#pragma once
// The text of a script value that must be a WString.

#include "script/text/WStringBinding.h"

#include <gtest/gtest.h>

#include <string>

inline std::wstring WStringValue( const gmVariable& value )
{
    const auto* text =
        static_cast<const GM_WString*>( value.GetUserSafe( StrongWrapper<GM_WString>::s_type_id ) );
    EXPECT_NE( text, nullptr );
    return text != nullptr ? text->str : L"<not a WString>";
}
