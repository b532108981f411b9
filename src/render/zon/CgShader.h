#pragma once
// Shader stages loaded from program files by name, with parameters addressed by name. A stage
// provides its device shader, the indices of its constants and the texture units of its
// samplers, and binds its texture parameters to their units while it is begun on a wrapper;
// binding the program and committing constants is up to the drawing code. Generated shader
// classes derive from a stage and a chain of named parameter holders (CgShaderInternal.h) and
// override the three parameter operations. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "graphics/Shader.h"
#include "render/zon/GlMatricies.h"
#include "render/zon/GlWrap.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace zon
{

// The index of the constant named name in the default block of shader's constants; -1 when
// there is none. A shader that keeps no layouts of its own (the OpenGL device keeps them on
// the linked program) is looked up in the program bound on the calling thread's graphics
// context, when that program was made from it.
int CgGetNamedParameter( const kel::IntrusivePtr_c<kel::Shader_c>& shader, bool unused, const char* name );

// Value types that live in a shader's constants.
template <class T>
concept CgNumericValue = std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, math::v2> ||
    std::is_same_v<T, math::v3> || std::is_same_v<T, math::v4>;
template <class T>
concept CgConstantValue = CgNumericValue<T> || std::is_same_v<T, math::matrix>;

class CgShader : public common::StrongHandledObject<CgShader, true, false>
{
public:
    ~CgShader() override = default;

    // Generated classes look their parameters up, begin them and end them.
    virtual void initialise_parameters() {}
    virtual void set_parameters() {}
    virtual void unset_parameters() {}

    // The stage of the program file name ("x.vpo", "x.fpo"), then initialise_parameters. False
    // when the file does not load, which leaves the shader null and, with a device, is reported
    // under name (LoadFailure.h); one whose includes pass the limit, by loadProgramFromFile alone.
    bool load( const char* name );
    void load( const kel::IntrusivePtr_c<kel::Shader_c>& shader );

    // Marks the stage active on wrap, which the stage holds while begun (so wrap must be owned
    // through strong handles), then set_parameters.
    void begin( GlWrap& wrap );
    // Clears the mark, lets the wrapper go, then unset_parameters; nothing when not begun.
    void end();

    // The index of the constant, or the texture unit of the sampler, that the program names
    // "_" + name ("$_" + name for 2D textures); -1 when it has none.
    template <class T> int find_parameter( const char* name ) const;
    // Writes value into constant index of the default block the calling thread's graphics
    // context holds for this stage, matrices transposed. Nothing when the index is negative or
    // past the block's layout, or the value does not fit the constant and the reserved bytes.
    template <CgConstantValue T> void set_parameter( int index, const T& value ) const;
    // The begun wrapper's state matrix, written as set_parameter writes a matrix.
    void set_state_matrix_parameter( int index, StateMatrix which, StateMatrixOp op ) const;
    bool parameter_referenced( [[maybe_unused]] int index ) const { return true; }

    const kel::IntrusivePtr_c<kel::Shader_c>& getShader() const { return m_shader; }
    bool isVertex() const { return m_vertex; }
    // The wrapper while begun, else null.
    GlWrap* getContext() const { return m_context.get(); }

protected:
    // The manager is not kept.
    CgShader( const common::StrongHandle<VramManager>& manager, bool vertex );

private:
    int findTextureUnit( const std::string& name ) const;
    // Writes bytes of data (bytes at most 64) as constant index, as set_parameter says.
    void write_constant( int index, const void* data, int bytes ) const;

    common::StrongHandle<GlWrap> m_context; // null while not begun
    kel::IntrusivePtr_c<kel::Shader_c> m_shader;
    bool m_vertex;
};

class CgVertexShader : public CgShader
{
public:
    explicit CgVertexShader( const common::StrongHandle<VramManager>& manager ) : CgShader( manager, true ) {}
};

class CgFragmentShader : public CgShader
{
public:
    explicit CgFragmentShader( const common::StrongHandle<VramManager>& manager ) : CgShader( manager, false )
    {
    }
};

template <class T> int CgShader::find_parameter( const char* name ) const
{
    if constexpr ( CgConstantValue<T> )
        return CgGetNamedParameter( m_shader, false, ( std::string( "_" ) + name ).c_str() );
    else if constexpr ( std::is_same_v<T, common::StrongHandle<Texture2DObject>> )
        return findTextureUnit( std::string( "$_" ) + name );
    else
    {
        static_assert( std::is_same_v<T, common::StrongHandle<TextureObject>>, "not a parameter type" );
        return findTextureUnit( std::string( "_" ) + name );
    }
}

template <CgConstantValue T> void CgShader::set_parameter( int index, const T& value ) const
{
    if constexpr ( std::is_same_v<T, math::matrix> )
    {
        const math::matrix transposed = value.transpose();
        write_constant( index, transposed.m, sizeof( transposed.m ) );
    }
    else if constexpr ( std::is_same_v<T, int> || std::is_same_v<T, float> )
        write_constant( index, &value, 4 );
    else
    {
        // Vectors take a whole register; the components a short vector lacks are zero.
        float words[4] = {};
        static_assert( sizeof( T ) <= sizeof( words ) );
        std::memcpy( words, &value, sizeof( T ) );
        write_constant( index, words, sizeof( words ) );
    }
}

} // namespace zon
