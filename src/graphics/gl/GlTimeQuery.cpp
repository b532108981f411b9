/*
 * Measures GPU time by placing a timestamp query before and after a stretch of commands: Begin and
 * End queue one each, and GetTimes is polled later until it returns 0. Since it reads the results
 * only once both are available, it does not stall the caller.
 */
#include "graphics/gl/GlTimeQuery.h"

#include <GL/glew.h>

namespace kel
{

namespace
{
constexpr u64 kNanosecondsPerSecond = 1000000000;

bool IsAvailable( GLuint query )
{
    GLuint available = 0;
    glGetQueryObjectuiv( query, GL_QUERY_RESULT_AVAILABLE, &available );
    return available != 0;
}
} // namespace

GlTimeQuery_c::GlTimeQuery_c()
{
    glGenQueries( 2, m_queries );
}

GlTimeQuery_c::~GlTimeQuery_c()
{
    glDeleteQueries( 2, m_queries );
}

void GlTimeQuery_c::Begin()
{
    glQueryCounter( m_queries[0], GL_TIMESTAMP );
}

void GlTimeQuery_c::End()
{
    glQueryCounter( m_queries[1], GL_TIMESTAMP );
}

int GlTimeQuery_c::GetTimes( u64& begin, u64& end, u64& frequency )
{
    // Written even when the result is 1, unlike the times.
    frequency = kNanosecondsPerSecond;
    if ( !IsAvailable( m_queries[1] ) || !IsAvailable( m_queries[0] ) )
        return 1;
    GLuint64 beginTime = 0;
    GLuint64 endTime = 0;
    glGetQueryObjectui64v( m_queries[0], GL_QUERY_RESULT, &beginTime );
    glGetQueryObjectui64v( m_queries[1], GL_QUERY_RESULT, &endTime );
    begin = beginTime;
    end = endTime;
    return 0;
}

} // namespace kel
