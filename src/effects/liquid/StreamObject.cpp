/*
 * Keeps a short trail of positions in a fixed ring, with the normals a ribbon needs along it. init
 * sets the budget of pushes, update spends one per call and hands the position to pushNode, and
 * popNode shortens the trail from its old end. start and count alone decide which slots are live.
 */
#include "effects/liquid/StreamObject.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace fluidtest
{

namespace
{
// Below this the normals of two segments cancel: the stream turns straight back.
constexpr float kCancelledNormal = 1e-3f;
constexpr int kExtraLife = 15;

StreamNode& NodeAt( StreamObject& stream, int i )
{
    return stream.nodes[( stream.start + i ) % StreamObject::MAX_NODES];
}
} // namespace

void StreamObject::init( float streamWidth, int pushes )
{
    count = 0;
    start = 0;
    width = streamWidth;
    // Clamped before the addition, so that pushes near INT_MAX cannot overflow.
    life = std::min( pushes, INT_MAX - kExtraLife ) + kExtraLife;
    pushesLeft = life;
}

void StreamObject::pushNode( math::v2 position )
{
    if ( !std::isfinite( position.x ) || !std::isfinite( position.y ) )
        return;
    math::v2 segment{};
    float length = 0.0f;
    if ( count > 0 )
    {
        segment = position - NodeAt( *this, count - 1 ).position;
        length = std::hypot( segment.x, segment.y );
        // The negated comparison also rejects NaN, and returning here leaves the ring untouched.
        if ( !( length > 0.0f ) || !std::isfinite( length ) )
            return;
    }
    // With start 0 in a full ring, start becomes 1 and the newest node takes slot ( 1 + 19 ) % 20
    // = 0, the one just given up.
    if ( count == MAX_NODES )
        start = ( start + 1 ) % MAX_NODES;
    else
        ++count;
    StreamNode& added = NodeAt( *this, count - 1 );
    added = StreamNode{ position, {}, {}, 0.0f };
    if ( count < 2 )
        return;
    // A quarter turn of the unit segment: (3, 4) of length 5 gives (-0.8, 0.6).
    added.segmentNormal = { -segment.y / length, segment.x / length };
    added.normal = added.segmentNormal;
    added.length = length;
    StreamNode& previous = NodeAt( *this, count - 2 );
    if ( count == 2 )
    {
        previous.normal = added.segmentNormal;
        previous.segmentNormal = added.segmentNormal;
        return;
    }
    // Scaled to unit length, the sum of two unit normals points midway between them; near zero it
    // has no usable direction.
    const math::v2 sum = added.segmentNormal + previous.segmentNormal;
    const float sumLength = std::hypot( sum.x, sum.y );
    previous.normal = sumLength > kCancelledNormal ? sum * ( 1.0f / sumLength ) : added.segmentNormal;
}

bool StreamObject::popNode()
{
    if ( count < 3 )
        return true;
    --count;
    start = ( start + 1 ) % MAX_NODES;
    StreamNode& oldest = NodeAt( *this, 0 );
    oldest.normal = oldest.segmentNormal;
    return false;
}

bool StreamObject::update( math::v2 position )
{
    if ( pushesLeft <= 0 )
        return true;
    // The push is spent even when pushNode ignores the position.
    --pushesLeft;
    pushNode( position );
    return false;
}

} // namespace fluidtest
