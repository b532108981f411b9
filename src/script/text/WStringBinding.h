#pragma once
// The script type "WString" over GM_WString: Z.NewWString( [text] ), the methods Size, Add, Find,
// Equals, GetIndex, String, Left, GetAt, Length and IsEmpty after the four common ones, the add
// operator and Z.swprintf. Narrow script text is widened and narrowed as UTF-8 (WideText.h). Main
// thread only.

#include "script/support/StrongWrapper.h"
#include "script/text/GM_WString.h"

#include <string>
#include <vector>

template <> const char* StrongWrapper<GM_WString>::s_name;
template <> int StrongWrapper<GM_WString>::gmfNew( gmThread* thread );

// The text of a WString value, or of a narrow string widened; false for any other value.
bool ScriptText( const gmVariable& value, std::wstring& text );

// A new WString script value holding text.
gmVariable gmVar_wstring( gmMachine* machine, std::wstring text );

// Pushes a new array of WString values, one per text in order. Above the array length limit it
// logs "too many texts (N)" and returns false, pushing nothing.
bool PushWStringArray( gmThread* thread, std::vector<std::wstring> texts );

// Registers the type with its constructor and methods, Z.swprintf and the add operator. The add
// operator joins a WString with a WString or a narrow string on either side into a new WString;
// any other operand logs an error and raises the script exception.
void gm_wstring_init( gmMachine& machine );
