/*
 * Lends collision records from one fixed array: take moves the front free record to the caller's
 * list, and the release methods move records back.
 */
#include "liquid/LiquidCollisionPool.h"

namespace fluidtest
{

Globals s_globals;

void Globals::init()
{
    for ( CollisionInfo& record : m_records )
        m_free.pushBack( record );
    m_ready = true;
}

void Globals::shoudown()
{
    m_ready = false;
}

CollisionInfo* Globals::take( CollisionList& list )
{
    CollisionInfo* record = m_free.front();
    if ( record == nullptr )
        return nullptr;
    list.pushBack( *record );
    record->impulse = { 0.0f, 0.0f };
    record->pos = { 0.0f, 0.0f };
    record->type = 0;
    record->userData = 0;
    return record;
}

void Globals::releaseInteractorCollision( CollisionInfo& record )
{
    m_free.pushBack( record );
}

void Globals::releaseAll( CollisionList& list )
{
    // Ends because giving a record back unlinks it from list, so front() yields the next one.
    while ( CollisionInfo* record = list.front() )
        releaseInteractorCollision( *record );
}

} // namespace fluidtest
