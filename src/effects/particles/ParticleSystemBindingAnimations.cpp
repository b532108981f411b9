// Animation tables from scripts: the animation methods of the script type "ParticleSystem".
// AddAnimation and UpdateAnimation read one entry per table of an array; a key a table leaves
// out keeps the previous table's value.

#include "effects/particles/ParticleSystemBindingMethods.h"

#include "script/gmTableObject.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/support/ScriptCallError.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace windmere::particles::system_script
{

namespace sa = script_args;

namespace
{

constexpr float kGlowThreshold = 1e-5f;
// The longest wait the signed wait count holds.
constexpr int kMaxWait = INT16_MAX;

// The entry values the tables of one call carry from one to the next.
struct EntryValues
{
    math::v4 colour = { 1.0f, 1.0f, 1.0f, 1.0f };
    int wait = 0;
    math::v4 offset = { 0.0f, 0.0f, 0.0f, 0.0f };
    float glow = 0.0f;
    bool noLife = false;
    bool collision = true;
    math::v2 scale = { 1.0f, 1.0f };
    int frame = 0;
    int group = 0;

    // The keys of one table, "group" only when withGroup.
    bool read( const sa::TableArgs& keys, bool withGroup )
    {
        return keys.vector4( "color", colour ) && keys.integer( "wait", 0, kMaxWait, wait ) &&
               keys.vector4( "offset", offset ) && keys.number( "glow", glow ) &&
               keys.flag( "no_life", noLife ) && keys.flag( "collision", collision ) &&
               keys.point( "scale", scale ) && keys.integer( "frame", 0, Tables::FRAMES - 1, frame ) &&
               ( !withGroup || keys.integer( "group", 0, Tables::GROUPS - 1, group ) );
    }

    // The entry's values but next, and group only when withGroup.
    void apply( AnimEntry& entry, bool withGroup ) const
    {
        entry.offsetX = offset.x;
        entry.offsetY = offset.y;
        entry.offsetZ = offset.z;
        entry.scaleX = scale.x;
        entry.scaleY = scale.y;
        entry.colour = colour;
        entry.wait = uint16_t( wait );
        entry.flags =
            uint16_t( ( noLife ? AnimEntry::NO_LIFE : 0 ) | ( collision ? AnimEntry::COLLISION : 0 ) );
        entry.frame = int16_t( frame );
        if ( withGroup )
            entry.group = int16_t( group );
        entry.glow = glow;
    }
};

// The array of tables at argument index; its message otherwise.
const gmUserArray* Entries( gmThread* thread, int index )
{
    const auto* entries = static_cast<const gmUserArray*>( thread->ParamUser( index, GM_ARRAY ) );
    if ( entries == nullptr )
        LogCallError( thread, "expecting param %d (entries) as array", index );
    return entries;
}

// The entries of the tables of the array at argument index, read in turn into entries (which
// holds what the system has for them); false after logging when a table or a key is wrong.
bool ReadEntries( gmThread* thread, int index, const gmUserArray& array, bool withGroup,
                  std::vector<AnimEntry>& entries )
{
    EntryValues values;
    for ( int i = 0; i < array.m_count; ++i )
    {
        const gmTableObject* table = array.Get( i ).GetTableObjectSafe();
        if ( table == nullptr )
        {
            LogCallError( thread, "expecting param %d (entries) as array of tables", index );
            return false;
        }
        const sa::TableArgs keys( thread, *table, index );
        if ( !values.read( keys, withGroup ) )
            return false;
        values.apply( entries[i], withGroup );
    }
    return true;
}

// Whether any entry glows.
bool Glows( const std::vector<AnimEntry>& entries )
{
    for ( const AnimEntry& entry : entries )
        if ( entry.glow > kGlowThreshold )
            return true;
    return false;
}

} // namespace

// self.AddAnimation( entries ): the index of the first new entry, or null when the entries do
// not fit the table. Each entry leads to the next; the last to "next" of the last table: -1 the
// first new entry, below -1 counted back from the last new entry (-2 itself), 0 or more that
// entry; without it, KILL.
int AddAnimation( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const gmUserArray* array = Entries( thread, 0 );
    if ( array == nullptr )
        return GM_EXCEPTION;
    Tables& tables = self->tables();
    const int first = tables.animCount;
    if ( array->m_count > Tables::ANIMS - first )
        return GM_OK;
    std::vector<AnimEntry> entries( size_t( array->m_count ) );
    if ( !ReadEntries( thread, 0, *array, true, entries ) )
        return GM_EXCEPTION;

    const int last = first + array->m_count - 1;
    int next = Particle::KILL;
    if ( !entries.empty() )
    {
        const sa::TableArgs lastKeys( thread, *array->Get( array->m_count - 1 ).GetTableObjectSafe(), 0 );
        int given = Particle::KILL;
        if ( !lastKeys.integer( "next", -( last + 2 ), Tables::ANIMS - 1, given ) )
            return GM_EXCEPTION;
        next = given == -1 ? first : given < -1 ? last + given + 2 : given;
    }
    for ( int i = 0; i < array->m_count; ++i )
    {
        entries[i].next = int16_t( i + 1 < array->m_count ? first + i + 1 : next );
        tables.anims[first + i] = entries[i];
    }
    tables.animCount = first + array->m_count;
    if ( Glows( entries ) )
        self->setHasGlow();
    thread->PushInt( first );
    return GM_OK;
}

// self.UpdateAnimation( first, entries ): rewrites entries first, first + 1, ... from the tables,
// keeping their own group and next.
int UpdateAnimation( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const gmUserArray* array = Entries( thread, 1 );
    int first = 0;
    if ( array == nullptr ||
         !sa::Ranged( thread, 0, "first", 0, Tables::ANIMS - std::max( array->m_count, 1 ), first ) )
        return GM_EXCEPTION;
    Tables& tables = self->tables();
    std::vector<AnimEntry> entries( tables.anims + first, tables.anims + first + array->m_count );
    if ( !ReadEntries( thread, 1, *array, false, entries ) )
        return GM_EXCEPTION;
    std::copy( entries.begin(), entries.end(), tables.anims + first );
    if ( Glows( entries ) )
        self->setHasGlow();
    return GM_OK;
}

int ClearAnimations( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->clearAllAnimations();
    return GM_OK;
}

int SetAnimColorAll( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v4 colour;
    if ( self == nullptr || !args.vector4( 0, "color", colour ) )
        return GM_EXCEPTION;
    self->setAnimColorAll( colour );
    return GM_OK;
}

// self.SetAnimColor( n, colour ): the n-th run of entries, each run ending at an entry that leads
// to KILL.
int SetAnimColor( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int n = 0;
    math::v4 colour;
    if ( self == nullptr || !sa::Integer( thread, 0, "n", n ) || !args.vector4( 1, "color", colour ) )
        return GM_EXCEPTION;
    self->setAnimColor( n, colour );
    return GM_OK;
}

} // namespace windmere::particles::system_script
