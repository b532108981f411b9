/*
 * Logs shader calls and stores the source text; no compiler runs.
 */
#include "graphics/null/NullShader.h"

#include "graphics/null/NullDevice.h"

namespace kel
{

bool NullShader_c::Load( const char* name )
{
    NullDevice_c::Record( "Shader Load %s", name );
    return Shader_c::Load( name );
}

bool NullShader_c::Compile( const char* source, int length )
{
    NullDevice_c::Record( "Shader Compile %d", length );
    m_source.assign( source, length );
    return true;
}

const Vector_c<ConstantLayout_c>* NullShader_c::GetConstants() const
{
    NullDevice_c::Record( "Shader GetConstants" );
    // Not null even without layouts. It is the vector GetLayouts hands out, so later edits show
    // through it.
    return &m_layouts;
}

} // namespace kel
