#pragma once
// The textures or render buffers a pass renders into, per attachment point, and the device
// frame buffer built from them on the first request after a change. Attachments are held
// weakly: one destroyed after attaching drops out at the next build. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/support/StrongHandle.h"
#include "core/support/WeakHandle.h"
#include "graphics/FrameBuffer.h"
#include "render/zon/RenderBufferObject.h"
#include "render/zon/TextureObject.h"

#include <memory>
#include <string>

namespace zon
{

class FrameBufferAttachmentDefs
{
public:
    // 0 to 3 the colour attachments, 4 the depth-stencil attachment.
    enum Attachment
    {
        COLOR_ATTACHMENT0 = 0,
        COLOR_ATTACHMENT1 = 1,
        COLOR_ATTACHMENT2 = 2,
        COLOR_ATTACHMENT3 = 3,
        DEPTH_STENCIL_ATTACHMENT = 4,
    };
    static constexpr int kAttachmentCount = 5;
};

class FrameBufferObject : public FrameBufferAttachmentDefs,
                          public common::StrongHandledObject<FrameBufferObject, true, false>
{
public:
    struct FrameDetails
    {
        common::WeakHandle<SurfaceDesc> surfaces[kAttachmentCount];
        common::WeakHandle<Texture2DObject> textures[kAttachmentCount];
        common::WeakHandle<RenderBufferObject> renderBuffers[kAttachmentCount];
        std::string name;
        bool hasColour = false; // some colour attachment was present at the last build
        bool dirty = true;      // attached since the last build

        // The device frame buffer of the live attachments; dirty is cleared.
        kel::IntrusivePtr_c<kel::FrameBuffer_c> setupRenderTarget();
    };

    FrameBufferObject();
    ~FrameBufferObject() override = default;

    // An attachment outside 0 to 4 is ignored.
    void attachTexture( int attachment, const common::WeakHandle<Texture2DObject>& texture );
    void attachRenderBuffer( int attachment, const common::WeakHandle<RenderBufferObject>& renderBuffer );
    void attach_surface( int attachment, SurfaceDesc* surface );

    // Rebuilds the device frame buffer when an attachment changed since the last build.
    void checkStatus();
    // checkStatus, then the device frame buffer (null when the device could not make it).
    kel::IntrusivePtr_c<kel::FrameBuffer_c> GetKELFrameBuffer();

    const FrameDetails& getDetails() const { return *m_details; }

private:
    static bool isAttachment( int attachment ) { return attachment >= 0 && attachment < kAttachmentCount; }

    std::unique_ptr<FrameDetails> m_details;
    kel::IntrusivePtr_c<kel::FrameBuffer_c> m_frameBuffer; // null until built
};

} // namespace zon
