#pragma once
// The HDR post-process's parameters: tone map, glare and switches, the Gaussian and level
// weights of the glare and the glare sizes they depend on. Main thread only.

#include "engine/lib/glutils/HDRWeights.h"
#include "engine/lib/maths/Vector.h"

#include <functional>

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
    using ExposureCallback = std::function<void( const LuminanceStats& stats, float& exposure, float& whiteLevel )>;

    HDR();
    virtual ~HDR() = default;

    // Marks the object initialised with the frame size; aspect = width / height.
    void init( int width, int height );
    // The new frame size; rebuilds the glare sizes.
    virtual void reshape( int width, int height );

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

protected:
    // Level count (clamped to kMaxGlareLevels), glare size and weights from the parameters;
    // derived renderers remake their targets after calling it.
    virtual void rebuildBuffers();
    // Runs the exposure callback when auto exposure is on.
    void updateExposure();

private:
    void updateWeights();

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
};

} // namespace glutils
