/*
 * Passes the host's draw and post_draw to the shared LayoutManager.
 */
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"

namespace SIMGUI
{

void draw()
{
    LayoutManager::s_me.draw();
}

void post_draw()
{
    LayoutManager::s_me.post_draw();
}

} // namespace SIMGUI
