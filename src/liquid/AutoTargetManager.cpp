/*
 * Keeps a list of aim targets and answers two searches over it: the best weighted target within a
 * cone and distance band, and the first one touched by a swept circle. Both filter with Passes,
 * test the geometry, and leave the wall check until a target would otherwise be taken. The wall
 * check passes s_df_search_result, which is not part of the object.
 */
#include "liquid/AutoTargetManager.h"

#include "liquid/RaySearch.h"

#include <algorithm>
#include <cmath>

namespace tidewell
{

namespace
{

constexpr float kPi = 3.1415927f;
constexpr float kWallCheckStep = 8.0f; // world units between the samples of a wall check

// x wrapped into [-pi, pi).
float WrapAngle( float x )
{
    // Subtracts whole turns: 6.0 becomes about -0.283. Rounding can land just outside the range,
    // and NaN fails both comparisons; either way the result is -pi.
    const float wrapped = x - 6.2831855f * std::floor( ( x + kPi ) * 0.15915494f );
    return wrapped >= -kPi && wrapped < kPi ? wrapped : -kPi;
}

bool Passes( const AutoTargetManagerItem& item, int minType, const gmTableObject* exclude )
{
    return item.owner != exclude && item.type >= minType;
}

} // namespace

AutoTargetManager::~AutoTargetManager() = default;

void AutoTargetManager::add( gmTableObject* owner, gmStringObject* key, math::v2 pos, int type )
{
    // A linear scan over all entries. To move a known target, remove it first, since adding it
    // again keeps the old position.
    const bool known = std::any_of( m_targets.begin(), m_targets.end(),
                                    [&]( const AutoTargetManagerItem& item )
                                    { return item.owner == owner && item.key == key; } );
    if ( !known )
        m_targets.push_back( { owner, key, pos, type } );
}

void AutoTargetManager::removeByOwner( const gmTableObject* owner )
{
    // The remaining targets keep their order, on which the searches rely for ties.
    std::erase_if( m_targets, [&]( const AutoTargetManagerItem& item ) { return item.owner == owner; } );
}

void AutoTargetManager::clear()
{
    m_targets.clear();
}

void AutoTargetManager::setWallCheckDistanceField(
    const common::StrongHandle<fluidtest::MappedDistanceField>& field )
{
    // An empty handle switches the wall check off.
    m_wallField = field;
}

bool AutoTargetManager::wallHides( math::v2 pos, math::v2 d, float len ) const
{
    if ( !m_wallField )
        return false;
    // The search takes a unit direction and a length, hence the division by len.
    return RaySearchDistanceField( s_df_search_result, *m_wallField, pos, d * ( 1.0f / len ), kWallCheckStep,
                                   len );
}

bool AutoTargetManager::findClosestWeight( FindClosestWeightResult& result, int minType,
                                           const gmTableObject* exclude, math::v2 pos, float angle,
                                           float minDist, float maxDist, float angleRange, float distWeight,
                                           bool wallCheck ) const
{
    // An empty band or cone weighs nothing.
    if ( !( maxDist > minDist ) || !( angleRange > 0.0f ) )
        return false;
    float bestWeight = 0.0f;
    const AutoTargetManagerItem* best = nullptr;
    for ( const AutoTargetManagerItem& item : m_targets )
    {
        if ( !Passes( item, minType, exclude ) )
            continue;
        const math::v2 d = item.pos - pos;
        const float len = math::length( d );
        // Place in the band: with 100..300, a distance of 150 gives 0.25.
        const float b = ( len - minDist ) / ( maxDist - minDist );
        if ( !( len > 0.0f ) || !( b >= 0.0f && b <= 1.0f ) )
            continue;
        // acos gives 0..pi and the sign of d.y picks the side. The clamp keeps a ratio rounded
        // past 1 from giving NaN.
        const float heading =
            ( d.y > 0.0f ? 1.0f : -1.0f ) * std::acos( std::clamp( d.x / len, -1.0f, 1.0f ) );
        const float g = std::fabs( WrapAngle( heading - angle ) ) / angleRange;
        if ( !( g <= 1.0f ) )
            continue;
        // With b 0.25, g 0.5 and distWeight 0.6 this is 0.45 + 0.2 = 0.65.
        const float weight = ( 1.0f - b ) * distWeight + ( 1.0f - g ) * ( 1.0f - distWeight );
        if ( !( weight > bestWeight ) )
            continue;
        // Must come before bestWeight is raised, or a hidden target would shut out weaker visible
        // ones.
        if ( wallCheck && wallHides( pos, d, len ) )
            continue;
        best = &item;
        bestWeight = weight;
        result = { item.owner, item.key, item.pos, len, heading, d };
    }
    return best != nullptr;
}

bool AutoTargetManager::findCapsulePos( math::v2& out, int minType, const gmTableObject* exclude,
                                        math::v2 pos, math::v2 dir, float len, float radius,
                                        bool wallCheck ) const
{
    const math::v2 s = dir * len;
    const float sweep = math::length( s );
    const float r = radius;
    for ( const AutoTargetManagerItem& item : m_targets )
    {
        if ( !Passes( item, minType, exclude ) )
            continue;
        const math::v2 d = item.pos - pos;
        const float dd = math::dot( d, d );
        const float proj = sweep >= 1e-7f ? math::dot( d, s ) / sweep : 0.0f;
        float t = 0.0f;
        if ( sweep >= 1e-7f && proj >= r )
        {
            const float perp2 = dd - proj * proj;
            if ( proj > sweep + r || perp2 > r * r )
                continue;
            // Fraction of the sweep at first touch, less a small margin. A sweep of 10 along x
            // with radius 1 and a target at ( 5, 0.6 ) has perp2 0.36, so t is about ( 5 - 0.8 ) /
            // 10 = 0.42.
            t = ( proj - std::sqrt( r * r - perp2 ) - 1e-4f ) / sweep;
        }
        else if ( !( dd < r * r ) )
            continue;
        if ( !( t >= 0.0f && t <= 1.0f ) )
            continue;
        const float distance = std::sqrt( dd );
        if ( wallCheck && wallHides( pos, d, distance ) )
            continue;
        out = item.pos;
        return true;
    }
    out = { 0.0f, 0.0f };
    return false;
}

} // namespace tidewell
