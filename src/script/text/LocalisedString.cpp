/*
 * Looks up a key in the main database, reading the script's language anew at each call, so a
 * change of the global counts from the next lookup.
 */
#include "script/text/LocalisedString.h"

#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"
#include "script/text/Loc_DB.h"

#include <cmath>

namespace
{

int CurrentLanguage( gmMachine* machine )
{
    const gmVariable language = machine->GetGlobals()->Get( machine, "g_cur_lang" );
    if ( language.IsInt() )
        return language.GetInt();
    // The magnitude is tested before the cast because converting a float outside the int range is
    // undefined; a NaN fails the test too.
    if ( language.IsFloat() ) // one beyond the int range is no language
        return std::fabs( language.GetFloat() ) < 2e9f ? int( language.GetFloat() ) : -1;
    return 0;
}

} // namespace

std::wstring GetLocalisedString( gmThread* thread, const char* key )
{
    const common::StrongHandle<Loc_DB> database = Loc_DB::GetMainDB();
    if ( !database )
        return string_to_wstring( std::string( "MISSING:" ) + key );
    return database->getText( CurrentLanguage( thread->GetMachine() ), key );
}
