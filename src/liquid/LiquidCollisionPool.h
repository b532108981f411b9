#pragma once
// The global pool of collision records shared by every body of every liquid. Records never
// move and are never allocated one by one: bodies take them from the free list and give them
// all back at their next step.

#include "liquid/LiquidCollisionInfo.h"

namespace fluidtest
{

class Globals
{
public:
    static constexpr int RECORD_COUNT = 5120;

    // Puts every record on the free list, record 0 first, and marks the pool ready.
    void init();
    // Clears the ready flag; the records stay where they are.
    void shoudown();
    bool ready() const { return m_ready; }

    // Moves the first free record to the tail of list and returns it, zeroed; null when the pool
    // is empty (the contact then goes unrecorded).
    CollisionInfo* take( CollisionList& list );
    // Gives record back at the tail of the free list.
    void releaseInteractorCollision( CollisionInfo& record );
    // Gives back every record of list, in list order.
    void releaseAll( CollisionList& list );

private:
    CollisionInfo m_records[RECORD_COUNT];
    CollisionList m_free; // declared after the records, so it detaches them first at exit
    bool m_ready = false;
};

extern Globals s_globals;

} // namespace fluidtest
