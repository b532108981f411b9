/*
 * Lets scripts construct and query localisation tables. The query methods first check the receiver
 * and arguments through ScriptArgs, and return GM_EXCEPTION before touching the database when a
 * check fails. Lookup_s holds that step for the methods that take a language and a key. The
 * constructor turns the load result into console messages, offers the database as the main one and
 * pushes it to the script.
 */
#include "script/text/LocDBBinding.h"

#include "core/framework/DataPath.h"
#include "core/framework/LoadFailure.h"
#include "script/support/ScriptArgs.h"
#include "script/text/WStringBinding.h"
#include "script/text/WideText.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace
{
const char* const CLASS_NAME = "Loc_DB";

// `this`, the language at argument 0 and the key at argument 1.
struct Lookup_s
{
    const Loc_DB* self = nullptr;
    int language = 0;
    const char* key = nullptr;

    // False after logging.
    bool read( const ScriptArgs& args )
    {
        self = args.self<Loc_DB>( CLASS_NAME );
        // The && chain stops at the first failed check, so key can still be null after false;
        // callers must not use the fields then.
        return self != nullptr && args.integer( 0, "language", language ) && args.string( 1, "key", key );
    }
};

int gmfLocDBGet( gmThread* thread )
{
    SCRIPT_ARGS;
    Lookup_s lookup;
    if ( !lookup.read( args ) )
        return GM_EXCEPTION;
    // An unknown language or key raises no exception: getText supplies a placeholder, which is
    // pushed like any other text.
    thread->Push(
        gmVar_wstring( thread->GetMachine(), lookup.self->getText( lookup.language, lookup.key ) ) );
    return GM_OK;
}

int gmfLocDBStrCmp( gmThread* thread )
{
    SCRIPT_ARGS;
    Lookup_s lookup;
    const char* text = nullptr;
    if ( !lookup.read( args ) || !args.string( 2, "text", text ) )
        return GM_EXCEPTION;
    // A missing text takes part through its placeholder, so 0 does not prove that the key exists.
    thread->PushInt( lookup.self->getText( lookup.language, lookup.key ) == lumo2d::Widen( text ) ? 1 : 0 );
    return GM_OK;
}

int gmfLocDBExists( gmThread* thread )
{
    SCRIPT_ARGS;
    Lookup_s lookup;
    if ( !lookup.read( args ) )
        return GM_EXCEPTION;
    thread->PushInt( lookup.self->existsText( lookup.language, lookup.key ) ? 1 : 0 );
    return GM_OK;
}

int gmfLocDBCount( gmThread* thread )
{
    SCRIPT_ARGS;
    const Loc_DB* self = args.self<Loc_DB>( CLASS_NAME );
    int language = 0;
    if ( self == nullptr || !args.integer( 0, "language", language ) )
        return GM_EXCEPTION;
    thread->PushInt( self->keyCount( language ) );
    return GM_OK;
}
} // namespace

template <> const char* StrongWrapper<Loc_DB>::s_name = "LocDB";

template <>
gmFunctionEntry StrongWrapper<Loc_DB>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Loc_DB ), { "Get", &gmfLocDBGet, nullptr },
    { "StrCmp", &gmfLocDBStrCmp, nullptr },    { "Exists", &gmfLocDBExists, nullptr },
    { "Count", &gmfLocDBCount, nullptr },
};
// std::size needs the array's full definition, so this must come after the table.
template <> int StrongWrapper<Loc_DB>::s_num_functions = int( std::size( s_type_functions ) );

template <> int StrongWrapper<Loc_DB>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    // Anything but a non-zero int, such as a float or an absent argument, selects a keyed table.
    const bool numbered =
        thread->GetNumParams() >= 2 && thread->ParamType( 1 ) == GM_INT && thread->Param( 1 ).GetInt() != 0;
    const common::StrongHandle<Loc_DB> database( new Loc_DB() );
    switch ( database->load( name, numbered ) )
    {
    case Loc_DB::LoadResult::kNotOpened:
    {
        // The load result carries no reason, so WholeFileFault is asked for one; on null the plain
        // message is printed.
        const std::string path = framework::MakeDataPathCommon( name );
        if ( const char* fault = framework::WholeFileFault( path, nullptr ) )
            std::printf( "Loc_DB: %s%s did not load: %s %s\n", framework::DataPathCommonPrefix(), name,
                         path.c_str(), fault );
        else
            std::printf( "Loc_DB: can not open %s%s\n", framework::DataPathCommonPrefix(), name );
        break;
    }
    case Loc_DB::LoadResult::kLanguagesCut:
        std::printf( "Loc_DB: %s%s has more than %zu languages; the cells after them are not read\n",
                     framework::DataPathCommonPrefix(), name, Loc_DB::kMaxLanguages );
        break;
    case Loc_DB::LoadResult::kRead:
        break;
    }
    Loc_DB::OfferMainDB( database );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), database ) );
    return GM_OK;
}

void gm_loc_db_init( gmMachine& machine )
{
    StrongWrapper<Loc_DB>::Init( &machine );
}
