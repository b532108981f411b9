/*
 * Lets scripts read and write the material records in g_tfp_database, and write the values in
 * g_tfp_misc_param, through functions placed in table Z. The keyed record functions first check
 * key and indices and turn them into a pointer to one word of a record; the entry found with it
 * says whether that word is a float, an integer or the start of a colour. Values are then stored
 * as raw 32-bit words, so a script integer is not converted for a float field. A failed check
 * returns GM_EXCEPTION before anything is written.
 */
#include "liquid/TrivialFluidDatabaseBinding.h"

#include "liquid/TrivialFluidDatabase.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <cstring>
#include <iterator>

namespace fluidtest
{
namespace
{

// Tells the parameter getter which script type to push, and the parameter setter whether to write
// one word or the four of a colour.
enum class WordKind
{
    Float,
    Int,
    Color,
};

struct KeyedWord
{
    const char* key;
    int word;
    WordKind kind;
};

// The inverse radius and the initial temperature have no key: the first is rewritten whenever
// _radius is set, and the second is reached here only through SetTFPDatabase.
const KeyedWord kParamKeys[] = {
    { "_radius", MaterialRecord::RADIUS, WordKind::Float },
    { "_fixed_radius_bias", MaterialRecord::FIXED_RADIUS_BIAS, WordKind::Float },
    { "_render_size", MaterialRecord::RENDER_SIZE, WordKind::Float },
    { "_mass", MaterialRecord::MASS, WordKind::Float },
    { "_damping", MaterialRecord::DAMPING, WordKind::Float },
    { "_gravity", MaterialRecord::GRAVITY, WordKind::Float },
    { "_ground_bounce", MaterialRecord::GROUND_BOUNCE, WordKind::Float },
    { "_radius_bias_factor", MaterialRecord::RADIUS_BIAS_FACTOR, WordKind::Float },
    { "_pressure_thres", MaterialRecord::PRESSURE_THRES, WordKind::Float },
    { "_life_decr", MaterialRecord::LIFE_DECR, WordKind::Float },
    { "_max_velocity", MaterialRecord::MAX_VELOCITY, WordKind::Float },
    { "_velocity_randomness", MaterialRecord::VELOCITY_RANDOMNESS, WordKind::Float },
    { "_color", MaterialRecord::COLOR, WordKind::Color },
    { "_render_fluid", MaterialRecord::RENDER_FLUID, WordKind::Int },
    { "_auto_remove", MaterialRecord::AUTO_REMOVE, WordKind::Int },
    { "_typewise_limit", MaterialRecord::TYPEWISE_LIMIT, WordKind::Int },
};

// Each key names the first of TFP_TYPE_COUNT consecutive words, one per column, so that FindCell
// can add the column to it.
const KeyedWord kMatrixKeys[] = {
    { "_mass_factor", MaterialRecord::MASS_FACTOR, WordKind::Float },
    { "_heat_factor", MaterialRecord::HEAT_FACTOR, WordKind::Float },
    { "_damage_factor", MaterialRecord::DAMAGE_FACTOR, WordKind::Float },
    { "_report_flags", MaterialRecord::REPORT_FLAGS, WordKind::Int },
};

// A key's position is its index into g_tfp_misc_param, so the order must follow that array's. A
// list shorter than TFP_MISC_PARAM_COUNT still compiles but ends in null entries, which strcmp
// must not be given.
const char* const kMiscKeys[TFP_MISC_PARAM_COUNT] = {
    "_water_vaporize_temp",
    "_magma_solidificate_temp",
    "_lava_melt_temp",
    "_lava_heat_color_temp",
    "_water_freeze_temp",
    "_ice_melt_temp",
    "_rock_boiling_temp_lo",
    "_rock_boiling_temp_hi",
    "_rock_boiling_emit_prob",
    "_force_solidificate_intrusion",
    "_ice_freeze_vel_lo",
    "_ice_freeze_vel_hi",
    "_ice_freeze_prob_min",
    "_ice_freeze_prob_max",
    "_water_surface_rad_bias_thres",
    "_water_surface_avg_vel_thres",
    "_water_surface_freeze_prob",
    "_magma_delta_temp",
    "_lava_delta_temp",
    "_icicle_drop_interval",
    "_ice_gel_water_ratio",
    "_soft_wall_deco_type",
    "_lava_deco_type",
    "_ice_deco_type",
    "_scan_line_enabled",
    "_ice_carriee_life",
    "_total_particle_limit",
};

// N is deduced from the argument, so tables of different lengths share this search. The result
// points into the static table and stays valid after the call.
template <size_t N> const KeyedWord* FindKey( const KeyedWord ( &keys )[N], const char* key )
{
    for ( const KeyedWord& entry : keys )
        if ( std::strcmp( entry.key, key ) == 0 )
            return &entry;
    return nullptr;
}

// The argument's 32-bit payload as it is, whatever its type (0 for objects and null).
MaterialWord Payload( gmThread* thread, int index )
{
    MaterialWord word;
    // The bits go in through the integer member and can be read back through f: a script's 1.0
    // (0x3f800000) reads as 1.0, while an integer 1 read through f is about 1.4e-45.
    word.i = int32_t( thread->Param( index ).m_value.m_words[0] );
    return word;
}

const gmVector4* Vector4Param( gmThread* thread, int index, const char* name )
{
    // The cast relies on the type test in GetUserSafe, which yields null for a value of another
    // type.
    const auto* value = static_cast<const gmVector4*>( thread->Param( index ).GetUserSafe( GM_VECTOR4 ) );
    if ( value == nullptr )
        LogCallError( thread, "expecting param %d (%s) as vector4", index, name );
    return value;
}

// Writes r, g, b, a into the four words from word on.
void StoreColor( MaterialWord* word, const gmVector4& colour )
{
    word[0].f = colour.x;
    word[1].f = colour.y;
    word[2].f = colour.z;
    word[3].f = colour.w;
}

// Z.SetTFPDatabase( material, radius, render size, mass, damping, gravity, ground bounce,
//                   radius-bias factor, pressure threshold, life decrement, max velocity,
//                   velocity randomness, initial temperature, colour, render fluid, auto remove )
int gmfSetTFPDatabase( gmThread* thread )
{
    SCRIPT_ARGS;
    int material = 0;
    // Both this check and the colour's come before the record is touched, so a refused call leaves
    // all of its words as they were.
    if ( !args.index( 0, "material", TFP_TYPE_COUNT, material ) )
        return GM_EXCEPTION;
    const gmVector4* colour = Vector4Param( thread, 13, "color" );
    if ( colour == nullptr )
        return GM_EXCEPTION;
    MaterialRecord& record = g_tfp_database[material];
    // A script radius of 2.0 is stored as 7.0, with an inverse of 1/7. SetTFPDatabaseParam applies
    // no such factor to _radius, so the two functions take different numbers for the same stored
    // radius.
    const float radius = Payload( thread, 1 ).f * 3.5f;
    record.word[MaterialRecord::RADIUS].f = radius;
    record.word[MaterialRecord::FIXED_RADIUS_BIAS].f = 0.0f;
    record.word[MaterialRecord::INV_RADIUS].f = 1.0f / radius;
    // Render size .. initial temperature are arguments 2 .. 12 in word order.
    for ( int word = MaterialRecord::RENDER_SIZE; word <= MaterialRecord::INITIAL_TEMPERATURE; ++word )
        record.word[word] = Payload( thread, word - MaterialRecord::RENDER_SIZE + 2 );
    StoreColor( &record.word[MaterialRecord::COLOR], *colour );
    record.word[MaterialRecord::RENDER_FLUID] = Payload( thread, 14 );
    record.word[MaterialRecord::AUTO_REMOVE] = Payload( thread, 15 );
    // Like the fixed radius bias above, the limit has no argument here and is reset on each call,
    // so a script that wants another value must set it by key afterwards.
    record.word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
    return GM_OK;
}

// A keyed word of the table: its key entry and the word itself (the first of four for a colour).
// entry and word are null for an unknown key.
struct Target
{
    const KeyedWord* entry = nullptr;
    MaterialWord* word = nullptr;
};

// The field named by the key (argument 0) of the material (argument 1); false after logging a
// wrong argument.
bool FindParam( const ScriptArgs& args, Target& target )
{
    const char* key = nullptr;
    int material = 0;
    if ( !args.string( 0, "key", key ) || !args.index( 1, "material", TFP_TYPE_COUNT, material ) )
        return false;
    // An unknown key is not an error here: the result is true with both pointers null, and the
    // callers then return GM_OK without touching the table.
    target.entry = FindKey( kParamKeys, key );
    if ( target.entry != nullptr )
        target.word = &g_tfp_database[material].word[target.entry->word];
    return true;
}

// The cell named by the key (argument 0), the row (argument 1) and the column (argument 2);
// false after logging a wrong argument.
bool FindCell( const ScriptArgs& args, Target& target )
{
    const char* key = nullptr;
    int row = 0;
    int column = 0;
    if ( !args.string( 0, "key", key ) || !args.index( 1, "row", TFP_TYPE_COUNT, row ) ||
         !args.index( 2, "column", TFP_TYPE_COUNT, column ) )
        return false;
    target.entry = FindKey( kMatrixKeys, key );
    // For _heat_factor, row 3 and column 5 the word is HEAT_FACTOR + 5 of record 3. The range
    // check on the column keeps the sum from running into the next field.
    if ( target.entry != nullptr )
        target.word = &g_tfp_database[row].word[target.entry->word + column];
    return true;
}

// Z.GetTFPDatabaseParam( key, material )
int gmfGetTFPDatabaseParam( gmThread* thread )
{
    SCRIPT_ARGS;
    Target target;
    if ( !FindParam( args, target ) )
        return GM_EXCEPTION;
    if ( target.entry == nullptr )
        return GM_OK;
    const MaterialWord* word = target.word;
    switch ( target.entry->kind )
    {
    case WordKind::Float:
        thread->PushFloat( word->f );
        break;
    case WordKind::Int:
        thread->PushInt( word->i );
        break;
    case WordKind::Color:
        // The script receives a vector of its own, so changing it leaves the table alone until it
        // is passed to the setter.
        thread->PushUser( gmVector4Alloc( thread, word[0].f, word[1].f, word[2].f, word[3].f ) );
        break;
    }
    return GM_OK;
}

// Z.SetTFPDatabaseParam( key, material, value )
int gmfSetTFPDatabaseParam( gmThread* thread )
{
    SCRIPT_ARGS;
    Target target;
    if ( !FindParam( args, target ) )
        return GM_EXCEPTION;
    if ( target.entry == nullptr )
        return GM_OK;
    // A colour arrives as an object, for which Payload gives 0, so it needs the vector4 check and
    // a write of four words instead of one.
    if ( target.entry->kind == WordKind::Color )
    {
        const gmVector4* colour = Vector4Param( thread, 2, "value" );
        if ( colour == nullptr )
            return GM_EXCEPTION;
        StoreColor( target.word, *colour );
        return GM_OK;
    }
    *target.word = Payload( thread, 2 );
    // The inverse radius is the word two past the radius.
    if ( target.entry->word == MaterialRecord::RADIUS )
        target.word[MaterialRecord::INV_RADIUS - MaterialRecord::RADIUS].f = 1.0f / target.word->f;
    return GM_OK;
}

// Z.GetTFPDatabaseMatrix( key, row, column )
int gmfGetTFPDatabaseMatrix( gmThread* thread )
{
    SCRIPT_ARGS;
    Target target;
    if ( !FindCell( args, target ) )
        return GM_EXCEPTION;
    // The result is a float for all of the matrix keys: a _report_flags word of 3 is pushed as
    // 3.0, because its bits taken as a float would give a tiny number.
    if ( target.entry != nullptr )
        thread->PushFloat( target.entry->kind == WordKind::Int ? float( target.word->i ) : target.word->f );
    return GM_OK;
}

// Z.SetTFPDatabaseMatrix( key, row, column, value )
int gmfSetTFPDatabaseMatrix( gmThread* thread )
{
    SCRIPT_ARGS;
    Target target;
    if ( !FindCell( args, target ) )
        return GM_EXCEPTION;
    // The entry's kind is not looked at, so _report_flags needs an integer argument: 3.0 would be
    // kept as 0x40400000.
    if ( target.entry != nullptr )
        *target.word = Payload( thread, 3 );
    return GM_OK;
}

// Z.SetTFPMiscParam( key, value )
int gmfSetTFPMiscParam( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* key = nullptr;
    if ( !args.string( 0, "key", key ) )
        return GM_EXCEPTION;
    // The loop runs on after a match, but the keys all differ, so at most one value is written.
    for ( int index = 0; index < TFP_MISC_PARAM_COUNT; ++index )
        if ( std::strcmp( kMiscKeys[index], key ) == 0 )
            g_tfp_misc_param[index] = Payload( thread, 1 );
    return GM_OK;
}

} // namespace

void gm_tfp_database_init( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "SetTFPDatabase", gmfSetTFPDatabase, nullptr },
        { "GetTFPDatabaseParam", gmfGetTFPDatabaseParam, nullptr },
        { "SetTFPDatabaseParam", gmfSetTFPDatabaseParam, nullptr },
        { "GetTFPDatabaseMatrix", gmfGetTFPDatabaseMatrix, nullptr },
        { "SetTFPDatabaseMatrix", gmfSetTFPDatabaseMatrix, nullptr },
        { "SetTFPMiscParam", gmfSetTFPMiscParam, nullptr },
    };
    // The count is taken from the list itself, so a new function needs only its own line there.
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace fluidtest
