/*
 * Keeps singly linked lists inside one word array, appending at the tail without a walk. A head
 * word holds its list's first entry in the low half and last in the high; an entry word holds the
 * next entry low and its particle high.
 */
#include "effects/particles/MagnetCollisionList.h"

namespace windmere::particles
{

namespace
{
int HalfOrEnd( uint32_t half )
{
    return half == MagnetCollisionList::NONE ? -1 : int( half );
}
} // namespace

void MagnetCollisionList::reset()
{
    for ( uint32_t& word : m_words )
        word = 0xffffffffu;
    m_used = 0;
}

void MagnetCollisionList::addParticle( int magnet, int particle )
{
    if ( magnet < 0 || magnet >= HEADS || m_used >= ENTRIES )
        return;
    const uint32_t entry = uint32_t( m_used );
    uint32_t& head = m_words[magnet];
    if ( ( head >> 16 ) == NONE )
        head = ( head & 0xffff0000u ) | entry;
    else
    {
        uint32_t& last = m_words[HEADS + ( head >> 16 )];
        // The old tail is linked before the head's high half moves on: entry 1 after entry 0 goes
        // into word 15's low half.
        last = ( last & 0xffff0000u ) | entry;
    }
    m_words[HEADS + entry] = ( uint32_t( particle ) << 16 ) | NONE;
    head = ( head & 0xffffu ) | ( entry << 16 );
    ++m_used;
}

int MagnetCollisionList::first( int magnet ) const
{
    if ( magnet < 0 || magnet >= HEADS )
        return -1;
    return HalfOrEnd( m_words[magnet] & 0xffffu );
}

int MagnetCollisionList::next( int entry ) const
{
    return HalfOrEnd( m_words[HEADS + entry] & 0xffffu );
}

} // namespace windmere::particles
