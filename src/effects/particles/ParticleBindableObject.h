#pragma once
// Render state particle sprites are drawn with: alpha blending that leaves zero destination
// alpha, depth test Greater without depth writes. Main thread only.

#include "display/BindableObject.h"

namespace windmere::particles
{

class ParticleBindableObject : public lumo2d::BindableObject
{
public:
    ParticleBindableObject() = default;
    ~ParticleBindableObject() override = default;

    void bind( bool keepState ) override;
};

} // namespace windmere::particles
