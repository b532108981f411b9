/*
 * Holds the tone-map and glare settings and derives the glare buffer size, level count and blur
 * weights from them. A new frame size always rebuilds the buffers, while setGlare does so only for
 * a changed size, level count or aspect.
 */
#include "render/glutils/HDR.h"

#include <algorithm>
#include <cmath>

namespace glutils
{

namespace
{
// Glare sources stay between 1 and 2^11 pixels high whatever exponent a script asks for.
constexpr int kMaxGlareSizeExponent = 12;
} // namespace

void HDR::reshape( int width, int height )
{
    m_frameWidth = width;
    m_frameHeight = height;
    rebuildBuffers();
}

void HDR::setToneMap( float exposure, float whiteLevel, bool toneMap )
{
    m_exposure = exposure;
    m_whiteLevel = whiteLevel;
    m_toneMap = toneMap;
}

void HDR::setGlare( float level, float threshold, const math::v3& radii, float base, int sizeExponent,
                    int levels, float aspect )
{
    m_glareLevel = level;
    m_glareThreshold = threshold;
    m_glareRadii = radii;
    m_glareBase = base;
    levels = std::max( levels, 1 );
    bool changed = sizeExponent != m_glareSizeExponent || levels != m_glareLevelsWanted;
    m_glareSizeExponent = sizeExponent;
    m_glareLevelsWanted = levels;
    // Smaller differences leave the stored aspect alone, so slow drift adds up against it until it
    // passes 0.001 and counts as a change.
    if ( std::fabs( aspect - m_aspect ) > 0.001f )
    {
        m_aspect = aspect;
        changed = true;
    }
    // Before initialisation the new sizes are only stored, and a later reshape applies them.
    if ( changed && m_initialised )
        rebuildBuffers();
    else
        updateWeights();
}

math::v4 HDR::getShaderHDRParams() const
{
    return { m_exposure, 1.0f / ( m_whiteLevel * m_whiteLevel ), m_gamma, m_glareThreshold };
}

void HDR::rebuildBuffers()
{
    const int exponent = std::clamp( m_glareSizeExponent, 1, kMaxGlareSizeExponent );
    // Exponent 3 gives height 4 and at most 3 levels, since 4 halves only twice before reaching 1.
    // The width is then 8 for an aspect above 1.5, otherwise 4.
    m_glareLevelCount = std::clamp( std::min( m_glareLevelsWanted, exponent ), 1, kMaxGlareLevels );
    m_glareHeight = 1 << ( exponent - 1 );
    m_glareWidth = m_aspect > 1.5f ? 2 * m_glareHeight : m_glareHeight;
    // Must follow the level count set above, which the level weights are generated for.
    updateWeights();
    makeTargets();
}

void HDR::updateWeights()
{
    m_gaussian[0] = generateGaussianWeights( m_glareRadii.x );
    m_gaussian[1] = generateGaussianWeights( m_glareRadii.y );
    m_gaussian[2] = generateGaussianWeights( m_glareRadii.z );
    generateLevelWeights( m_glareLevelCount, m_glareBase, m_glareLevel, m_levelWeights );
}

} // namespace glutils
