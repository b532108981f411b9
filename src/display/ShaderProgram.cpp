/*
 * Sizes the three name arrays once at construction and turns a script's parameter name into an
 * underscore-prefixed id, "tint" giving the id of "_tint".
 */
#include "display/ShaderProgram.h"

#include <string>

namespace cg_internal
{

void ShaderProgram::ParamName::Set( const char* name )
{
    id = kel::MakeStrId( ( std::string( "_" ) + name ).c_str() );
}

ShaderProgram::ShaderProgram( int vectors, int matrices, int textures )
    : m_vectorNames( size_t( vectors ) ), m_matrixNames( size_t( matrices ) ),
      m_textureNames( size_t( textures ) )
{
}

} // namespace cg_internal
