#pragma once
// A texture held in an OpenGL texture object. It records the id of the last sampler state whose
// parameters were applied to it, so a sampler without sampler objects sets them only on change.

#include "Core/Common/Types.h"
#include "GraphicsDevice/Texture.h"

namespace kel
{

class GlTexture_c : public Texture_c
{
public:
    u32 GetGlObject() const { return m_glObject; }
    u32 GetLastSamplerId() const { return m_lastSamplerId; }
    void SetLastSamplerId( u32 samplerId ) { m_lastSamplerId = samplerId; }

protected:
    u32 m_glObject = 0;      // the texture object, 0 before Create
    u32 m_lastSamplerId = 0; // 0 when no sampler was applied
};

} // namespace kel
