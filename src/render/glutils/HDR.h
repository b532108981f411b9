#pragma once
// The HDR post-process: between beginFrame and endFrame drawing goes into an offscreen frame;
// endFrame extracts the bright parts into a small glare source, blurs it at several scales,
// sums the levels and draws the frame to the bound target through a tone map with exposure,
// white level, glare, dither and gamma. Without a graphics device only the parameters, weights
// and glare sizes are kept. The targets are 8-bit. Main thread only.

#include "core/maths/Vector.h"
#include "render/glutils/HDRWeights.h"

#include <functional>
#include <memory>

namespace glutils
{

class HDR
{
public:
    // Luminance statistics handed to the exposure callback.
    struct LuminanceStats
    {
        float logAverage = 0.0f;
        float minimum = 0.0f;
        float maximum = 0.0f;
    };
    // Called each frame with auto exposure on; may change the exposure and white level.
    using ExposureCallback =
        std::function<void( const LuminanceStats& stats, float& exposure, float& whiteLevel )>;

    HDR();
    virtual ~HDR();

    // Marks the object initialised with the frame size (aspect = width / height) and, with a
    // graphics device, loads the programs and makes the targets and the noise texture.
    void init( int width, int height );
    // The new frame size; rebuilds the glare sizes and targets.
    virtual void reshape( int width, int height );

    // Redirects drawing into the frame target; nothing with HDR off or no targets.
    void beginFrame();
    // Glare and tone map from the frame target to the target bound before beginFrame.
    void endFrame();

    void setToneMap( float exposure, float whiteLevel, bool toneMap );
    // levels <= 0 counts as 1. Rebuilds the glare sizes when initialised and the exponent, the
    // levels or the aspect (by more than 0.001) changed.
    void setGlare( float level, float threshold, const math::v3& radii, float base, int sizeExponent,
                   int levels, float aspect );
    void setDither( float dither ) { m_dither = dither; }
    void setGamma( float gamma ) { m_gamma = gamma; }
    float getGamma() const { return m_gamma; }
    void setExposureCallback( ExposureCallback callback ) { m_exposureCallback = std::move( callback ); }

    void enableHDR( bool on ) { m_hdrOn = on; }
    void enableGlare( bool on ) { m_glareOn = on; }
    void enableGlareOnly( bool on ) { m_glareOnly = on; }
    void enableBlur( bool on ) { m_blur = on; }
    void enableAutoExposure( bool on ) { m_autoExposure = on; }

    float getExposure() const { return m_exposure; }
    float getWhiteLevel() const { return m_whiteLevel; }
    float getGlareThreshold() const { return m_glareThreshold; }
    float getLogAverageLuminance() const { return m_luminance.logAverage; }
    // (exposure, 1 / white level², gamma, glare threshold).
    math::v4 getShaderHDRParams() const;

    bool isInitialised() const { return m_initialised; }
    int getFrameWidth() const { return m_frameWidth; }
    int getFrameHeight() const { return m_frameHeight; }
    float getAspect() const { return m_aspect; }
    float getGlareLevel() const { return m_glareLevel; }
    int getGlareLevelCount() const { return m_glareLevelCount; }
    int getGlareWidth() const { return m_glareWidth; }
    int getGlareHeight() const { return m_glareHeight; }
    float getDither() const { return m_dither; }
    bool isToneMapFlagSet() const { return m_toneMap; }
    bool isGlareOn() const { return m_glareOn; }
    bool isGlareOnly() const { return m_glareOnly; }
    bool isBlurOn() const { return m_blur; }
    bool isHDROn() const { return m_hdrOn; }
    const GaussianWeights& getGaussianWeights( int colour ) const { return m_gaussian[colour]; }
    const float ( &getLevelWeights() const )[kMaxGlareLevels] { return m_levelWeights; }

private:
    struct Resources;

    // Level count (clamped to kMaxGlareLevels), glare size, weights and targets.
    void rebuildBuffers();
    void updateWeights();
    void makeTargets();
    void makeGlareSource();
    void makeGlare();
    void toneMap();

    bool m_initialised = false;
    int m_frameWidth = 1920;
    int m_frameHeight = 1080;
    float m_aspect = 2.0f;
    float m_exposure = 1.0f;
    float m_whiteLevel = 1.0f;
    bool m_toneMap = true;
    float m_glareLevel = 1.33f;
    float m_glareThreshold = 0.7f;
    math::v3 m_glareRadii = { 2.9f, 2.9f, 2.9f };
    float m_glareBase = 0.5f;
    int m_glareSizeExponent = 7;
    int m_glareLevelsWanted = 3;
    int m_glareLevelCount = 8;
    int m_glareWidth = 256;
    int m_glareHeight = 128;
    bool m_glareOn = true;
    bool m_glareOnly = false;
    bool m_blur = false;
    bool m_hdrOn = true;
    float m_dither = 0.0039215689f;
    float m_gamma = 1.0f;
    bool m_autoExposure = true;
    ExposureCallback m_exposureCallback;
    LuminanceStats m_luminance;
    GaussianWeights m_gaussian[3];
    float m_levelWeights[kMaxGlareLevels] = {};
    std::unique_ptr<Resources> m_gl; // null without a device
};

} // namespace glutils
