/*
 * Exposes both shader stages to scripts through one set of function templates, instantiated per
 * stage type, so the two script types offer the same methods. RegisterShaderPrograms hands the
 * method tables to the machine; after that a script constructs a stage, loads its program and
 * names its slots. Each function checks its arguments before it changes anything and answers
 * GM_EXCEPTION at the first failed check. The names set here are read later by the bindables,
 * which pair name i of a stage with their own value i.
 */
#include "display/ShaderProgramBinding.h"

#include "render/VramManagerBinding.h"
#include "script/support/ScriptArgs.h"

#include <iterator>
#include <string>
#include <vector>

using cg_internal::FragmentProgram;
using cg_internal::ShaderProgram;
using cg_internal::VertexProgram;

namespace
{

// Left undefined for other types, so instantiating a method for a stage without its own
// specialization fails to compile instead of reporting a wrong class for `this`.
template <class Program> struct ProgramNames;
template <> struct ProgramNames<VertexProgram>
{
    static constexpr const char* kClassName = "cg_internal::VertexProgram";
};
template <> struct ProgramNames<FragmentProgram>
{
    static constexpr const char* kClassName = "cg_internal::FragmentProgram";
};

// Z.New<Type>( vram, vectors, matrices, textures )
template <class Program> int gmfNewProgram( gmThread* thread )
{
    SCRIPT_ARGS;
    zon::VramManager* vram = args.object<zon::VramManager>( 0, "Pvrm", "zon::VramManager" );
    int counts[3] = {};
    static const char* const s_names[3] = { "vectors", "matrices", "textures" };
    if ( vram == nullptr )
        return GM_EXCEPTION;
    // The limit is exclusive, hence the + 1: a count of 256 passes and 257 raises. The check has
    // to come before construction, because ShaderProgram casts the counts to size_t and a negative
    // one would turn into a huge array size.
    for ( int i = 0; i < 3; ++i )
        if ( !args.index( i + 1, s_names[i], cg_internal::kMaxProgramNames + 1, counts[i] ) )
            return GM_EXCEPTION;
    const common::StrongHandle<Program> program(
        new Program( counts[0], counts[1], counts[2], common::StrongHandle<zon::VramManager>( vram ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), program ) );
    return GM_OK;
}

// program.Load( name )
template <class Program> int gmProgramLoad( gmThread* thread )
{
    SCRIPT_ARGS;
    Program* self = args.self<Program>( ProgramNames<Program>::kClassName );
    const char* name = nullptr;
    if ( self == nullptr || !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    self->load( name );
    return GM_OK;
}

// program.SetName<Kind>( index, name ): the names array is picked by Names.
template <class Program, class Names, Names ShaderProgram::*Array> int gmProgramSetName( gmThread* thread )
{
    SCRIPT_ARGS;
    Program* self = args.self<Program>( ProgramNames<Program>::kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The array length was fixed by the constructor, so it is also the index limit: a stage made
    // with 3 vector names takes 0 to 2, and one made with 0 refuses every index.
    Names& names = self->*Array;
    int index = 0;
    const char* name = nullptr;
    if ( !args.index( 0, "index", int( names.size() ), index ) || !args.string( 1, "name", name ) )
        return GM_EXCEPTION;
    // Renaming a slot after it has been drawn with works, since BindProgram compares the cached id
    // with this one and looks the name up again when they differ. The name belongs to the stage,
    // so all bindables sharing the stage see the change.
    names[size_t( index )].Set( name );
    return GM_OK;
}

} // namespace

// clang-format off
#define PROGRAM_METHODS( Program )                                                                          \
    STRONG_WRAPPER_COMMON_FUNCTIONS( Program ),                                                            \
    { "Load", gmProgramLoad<Program>, nullptr },                                                           \
    { "SetNameVector4", gmProgramSetName<Program, std::vector<ShaderProgram::VecParam>,                    \
                                         &ShaderProgram::m_vectorNames>, nullptr },                        \
    { "SetNameMatrix", gmProgramSetName<Program, std::vector<ShaderProgram::MtxParam>,                     \
                                        &ShaderProgram::m_matrixNames>, nullptr },                         \
    { "SetNameTexture", gmProgramSetName<Program, std::vector<ShaderProgram::TexParam>,                    \
                                         &ShaderProgram::m_textureNames>, nullptr }
// clang-format on

template <> const char* StrongWrapper<VertexProgram>::s_name = "VertexProgram";
template <> int StrongWrapper<VertexProgram>::gmfNew( gmThread* thread )
{
    return gmfNewProgram<VertexProgram>( thread );
}
template <>
gmFunctionEntry StrongWrapper<VertexProgram>::s_type_functions[] = { PROGRAM_METHODS( VertexProgram ) };
// Taken from the array's initializer, so a method added to PROGRAM_METHODS is counted without
// another edit.
template <> int StrongWrapper<VertexProgram>::s_num_functions = int( std::size( s_type_functions ) );

template <> const char* StrongWrapper<FragmentProgram>::s_name = "FragmentProgram";
template <> int StrongWrapper<FragmentProgram>::gmfNew( gmThread* thread )
{
    return gmfNewProgram<FragmentProgram>( thread );
}
template <>
gmFunctionEntry StrongWrapper<FragmentProgram>::s_type_functions[] = { PROGRAM_METHODS( FragmentProgram ) };
template <> int StrongWrapper<FragmentProgram>::s_num_functions = int( std::size( s_type_functions ) );

namespace cg_internal
{
// Until this has run on a machine, its scripts find neither constructor in Z.
void RegisterShaderPrograms( gmMachine& machine )
{
    StrongWrapper<VertexProgram>::Init( &machine );
    StrongWrapper<FragmentProgram>::Init( &machine );
}
} // namespace cg_internal
