/*
 * Owns the one static drawer and lends its address to SpriteMng::_drawer between start-up and
 * shutdown.
 */
#include "display/SpriteDrawerSetup.h"

#include "display/BindableObject.h"
#include "display/Sprite2DDrawer.h"
#include "display/SpriteMng.h"

#include <utility>

namespace lumo2d
{

namespace
{
Sprite2DDrawer s_drawer;
} // namespace

void InitSpriteDrawer( unsigned long quads, common::StrongHandle<zon::VramManager> vram )
{
    s_drawer.init( quads, std::move( vram ) );
    SpriteMng::_drawer = &s_drawer;
    SpriteMng::s_bindable_obj.m_depthMode = BindableObject::DEPTH_TEST_WRITE;
    SpriteMng::s_bindable_obj.setNextBindable( new BindableObject );
}

void ShutdownSpriteDrawer()
{
    // Resets the static in place, so a later InitSpriteDrawer can fill it again.
    s_drawer.release();
    SpriteMng::_drawer = nullptr;
}

} // namespace lumo2d
