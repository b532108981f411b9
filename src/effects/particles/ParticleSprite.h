#pragma once
// A particle system placed in a sprite manager: the manager draws it in priority order with
// the shared particle bindable's state, at the drawable's depth. The sprite keeps its system
// alive until it is released or dies. Main thread only.

#include "core/support/StrongHandle.h"
#include "display/DrawableObject.h"
#include "display/SpriteMng.h"
#include "effects/particles/ParticleBindableObject.h"
#include "effects/particles/ParticleSystem.h"

namespace windmere::particles
{

class ParticleSprite : public lumo2d::DrawableObject
{
public:
    static ParticleBindableObject s_bindable_obj;

    ParticleSprite( common::StrongHandle<ParticleSystem> system,
                    common::StrongHandle<lumo2d::SpriteMng> manager );
    // Lets the system go as release does.
    ~ParticleSprite() override;

    int getStrongWrapperType() const override;
    // Draws the system under the model-view translated by (0, 0, m_depth).
    void draw( lumo2d::BindableObject* bound ) override;
    lumo2d::BindableObject* getInfo() const override;
    // Empties texture slots 1 to 3 of the system, drops it, then leaves the manager.
    void release() override;

    void setParticleSystem( common::StrongHandle<ParticleSystem> system );
    const common::StrongHandle<ParticleSystem>& getParticleSystem() const { return m_system; }

private:
    void dropSystem();

    common::StrongHandle<ParticleSystem> m_system;
};

} // namespace windmere::particles
