/*
 * Lets a sprite manager draw a particle system as one of its drawables. The sprite shares
 * ownership of the system through a strong handle. Its draw shifts the model-view by the sprite's
 * depth around the system's own drawing, and both release and the destructor let the system go
 * through dropSystem.
 */
#include "effects/particles/ParticleSprite.h"

#include "core/maths/Matrix.h"
#include "render/zon/GlWrap.h"
#include "script/support/StrongWrapper.h"

#include <utility>

namespace windmere::particles
{

ParticleBindableObject ParticleSprite::s_bindable_obj;

namespace
{
// Draw commands hold their bindable by strong handle; one count that is never let go keeps the
// last handle from deleting the static.
[[maybe_unused]] lumo2d::BindableObject* const g_heldParticleBindable =
    common::StrongHandle<lumo2d::BindableObject>( &ParticleSprite::s_bindable_obj ).detach();
} // namespace

ParticleSprite::ParticleSprite( common::StrongHandle<ParticleSystem> system,
                                common::StrongHandle<lumo2d::SpriteMng> manager )
    : DrawableObject( std::move( manager ) ), m_system( std::move( system ) )
{
}

ParticleSprite::~ParticleSprite()
{
    dropSystem();
}

int ParticleSprite::getStrongWrapperType() const
{
    return StrongWrapper<ParticleSprite>::s_type_id;
}

void ParticleSprite::draw( lumo2d::BindableObject* )
{
    // Leaving before the push keeps the matrix stack balanced when there is no system.
    if ( !m_system )
        return;
    zon::TransformStack& modelView = zon::GlWrap::_context->getStack( zon::MODELVIEW );
    modelView.push();
    math::matrix depth = math::matrix::IDENTITY;
    depth.m[14] = m_depth;
    modelView.multiply( depth, true );
    m_system->draw();
    m_system->drawNotifyDone();
    modelView.pop();
}

lumo2d::BindableObject* ParticleSprite::getInfo() const
{
    return &s_bindable_obj;
}

void ParticleSprite::release()
{
    dropSystem();
    DrawableObject::release();
}

void ParticleSprite::setParticleSystem( common::StrongHandle<ParticleSystem> system )
{
    m_system = std::move( system );
}

void ParticleSprite::dropSystem()
{
    // After release the destructor comes here again and finds no system, unless a new one was set
    // in between.
    if ( !m_system )
        return;
    // The slots are emptied while the handle still holds the system, because other handles may
    // keep it alive afterwards.
    m_system->setTexturesFromSpriteInfo( 1, 3, nullptr );
    m_system = nullptr;
}

} // namespace windmere::particles
