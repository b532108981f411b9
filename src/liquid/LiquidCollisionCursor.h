#pragma once
// A body's read position in one of its collision-record lists, as scripts walk it: first, then
// next until false. Without a current record the fields read as zero.

#include "liquid/LiquidCollisionInfo.h"

namespace fluidtest
{

class CollisionCursor
{
public:
    // Starts at list's first record; false, leaving the cursor as it was, when list is empty.
    bool first( const CollisionList& list )
    {
        CollisionInfo* record = list.front();
        if ( record == nullptr )
            return false;
        m_list = &list;
        m_record = record;
        return true;
    }
    // Moves to the next record; past the last one the cursor is cleared and the result false.
    bool next()
    {
        if ( m_record == nullptr )
            return false;
        m_record = m_list->next( *m_record );
        return m_record != nullptr;
    }
    void clear() { m_record = nullptr; }

    math::v2 impulse() const { return m_record != nullptr ? m_record->impulse : math::v2{ 0.0f, 0.0f }; }
    math::v2 pos() const { return m_record != nullptr ? m_record->pos : math::v2{ 0.0f, 0.0f }; }
    int32_t type() const { return m_record != nullptr ? m_record->type : 0; }
    int32_t userData() const { return m_record != nullptr ? m_record->userData : 0; }

private:
    const CollisionList* m_list = nullptr;
    CollisionInfo* m_record = nullptr;
};

} // namespace fluidtest
