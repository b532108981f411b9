#pragma once
// The owner of every soft body: holds each from its construction until it is removed, and steps
// them all once per frame. One instance, made at application start and destroyed at shutdown.
// Main thread only.

#include "softbody/VerletBody.h"

#include <vector>

namespace tidewell
{

class VerletBodyMng
{
public:
    // Makes the instance with no bodies; an earlier instance is destroyed first.
    static void Init();
    // Destroys the instance, releasing every body; s_me is null afterwards.
    static void Shutdown();

    void addBody( const common::StrongHandle<VerletBody>& body ) { m_bodies.push_back( body ); }
    // Removes the first entry holding body; the last entry takes its place. Nothing when absent.
    void removeBody( const common::StrongHandle<VerletBody>& body );
    void clear() { m_bodies.clear(); }
    // In the profiler scope "VerletBodyMng update": every body's update with dt, then its
    // updateMesh, in list order.
    void update( float dt );

    const std::vector<common::StrongHandle<VerletBody>>& bodies() const { return m_bodies; }

    static VerletBodyMng* s_me; // null before Init and after Shutdown

private:
    std::vector<common::StrongHandle<VerletBody>> m_bodies;
};

} // namespace tidewell
