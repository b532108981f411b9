#pragma once
// The inspector windows opened by scripts and by stepping into members, and the script function
// that opens one. Every window stays until its close box is clicked. Main thread only.

#include "core/support/StrongHandle.h"
#include "devtools/GmObjectBrowser.h"

#include <vector>

class gmThread;

namespace gm_debug
{

extern std::vector<common::StrongHandle<GmInspectorObject>> s_windows;

void PushGmInspector( const common::StrongHandle<GmInspectorObject>& window );

// Z.NewInspectorWindow( value, name ): a list-view inspector on value titled name (a string).
// No result.
int gmfNewInspectorWindow( gmThread* thread );

} // namespace gm_debug
