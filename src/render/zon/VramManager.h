#pragma once
// A named pool of video memory. The manager is a token: it owns no memory and keeps no
// accounts, and objects made with one do not hold on to it.

#include "core/support/StrongHandle.h"

namespace zon
{

class VramManager : public common::StrongHandledObject<VramManager, true, false>
{
public:
    // A new manager; the name is not kept.
    static common::StrongHandle<VramManager> Create( const char* name );

    ~VramManager() override = default;
    virtual void freeAll() {}
    virtual void activate() {}
};

// The process-wide manager of ordinary GPU objects, made on the first call.
class DefaultVramManager
{
public:
    static common::StrongHandle<VramManager> Get();
};

// The process-wide manager of system-memory objects, distinct from the default one.
class SystemVramManager
{
public:
    static common::StrongHandle<VramManager> Get();
};

} // namespace zon
