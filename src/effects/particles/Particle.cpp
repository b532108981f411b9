/*
 * Switches a particle's animation entry and writes its record out as readable text.
 */
#include "effects/particles/Particle.h"

#include "effects/particles/ParticleTables.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace windmere::particles
{

namespace
{
void AppendLine( std::string& out, const char* format, ... )
{
    // Text beyond 1023 characters is cut off by vsnprintf, which still ends the line with a null.
    char line[1024];
    va_list args;
    va_start( args, format );
    std::vsnprintf( line, sizeof( line ), format, args );
    va_end( args );
    out += line;
}
} // namespace

void Particle::setAnimation( const Tables& tables, int entry )
{
    // The mask keeps the index inside the table even for an entry beyond its end.
    const int index = entry & ( Tables::ANIMS - 1 );
    _anim_index = int16_t( index );
    // Clamped before narrowing: a wait of 40000 becomes 32767, where a bare cast to int16_t would
    // give -25536.
    _anim_wait_count = int16_t( std::min<int>( tables.anims[index].wait, INT16_MAX ) );
}

std::string Particle::asString() const
{
    std::string out;
    AppendLine( out, "_pos         = %f %f %f %f \n", _pos.x, _pos.y, _pos.z, _pos.w );
    AppendLine( out, "_vel         = %f %f %f %f \n", _vel.x, _vel.y, _vel.z, _vel.w );
    AppendLine( out, "_scale       = %f \n", _scale );
    // The raw word is the one place the dump shows magnet, transform, CAPTURED and ANIM_COLLISION;
    // 0x87F80000, for example, holds 15 for both magnet and transform.
    AppendLine( out, "_data        = 0x%08X \n", _data );
    AppendLine( out, "getGroup()   = %d \n", getGroup() );
    AppendLine( out, "getUVindex() = %d \n", getUVindex() );
    AppendLine( out, "getId()      = %i \n", getId() );
    AppendLine( out, "age()        = %f \n", age() );
    if ( _anim_index == KILL )
        AppendLine( out, "_anim_index  = KILL \n" );
    else if ( _anim_index == NO_ANIM )
        AppendLine( out, "_anim_index  = NO_ANIM \n" );
    else
        AppendLine( out, "_anim_index  = %d \n", _anim_index );
    AppendLine( out, "_anim_wait_count  = %d \n", _anim_wait_count );
    AppendLine( out, "flagSet(FREE)     = %d \n", flagSet( FREE ) ? 1 : 0 );
    AppendLine( out, "flagSet(COLLISION = %d \n", flagSet( COLLISION ) ? 1 : 0 );
    AppendLine( out, "flagSet(UNMOVABLE = %d \n", flagSet( UNMOVABLE ) ? 1 : 0 );
    return out;
}

} // namespace windmere::particles
