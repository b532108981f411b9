/*
 * Turns a declaration and its stream buffers into OpenGL attribute pointers. The constructor
 * records that setup once in a new vertex array object, while SetupVertexAttributes can also be
 * run against whatever vertex array is bound, with the mask sparing repeated enables.
 */
#include "graphics/gl/GlVertexArray.h"

#include "graphics/gl/GlBuffer.h"
#include "graphics/gl/GlCaps.h"

#include <GL/glew.h>

namespace kel
{

u32 SetupVertexAttributes( const VertexArrayDesc_c& desc, u32 enabledMask )
{
    const VertexDeclaration_c* declaration = desc.declaration.Get();
    if ( !declaration )
        return 0;
    const bool divisors = GetGlCaps().attribDivisor;
    u32 setUp = 0;
    GLuint boundBuffer = 0;
    for ( int i = 0; i < declaration->GetAttributeCount(); ++i )
    {
        const VertexDeclaration_c::Attribute_s& attribute = declaration->GetAttribute( i );
        const GfxBuffer_c* buffer = desc.buffers[attribute.stream].Get();
        if ( !buffer || attribute.backendComponent == 0 )
            continue;
        const GLuint object = static_cast<const GlBuffer_c*>( buffer )->GetGlObject();
        if ( object != boundBuffer )
        {
            // glVertexAttribPointer takes its buffer from this binding, so the bind must come
            // first; consecutive attributes of one buffer share a single bind.
            glBindBuffer( GL_ARRAY_BUFFER, object );
            boundBuffer = object;
        }
        const GLuint location = GLuint( attribute.location );
        glVertexAttribPointer( location, attribute.count, GLenum( attribute.backendComponent ),
                               attribute.normalised ? GL_TRUE : GL_FALSE,
                               declaration->GetStreamStride( attribute.stream ),
                               reinterpret_cast<const void*>( uintptr_t( attribute.offset ) ) );
        // Set even when 0, to clear a divisor an earlier setup left at this location.
        if ( divisors )
            glVertexAttribDivisor( location, GLuint( attribute.divisor ) );
        const u32 bit = 1u << location;
        if ( ( enabledMask & bit ) == 0 )
            glEnableVertexAttribArray( location );
        setUp |= bit;
    }
    return setUp;
}

GlVertexArray_c::GlVertexArray_c( const VertexArrayDesc_c& desc )
{
    glGenVertexArrays( 1, &m_vertexArray );
    GLint previous = 0;
    glGetIntegerv( GL_VERTEX_ARRAY_BINDING, &previous );
    glBindVertexArray( m_vertexArray );
    // A new vertex array has no location enabled, hence the mask of 0.
    SetupVertexAttributes( desc, 0 );
    glBindVertexArray( GLuint( previous ) );
    // Holding references keeps the buffers alive as long as the vertex array that points into
    // them.
    for ( const IntrusivePtr_c<GfxBuffer_c>& buffer : desc.buffers )
    {
        if ( buffer )
            m_buffers.PushBack( buffer );
    }
}

GlVertexArray_c::~GlVertexArray_c()
{
    glDeleteVertexArrays( 1, &m_vertexArray );
}

} // namespace kel
