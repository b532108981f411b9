/*
 * Computes how loud a position is from the mic and a box-shaped fall-off around a separate centre.
 * The setters keep every outer extent above its inner one, which the division in SmoothStep relies
 * on.
 */
#include "audio/SoundMic.h"

#include <algorithm>
#include <cmath>

namespace Simple_Audio
{

MicManager g_mic_mng;

namespace
{

constexpr float kMinExtentGap = 0.0001f;
constexpr float kMinPanRange = 0.000001f;

// 0 at or below inner, 1 at or above outer, smooth between.
float SmoothStep( float distance, float inner, float outer )
{
    const float t = ( std::clamp( distance, inner, outer ) - inner ) / ( outer - inner );
    return t * t * ( 3.0f - 2.0f * t );
}

} // namespace

void MicManager::setFalloffParams( math::v3 inner, math::v3 outer, float radius )
{
    // Capped by the outer extents of the previous call: from the start values, inner 5 and outer
    // 10 store 1 and 10, and repeating the call stores 5 and 10.
    m_inner = { std::min( std::fabs( inner.x ), m_outer.x ), std::min( std::fabs( inner.y ), m_outer.y ),
                std::min( 0.0f, m_outer.z ) };
    m_outer = { std::max( m_inner.x + kMinExtentGap, std::fabs( outer.x ) ),
                std::max( m_inner.y + kMinExtentGap, std::fabs( outer.y ) ),
                std::max( m_inner.z + kMinExtentGap, 0.0f ) };
    m_fullVolumeRadius = radius;
}

void MicManager::setPanRange( float range )
{
    m_panRange = std::max( range, kMinPanRange );
}

float MicManager::calcVoulmeRap( math::v3 p ) const
{
    const float dx = p.x - m_micPos.x;
    const float dy = p.y - m_micPos.y;
    const float dz = p.z - m_micPos.z;
    // Strictly less, so a radius of 0 disables this shortcut.
    if ( dx * dx + dy * dy + dz * dz < m_fullVolumeRadius * m_fullVolumeRadius )
        return 1.0f;
    const float wx = SmoothStep( std::fabs( p.x - m_falloffCentre.x ), m_inner.x, m_outer.x );
    const float wy = SmoothStep( std::fabs( p.y - m_falloffCentre.y ), m_inner.y, m_outer.y );
    // The worse axis decides: weights 0.5 and 0.2 leave 0.5.
    return 1.0f - std::max( wx, wy );
}

void MicManager::reset()
{
    m_micPos = { 0.0f, 0.0f, 0.0f };
    m_inner = { 0.0f, 0.0f, 0.0f };
    m_outer = { 1.0f, 1.0f, 1.0f };
    m_falloffCentre = { 0.0f, 0.0f, 0.0f };
    m_fullVolumeRadius = 0.0f;
    m_panRange = 1.0f;
}

} // namespace Simple_Audio
