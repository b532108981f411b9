// Script calls on the 2D display types (sprites, sheets, grouped sprites, managers, hierarchies,
// prebuilt meshes with their command lists and builders, offscreen targets, touch rectangles,
// sprite fonts and their texts) and the display functions of Z (render state, clears, viewport,
// matrix stacks, colours, debug shapes, the render window), chosen by outside bytes, on the null
// device with the shared sprite quad stream (the call encoding is in support/ScriptCallFuzz.h).
// No call may crash or touch memory it does not own; managers list only objects they hold,
// hierarchies stay trees, chains of mesh infos end and the matrix stacks stay within their
// capacity.

#include "display/BufferedVertexBinding.h"
#include "display/DisplayFunctions.h"
#include "display/ShaderProgramBinding.h"
#include "display/SpriteDrawerSetup.h"
#include "display/SpriteHierarchyBinding.h"
#include "display/SpriteMngBinding.h"
#include "render/ScriptShaderBinding.h"
#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VramManager.h"
#include "support/ScriptCallFuzz.h"
#include "terrain/PolygonBinding.h"
#include "terrain/PolygonTriangulatorBinding.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

using lumo2d::SpriteHierarchy;
using lumo2d::SpriteMng;
using script_call_fuzz::Global;

namespace
{

const char* const kFunctions[] = {
    "NewSprite2D",
    "NewSpriteInfo",
    "NewSpriteGroup",
    "NewSpriteMng",
    "NewSpriteHierarchy",
    "NewBufferedVertexInfo",
    "NewBufferedVertex",
    "NewBufferedVertexCommandList",
    "NewBufferedVertexCommandListBuilder",
    "NewOffscreen",
    "NewTouchRect",
    "NewDrawableObject",
    "NewTexture",
    "GetDefaultVramManager",
    "PreviewTexture",
    "ResetStates",
    "BlendEquation",
    "BlendFunc",
    "BlendColor",
    "FontBlendFunc",
    "AlphaFunc",
    "Enable",
    "Disable",
    "ColorMask",
    "DepthMask",
    "DepthFunc",
    "ZCullLimit",
    "ZCullControl",
    "DefaultShaderBegin",
    "DefaultShaderEnd",
    "Color",
    "ClearColor",
    "ClearDepthStencil",
    "Clear",
    "ClearNoScissor",
    "GetViewport",
    "Viewport",
    "Scissor",
    "UseModelView",
    "UseProjection",
    "PushMatrix",
    "PopMatrix",
    "Translate",
    "Rotate",
    "Scale",
    "PushScreenSpace",
    "PopScreenSpace",
    "StringToEnum",
    "RGBtoHSV",
    "HSVtoRGB",
    "DrawQuadBase",
    "DrawQuad",
    "DrawVector",
    "DrawDisk",
    "DrawCross",
    "DrawCoordsys",
    "DrawLineSegment",
    "ShowTexture",
    "SetScreenViewport",
    "BindBackBuffer",
    "BindBackBufferNoScene",
    "UnbindBackBufferNoScene",
    "NewFontInfo",
    "NewVaFont",
};

// clang-format off
const script_call_fuzz::ScriptType kTypes[] = {
    { "Sprite2D", "Z.NewSprite2D( Z.NewSpriteInfo(), Z.NewSpriteMng() )",
      { "Release", "SetColor", "SetRGB", "SetAlpha", "SetPos", "SetDepth", "SetPriority", "SetScale",
        "Flip", "SetPivot", "SetAngle", "SetFrame", "SetVisible", "SetParams", "SetManager", "Manager",
        "SpriteInfo", "Color", "RGB", "Alpha", "Pos", "Priority", "Scale", "Pivot", "Angle", "Frame",
        "Visible" } },
    { "SpriteInfo", "Z.NewSpriteInfo()",
      { "Clone", "Bind", "Unbind", "SetSrcSize", "GetSrcWidth", "GetSrcHeight", "SetTile",
        "GetTileWidth", "GetTileHeight", "GetDivisionX", "GetDivisionY", "GetFrameCount", "SetTexture",
        "GetTexture", "SetVertVec", "SetFragVec", "BlendColor", "BlendMode", "BlendEq", "PolygonOffset",
        "DepthFunc", "DepthTest", "GetDepthTest", "AlphaTest", "AlphaFunc", "SetVertBin", "GetVertBin",
        "SetFragBin", "GetFragBin", "GetBoundingBox" } },
    { "SpriteGroup", "Z.NewSpriteGroup()",
      { "Add", "Clean", "SetColor", "SetRGB", "SetAlpha", "SetAngle", "SetFrame" } },
    { "SpriteMng", "Z.NewSpriteMng()",
      { "SetManager", "SetPriority", "SetAutoZ", "SetDepthParams", "NotifyShaderChanged",
        "MergeStaticObj", "ClearMergedStaticObj", "Draw", "Empty", "Size", "SetSortDescending",
        "SetScissor", "SetDebugName", "SetCamera", "GetCamera" } },
    { "SpriteHierarchy", "Z.NewSpriteHierarchy()",
      { "SetPos", "SetAngle", "SetScale", "SetColor", "SetRGB", "SetAlpha", "SetVisible", "SetParams",
        "SetParentScale", "SetParentAngle", "Name", "Pos", "GetPosAbsoluteCurrent", "Color", "Alpha",
        "Angle", "Scale", "Visible", "Sprite", "Node", "AddNode", "Update", "Clear", "RemoveNode",
        "Print", "ReleaseSprites" } },
    { "BufferedVertex", "Z.NewBufferedVertex( Z.NewBufferedVertexInfo(), Z.NewSpriteMng() )",
      { "Release", "SetPos", "SetDepth", "SetManager", "SetPriority", "SetScale", "SetAngle", "SetVisible",
        "SetParams", "SetFrame", "SetColor", "SetRGB", "SetAlpha", "SetPivot", "SetPalette", "SetPaletteLerp",
        "SetPaletteColor", "Manager", "Pos", "Priority", "Scale", "Angle", "Visible", "SpriteInfo", "Frame",
        "Color", "RGB", "Alpha", "Pivot" } },
    { "BufferedVertexInfo", "Z.NewBufferedVertexInfo()",
      { "Clone", "SetTexture", "GetTexture", "SetVertVec", "SetFragVec", "BlendColor", "BlendMode", "BlendEq",
        "PolygonOffset", "DepthTest", "GetDepthTest", "DepthFunc", "AlphaTest", "AlphaFunc", "LineSmooth",
        "SetVertBin", "SetFragBin", "SetMergeable", "GetMergeable", "RemoveAllVertexBuffers",
        "AddVertexBuffer", "SetVertexBufferArray", "GetVertexBufferArray", "SetVertexBufferCommandList",
        "GetVertexBufferCommandList", "SetRenderMode", "GetFrameCount", "GetBoundingBox", "GetNextInfo",
        "AddInfoBottom", "AddInfoTop", "SetNextInfo" } },
    { "BufferedVertexCommandList", "Z.NewBufferedVertexCommandList()",
      { "Clear", "AddCommandDirect", "GetCommand", "Size", "Render" } },
    { "BufferedVertexCommandListBuilder", "Z.NewBufferedVertexCommandListBuilder( 1 )",
      { "Clear", "AddPolygonTriangulator", "Build", "GetVertexCount", "GetVertexArray", "GetCommandList",
        "GetEntriesMergedCount" } },
    { "Offscreen", "Z.NewOffscreen( \"Temp\", 64, 32, 0, Z.GetDefaultVramManager() )",
      { "GetWidth", "GetHeight", "GetTexture", "Begin", "End", "SetZCull", "Resize" } },
    { "TouchRect", "Z.NewTouchRect( Z.NewSpriteMng() )", {} },
    { "FontInfo", "Z.NewFontInfo( \"missing\" )",
      { "SetTexture", "GetTexture", "SetFragVec", "SetVertVec", "BlendColor", "BlendMode", "BlendEq",
        "PolygonOffset", "DepthTest", "AlphaTest", "AlphaFunc", "SetFragBin", "SetVertBin", "GetFontHeight",
        "GetStrSize", "WordWrap" } },
    { "VaFont", "Z.NewVaFont( Z.NewFontInfo( \"missing\" ), Z.NewSpriteMng() )",
      { "Release", "SetColor", "SetRGB", "SetAlpha", "SetPos", "SetPriority", "SetScale", "SetStr", "SetAlign",
        "SetLineSpace", "SetVisible", "SetParams", "SetFontInfo", "Color", "RGB", "Alpha", "Pos", "Priority",
        "Scale", "Visible", "GetSize", "GetAlign" } },
};
// clang-format on

// Render-state names, known and not, node names and texture paths that name no file.
const char* const kStrings[] = {
    "SRC_ALPHA", "ONE_MINUS_SRC_ALPHA", "ONE", "ZERO",   "DST_COLOR", "FUNC_ADD", "FUNC_SUBTRACT", "FUNC_MAX",
    "LESS",      "LEQUAL",              "ALWAYS", "NEVER", "BLEND",     "TEXTURE_2D", "DEPTH_TEST", "SCISSOR_TEST",
    "NONE",      "UNKNOWN",             "",       "root",  "a",         "b",          "missing",    "Temp",
};

// Ints past the small ones: sizes, passes and the edges of the int range.
const char* const kLargeInts[] = { "255", "256", "4096", "16385", "2147483647", "-2147483648", "-1", "65536" };

// Display objects built inline, so that a call can take one it did not make itself.
const char* const kObjects[] = {
    "Z.NewSpriteMng()",
    "Z.NewSpriteInfo()",
    "Z.NewSpriteHierarchy()",
    "Z.NewSpriteGroup()",
    "Z.GetDefaultVramManager()",
    "Z.NewTexture( Z.GetDefaultVramManager(), \"missing\" )",
    "Z.NewSprite2D( Z.NewSpriteInfo(), Z.NewSpriteMng() )",
    "Z.NewBufferedVertexInfo()",
    "Z.NewPolygonTriangulator()",
    "array( g_RED, g_BLUE, vector4( 0, 0, 0, 0 ) )",
    "g_RED",
    "Z.NewFontInfo( \"missing\" )",
};

// One argument: the byte's top three bits pick its type, the low five its value.
std::string Argument( uint8_t byte )
{
    const int value = byte & 31;
    switch ( byte >> 5 )
    {
    case 0:
        return value < 24 ? std::to_string( value - 4 ) : kLargeInts[value - 24];
    case 1:
        return std::to_string( value - 8 ) + ".5";
    case 2:
        return std::string( "\"" ) + kStrings[value % std::size( kStrings )] + "\"";
    case 3:
        return value & 1 ? "vector4( " + std::to_string( value - 16 ) + ", 0.25, 1, -2 )"
                         : "vector3( " + std::to_string( value - 16 ) + ", 1, 2 )";
    case 4:
        return kObjects[value % std::size( kObjects )];
    case 5:
    case 6:
        return Global( value );
    default:
        return value & 1 ? "null" : "{ src = \"ONE\", dst = \"ZERO\" }";
    }
}

void RegisterBindings( gmMachine& machine )
{
    gm_vram_manager_init( machine );
    lumo2d::gm_shader_init( machine );
    lumo2d::gm_texture_init( machine );
    cg_internal::RegisterShaderPrograms( machine );
    gm_polygon_init( machine );
    gm_polygon_triangulator_init( machine );
    lumo2d::RegisterDisplayFunc( machine );
    lumo2d::InitSpriteDrawer( 2000, zon::DefaultVramManager::Get() );
}

// Traps when a manager has a hole it does not know of, or lists a visible object or draw command
// it does not hold while it has no hole and nothing that makes its next draw rebuild the lists.
void CheckManager( const SpriteMng& manager )
{
    if ( ( manager.m_stateFlags & SpriteMng::STATE_HAS_HOLES ) != 0 )
        return;
    if ( std::find( manager.m_objects.begin(), manager.m_objects.end(), nullptr ) != manager.m_objects.end() )
        __builtin_trap();
    if ( ( manager.m_stateFlags & SpriteMng::STATE_DIRTY ) != 0 )
        return;
    const auto held = [&manager]( const lumo2d::DrawableObject* object )
    { return std::find( manager.m_objects.begin(), manager.m_objects.end(), object ) != manager.m_objects.end(); };
    for ( const lumo2d::DrawableObject* object : manager.m_visible )
        if ( object == nullptr || !held( object ) )
            __builtin_trap();
    for ( const std::vector<SpriteMng::DrawCmd>& pass : manager.m_commands )
        for ( const SpriteMng::DrawCmd& command : pass )
            if ( command.drawable == nullptr || !held( command.drawable ) )
                __builtin_trap();
}

// Traps when a node is reached twice on one path down from node.
void CheckTree( const SpriteHierarchy& node, std::vector<const SpriteHierarchy*>& path )
{
    if ( std::find( path.begin(), path.end(), &node ) != path.end() )
        __builtin_trap();
    path.push_back( &node );
    for ( const auto& child : node.m_children )
        if ( child )
            CheckTree( *child, path );
    path.pop_back();
}

// Traps when a matrix stack's depth has left 1 to its capacity.
void CheckMatrixStacks()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    for ( zon::MatrixMode mode : { zon::PROJECTION, zon::MODELVIEW, zon::TEXTURE } )
    {
        const zon::TransformStack& stack = wrap->getStack( mode );
        if ( stack.getDepth() < 1 || stack.getDepth() > stack.getCapacity() )
            __builtin_trap();
    }
}

// Traps when a chain of infos does not end within as many steps as there can be infos.
void CheckChain( const lumo2d::BindableObject* info )
{
    for ( int steps = 0; info != nullptr; info = info->getNextBindable() )
        if ( ++steps > 1 << 20 )
            __builtin_trap();
}

void Check( const gmVariable& value )
{
    CheckMatrixStacks();
    if ( const auto* manager =
             static_cast<const SpriteMng*>( value.GetUserSafe( StrongWrapper<SpriteMng>::s_type_id ) ) )
        CheckManager( *manager );
    if ( const auto* node = static_cast<const SpriteHierarchy*>(
             value.GetUserSafe( StrongWrapper<SpriteHierarchy>::s_type_id ) ) )
    {
        std::vector<const SpriteHierarchy*> path;
        CheckTree( *node, path );
    }
    CheckChain( static_cast<const lumo2d::BufferedVertexInfo*>(
        value.GetUserSafe( StrongWrapper<lumo2d::BufferedVertexInfo>::s_type_id ) ) );
}

const script_call_fuzz::Target kTarget = { RegisterBindings, kFunctions, kTypes, 6, Argument, Check };

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    return script_call_fuzz::TestOneInput( kTarget, data, size );
}
