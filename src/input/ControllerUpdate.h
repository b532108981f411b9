#pragma once
// The script host's per-frame controller step, before the script bands.

// Applies a changed couch co-op method and updates both player controllers.
void gm_update_controller();
