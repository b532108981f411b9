#pragma once
// One stream of the stream drawer: a ring of up to MAX_NODES nodes that grows at its head while
// its owner feeds it. Each node keeps the unit normal of the segment from the node before it and
// the normal the ribbon uses there, which bends between its two segments.

#include "core/maths/Vector.h"

namespace fluidtest
{

struct StreamNode
{
    math::v2 position;
    math::v2 normal;        // where the ribbon's edges pass this node
    math::v2 segmentNormal; // of the segment from the previous node
    float length;           // of that segment
};

struct StreamObject
{
    static constexpr int MAX_NODES = 20;

    enum State
    {
        FREE = 0,
        FED = 1,   // fed in this frame, or new
        DRAWN = 2, // drawn and not fed since
    };

    // No nodes; life and pushes left are pushes + 15.
    void init( float streamWidth, int pushes );
    // Appends position as the newest node, dropping the oldest when the ring is full. A position
    // that is not finite, or that repeats the newest node, is ignored: it has no direction.
    void pushNode( math::v2 position );
    // Drops the oldest node when at least 3 remain; true when it did not.
    bool popNode();
    // Uses one push left to append position; true when none was left.
    bool update( math::v2 position );

    // Node i counted from the oldest, 0 .. count - 1.
    const StreamNode& node( int i ) const { return nodes[( start + i ) % MAX_NODES]; }

    int state = FREE;
    StreamNode nodes[MAX_NODES] = {};
    int count = 0;
    int start = 0; // ring index of the oldest node
    float width = 0.0f;
    int life = 0; // pushes given at creation + 15
    int pushesLeft = 0;
};

} // namespace fluidtest
