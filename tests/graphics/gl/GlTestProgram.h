#pragma once
// Drawing helpers for tests: a GLSL 1.20 program with attribute names bound to the locations
// the vertex declaration gives their kinds, and switching attributes off after a draw.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <utility>

// Disables the attribute locations whose bits are set in mask.
inline void DisableVertexAttributes( unsigned mask )
{
    for ( GLuint location = 0; location < 32; ++location )
    {
        if ( mask & ( 1u << location ) )
            glDisableVertexAttribArray( location );
    }
}

// Compiles and links the two stages; 0 (with a test failure) when either step fails.
inline GLuint MakeTestProgram( const char* vertexSource, const char* fragmentSource )
{
    const std::pair<GLenum, const char*> stages[] = { { GL_VERTEX_SHADER, vertexSource },
                                                      { GL_FRAGMENT_SHADER, fragmentSource } };
    const GLuint program = glCreateProgram();
    for ( const auto& [type, source] : stages )
    {
        const GLuint shader = glCreateShader( type );
        glShaderSource( shader, 1, &source, nullptr );
        glCompileShader( shader );
        GLint compiled = 0;
        glGetShaderiv( shader, GL_COMPILE_STATUS, &compiled );
        EXPECT_TRUE( compiled ) << source;
        glAttachShader( program, shader );
        glDeleteShader( shader );
    }
    glBindAttribLocation( program, 0, "inPosition" );
    glBindAttribLocation( program, 3, "inTexCoord" );
    glBindAttribLocation( program, 6, "inColour" );
    glLinkProgram( program );
    GLint linked = 0;
    glGetProgramiv( program, GL_LINK_STATUS, &linked );
    EXPECT_TRUE( linked );
    if ( linked )
        return program;
    glDeleteProgram( program );
    return 0;
}
