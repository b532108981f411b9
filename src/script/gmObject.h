// Collectable script objects: the common base with its type id, and the user object that wraps a
// host pointer for a user type. Objects live in the machine's pools and are only ever destroyed
// by their Destruct, which returns them to their pool.
#pragma once

#include "script/gmGarbageCollector.h"
#include "script/gmVariable.h"

class gmObject : public gmGCObjBase
{
public:
    explicit gmObject( gmint type ) : m_type( type ) {}

    gmint GetType() const { return m_type; }

protected:
    gmint m_type;   // type id: GM_STRING, GM_TABLE, GM_FUNCTION or a user type
};

class gmUserObject : public gmObject
{
public:
    gmUserObject( gmint type, void* user ) : gmObject( type ), m_user( user ) {}

    void Destruct( gmMachine* machine ) override;
    bool Trace( gmMachine* machine, gmGarbageCollector* collector, int workLeft, int& workDone ) override;

    void* m_user;   // owned as the type's callbacks say
};
