#pragma once
// An on-screen tree of the configuration variables: namespaces expand and collapse, editable
// variables change in place, and a box with a scroll bar shows one page of it. The program
// never creates it, so Get is null unless Create ran. An engine system; main thread only.

#include "core/config/ConfigVariable.h"
#include "core/config/ConfigVariableNamespace.h"
#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "core/engine/EngineSystem.h"
#include "graphics/util/Font.h"
#include "graphics/util/Material.h"
#include "graphics/util/debugrender/VirtualGamepad.h"
#include "graphics/util/debugrender/VirtualGamepadRenderable.h"

#include <memory>

namespace kel
{

// The menu's inputs of one frame, each set when it went down in that frame.
struct DebugMenuControls_s
{
    bool pageUp = false;
    bool pageDown = false;
    bool up = false;
    bool down = false;
    bool accept = false; // expands or collapses a namespace, flips a bool
    bool left = false;   // steps a variable down
    bool right = false;  // steps a variable up
    bool toggle = false; // shows or hides the menu
};

class DebugMenu_c : public TEngineSystem_c<DebugMenu_c>
{
public:
    static constexpr const char* kFontName = "Fonts/Courier New_10.fnt";
    static constexpr u32 kMinWidth = 256;
    static constexpr u32 kMinHeight = 64;
    static constexpr int kValueRightMargin = 12; // pixels from the box's right edge to the values
    static constexpr int kScrollBarWidth = 10;

    // A line of the menu: a namespace or a variable, indented by depth.
    struct MenuItem_s
    {
        ConfigVariableNamespace_c* nameSpace;
        ConfigVariable_c* variable;
        int depth;
    };

    // Makes the menu, runs Initialise and returns it.
    static DebugMenu_c* Create();

    // Creates the menu's configuration variables (keeping existing values, with the width and
    // height raised to their minimums), loads the font, makes the box material and registers
    // the system (not per frame).
    void Initialise();
    // Drops the font and the material.
    void Shutdown() override;
    // Shows the buttons of a virtual gamepad, scaled to width x height; nothing for a null or
    // real gamepad. The gamepad must outlive the menu.
    void InitVirtualGamepad( int width, int height, const VirtualGamepad_c* gamepad );

    // Lists the namespaces and variables to show: the root's children, each expanded
    // namespace followed by its variables and then its child namespaces, each group sorted by
    // name without case. Namespaces without menu variables or children, and variables not
    // marked for display, are left out unless "Config/ShowAllVars" is on.
    void BuildMenuItems();
    // Moves the selection, expands or collapses the selected namespace, or changes the
    // selected variable.
    void ControlMenu( const DebugMenuControls_s& controls );
    // Queues the free memory line, then the menu (after building the list and taking the
    // controls) when visible, or else the build revision line.
    void Render( const DebugMenuControls_s& controls );
    void CheckDisplayToggle( const DebugMenuControls_s& controls );
    void IncreaseCurrentItemIndex( int count );
    void DecreaseCurrentItemIndex( int count );
    void AddMenuItem( const MenuItem_s& item );
    void RenderVirtualGamepad() {}
    void RenderFrameTime() {}

    bool IsVisible() const { return m_visible; }
    void SetVisible( bool visible ) { m_visible = visible; }
    const Vector_c<MenuItem_s>& GetMenuItems() const { return m_menuItems; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    int GetFirstVisibleIndex() const { return m_firstVisibleIndex; }
    int GetLinesPerPage() const { return m_linesPerPage; }
    const Font_c* GetFont() const { return m_font.Get(); }
    Material_c* GetMaterial() const { return m_material.Get(); }

private:
    DebugMenu_c() = default;

    // Adds the items of a namespace at depth and, when it is expanded, of what it holds.
    void GetNameMenuItems( ConfigVariableNamespace_c& nameSpace, int depth );
    bool ShowsAllVariables() const;
    // Moves the first visible index so that the selection is on the page.
    void FollowSelection();
    void RenderMenu( const DebugMenuControls_s& controls );
    // Line height in pixels: the glyph height less one, at least one.
    int LineHeight() const;

    int m_x = 0;
    int m_y = 0;
    u32 m_width = 640;
    u32 m_height = 160;
    IntrusivePtr_c<Font_c> m_font;
    IntrusivePtr_c<Material_c> m_material; // plain white quads, alpha blended
    Vector_c<MenuItem_s> m_menuItems;
    ConfigVariableNamespace_c* m_selectedNamespace = nullptr; // the selection, at most one set
    ConfigVariable_c* m_selectedVariable = nullptr;
    int m_selectedDepth = 0;
    int m_selectedIndex = 0;
    int m_firstVisibleIndex = 0;
    ConfigVariable_c* m_initialMenuExpand = nullptr;
    ConfigVariable_c* m_showAllVars = nullptr;
    ConfigVariable_c* m_showRevisionNumber = nullptr;
    ConfigVariable_c* m_showFreeMemory = nullptr;
    int m_linesPerPage = 1;
    bool m_visible = false;
    bool m_firstBuildDone = false;
    std::unique_ptr<VirtualGamepadRendable_c> m_virtualGamepadDisplay; // or null
};

} // namespace kel
