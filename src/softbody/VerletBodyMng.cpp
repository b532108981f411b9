/*
 * Holds the list of bodies behind one global instance. Removal fills the gap with the last body,
 * so the stepping order can change after one.
 */
#include "softbody/VerletBodyMng.h"

#include "devtools/GM_Profiler.h"

#include <utility>

namespace tidewell
{

VerletBodyMng* VerletBodyMng::s_me = nullptr;

void VerletBodyMng::Init()
{
    Shutdown();
    s_me = new VerletBodyMng();
}

void VerletBodyMng::Shutdown()
{
    // s_me is already null while the bodies are released.
    delete std::exchange( s_me, nullptr );
}

void VerletBodyMng::removeBody( const common::StrongHandle<VerletBody>& body )
{
    for ( size_t i = 0; i < m_bodies.size(); ++i )
        if ( m_bodies[i] == body )
        {
            m_bodies[i] = std::move( m_bodies.back() );
            m_bodies.pop_back();
            return;
        }
}

void VerletBodyMng::update( float dt )
{
    GM_Profiler::GM_Profiler_internal::_start( "VerletBodyMng update", 0, false );
    // The count is fixed before the loop, so a body added during a step first runs in the next
    // update.
    const size_t count = m_bodies.size();
    for ( size_t i = 0; i < count; ++i )
    {
        VerletBody& body = *m_bodies[i];
        body.update( dt );
        body.updateMesh();
    }
    GM_Profiler::GM_Profiler_internal::_stop( "VerletBodyMng update", 0 );
}

} // namespace tidewell
