#pragma once
// The script type "LocDB" over Loc_DB. Z.NewLocDB( name[, numbered] ) always makes a new database
// from "/datacom/" + name (numbered when a second argument is a non-zero int); a file that does
// not open gives an empty database and a line on standard output. The first database made becomes
// the main one for good. Methods after the four common ones: Get( language, key ) a new WString
// of the text, StrCmp( language, key, text ) 1 when the text equals the narrow text widened,
// Exists( language, key ) 1 or 0, Count( language ) the keys of the language. Main thread only.

#include "script/support/StrongWrapper.h"
#include "script/text/Loc_DB.h"

template <> const char* StrongWrapper<Loc_DB>::s_name;
template <> int StrongWrapper<Loc_DB>::gmfNew( gmThread* thread );

// Registers the type, its constructor and methods; the WString type must be registered first.
void gm_loc_db_init( gmMachine& machine );
