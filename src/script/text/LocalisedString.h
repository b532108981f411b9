#pragma once
// Texts of the main localisation database in the scripts' language: the script global
// "g_cur_lang" (an int, or a float taken as an int; anything else, or none, is language 0).

#include <string>

class gmThread;

// The text of key; "MISSING:" + key while there is no main database.
std::wstring GetLocalisedString( gmThread* thread, const char* key );
