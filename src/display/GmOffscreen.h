#pragma once
// A named render-to-texture target for scripts: an 8-bit RGBA colour texture, sampled linearly
// and clamped, with an optional depth render buffer. Drawing between begin and end goes into the
// target at its own viewport. Main thread only.

#include "core/support/StrongHandle.h"
#include "render/glutils/OffscreenBits.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

#include <cstdint>
#include <string>

namespace lumo2d
{

class GmOffscreen : public common::StrongHandledObject<GmOffscreen, true, false>
{
public:
    enum ZMode
    {
        ZMODE_NONE = 0,
        ZMODE_DEPTH = 1,
        ZMODE_DEPTH2 = 2, // the same target as ZMODE_DEPTH
    };

    // Builds the target; zmode other than ZMODE_NONE adds a depth render buffer, flag picks the
    // colour allocation bits 6 instead of 5. A side that is not positive, or a size the device
    // refuses, leaves the target without a colour texture.
    GmOffscreen( const char* name, int width, int height, ZMode zmode,
                 const common::StrongHandle<zon::VramManager>& vram, bool flag );
    // Ends drawing into the target first when a script let go of it between begin and end.
    ~GmOffscreen() override;

    void begin();
    void end();
    // Reallocates the target's buffers; nothing when the size is unchanged. False, keeping the
    // old size (and reallocating at it), when a side is not positive or the device cannot make
    // the colour texture of the new size.
    bool resize( int width, int height );
    void setZCull( int, int, int, unsigned char, unsigned char ) {}

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::string& getName() const { return m_name; }
    // Null when the device did not make it.
    const common::StrongHandle<zon::Texture2DObject>& getTexture() const { return m_bits.getColourTexture(); }
    // True when the colour texture exists at the target's size.
    bool hasColourTexture() const;
    const glutils::OffscreenBits& getBits() const { return m_bits; }

private:
    int32_t m_width;
    int32_t m_height;
    std::string m_name;
    glutils::OffscreenBits m_bits;
};

} // namespace lumo2d
