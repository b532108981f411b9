// The configuration file reader over outside bytes: the input is read as "Config.xml" into
// a fresh configuration system, and every variable it leaves is then formatted as text,
// which passes any display format the document gave to printf.

#include "core/config/ConfigFile.h"
#include "core/config/ConfigSystem.h"

#include <cstdint>
#include <string>

using namespace kel;

namespace
{

void FormatAll( ConfigVariableNamespace_c& space, String_c& text )
{
    ConfigVariableNamespace_c::Variables_t& variables = space.GetVariables();
    for ( ConfigVariableNamespace_c::Variables_t::Iterator_c it = variables.Begin(); it != variables.End();
          ++it )
        it->m_value->GetAsString( text );
    ConfigVariableNamespace_c::Children_t& children = space.GetChildren();
    for ( ConfigVariableNamespace_c::Children_t::Iterator_c it = children.Begin(); it != children.End();
          ++it )
        FormatAll( *it->m_value, text );
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    const std::string document( reinterpret_cast<const char*>( data ), size );
    ConfigSystem_c* config = ConfigSystem_c::Create();
    ConfigFile_c().ReadText( document.c_str(), "Config.xml" );
    String_c text;
    FormatAll( *config->GetRoot(), text );
    delete config;
    return 0;
}
