#pragma once
// The application's list of named video-memory managers. Managers keep no accounts, so the
// list stays empty and every operation does nothing; the application still calls
// flushUnreferenced each frame and clear at shutdown. Main thread only.

#include "core/support/StrongHandle.h"
#include "render/zon/VramManager.h"

#include <string>
#include <vector>

namespace nimbus_display
{

class VramManagerList
{
public:
    struct VramInfo
    {
        std::string name;
        common::StrongHandle<zon::VramManager> manager;
    };

    void add( const std::string& name, const common::StrongHandle<zon::VramManager>& manager );
    void printDebug() const;
    void flushUnreferenced();
    void clear();

    const std::vector<VramInfo>& getList() const { return m_list; }

private:
    std::vector<VramInfo> m_list;
};

extern VramManagerList g_vram_manager_list;

} // namespace nimbus_display
