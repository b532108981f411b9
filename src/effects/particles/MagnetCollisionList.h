#pragma once
// Per magnet, the particles its last update captured, in pool order: 15 list heads (magnets
// 0 to 14) and 300 entries, each a 32-bit word of two 16-bit halves. Rebuilt at every update.

#include <cstdint>

namespace windmere::particles
{

class MagnetCollisionList
{
public:
    static constexpr int HEADS = 15;
    static constexpr int ENTRIES = 300;
    static constexpr int WORDS = HEADS + ENTRIES;
    static constexpr uint32_t NONE = 0xffff;

    MagnetCollisionList() { reset(); }

    // Every list empty.
    void reset();
    // Appends particle to magnet's list; nothing for a magnet outside 0 to 14 or once 300
    // entries are in use.
    void addParticle( int magnet, int particle );

    // Walking a list: first entry of magnet, then next of each entry; -1 ends it.
    int first( int magnet ) const;
    int next( int entry ) const;
    int particle( int entry ) const { return int( m_words[HEADS + entry] >> 16 ); }
    int used() const { return m_used; }

private:
    uint32_t m_words[WORDS];
    int m_used = 0;
};

} // namespace windmere::particles
