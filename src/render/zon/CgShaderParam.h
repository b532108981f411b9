#pragma once
// Named parameter holders of generated shader classes, one per parameter: CgShaderParam<Stage,
// T, 0> with Stage CgVertexShader or CgFragmentShader. initialise looks the name up in the
// loaded stage; begin and end run when the stage is begun and ended. Numeric and matrix values
// are only kept here: drawing code writes constants itself (CgShader::set_parameter). Texture
// holders bind their texture to their unit. Main thread only.

#include "core/support/StrongHandle.h"
#include "core/support/WeakHandle.h"
#include "render/zon/CgShader.h"

namespace zon
{

template <class Stage, class T, int Zero> class CgShaderParam;

// int, float, math::v2, math::v3 or math::v4.
template <class Stage, CgNumericValue T> class CgShaderParam<Stage, T, 0>
{
public:
    void initialise( Stage* stage, const char* name )
    {
        index = stage->template find_parameter<T>( name );
        shader = stage;
        referenced = stage->parameter_referenced( index );
        dirty = false;
    }
    void set( const T& v )
    {
        value = v;
        dirty = true;
    }
    void begin()
    {
        if ( referenced && dirty )
            dirty = false;
    }
    void end() {}

    bool referenced = false;
    Stage* shader = nullptr;
    int index = -1;
    T value{};
    bool dirty = false;
};

// A matrix given outright, or one of the wrapper's state matrices.
template <class Stage> class CgShaderParam<Stage, math::matrix, 0>
{
public:
    // Starts as the model-view-projection state matrix, explicit until setStateMatrix.
    void initialise( Stage* stage, const char* name )
    {
        index = stage->template find_parameter<math::matrix>( name );
        shader = stage;
        valid = true;
        stateMatrix = MODELVIEW_PROJECTION_MATRIX;
        stateMatrixOp = MATRIX_PLAIN;
        explicitValue = true;
        dirty = true;
    }
    void set( const math::matrix& m )
    {
        value = m;
        explicitValue = true;
        dirty = true;
    }
    void setStateMatrix( StateMatrix which, StateMatrixOp op )
    {
        stateMatrix = which;
        stateMatrixOp = op;
        explicitValue = false;
        dirty = true;
    }
    void begin() {}
    void end() {}

    bool valid = false;
    Stage* shader = nullptr;
    int index = -1;
    math::matrix value;
    StateMatrix stateMatrix = MODELVIEW_PROJECTION_MATRIX;
    StateMatrixOp stateMatrixOp = MATRIX_PLAIN;
    bool explicitValue = false; // the stored matrix rather than the state matrix
    bool dirty = false;
};

namespace cg_param_internal
{
// What every texture holder keeps: Texture is TextureObject or Texture2DObject. The texture is
// held weakly, so a holder never keeps one alive.
template <class Stage, class Texture> class TextureParam
{
public:
    using Handle = common::StrongHandle<Texture>;

    void initialise( Stage* stage, const char* name )
    {
        index = unit = stage->template find_parameter<Handle>( name );
        shader = stage;
        valid = true;
        enabled = false;
    }
    // Binds texture (or clears the unit for null) at once while the stage is begun; the next
    // begin binds it otherwise.
    void set( const Handle& handle )
    {
        if ( valid && inUse() )
            bindUnit( handle.get() );
        texture = common::WeakHandle<Texture>( handle.get() );
    }
    // The held texture, null when it is gone.
    Handle get() const { return Handle( texture.get() ); }
    void end() {}
    // Binds the held texture unless enabled already; the holder is enabled afterwards.
    void enableTex()
    {
        if ( !enabled && inUse() && texture && valid )
            bindUnit( texture.get() );
        enabled = true;
    }

    bool valid = false;
    Stage* shader = nullptr;
    int index = -1;
    common::WeakHandle<Texture> texture;
    int unit = -1;
    bool enabled = false;

protected:
    bool inUse() const { return shader && shader->getContext(); }
    // Binds texture at the unit, or clears the unit for null; nothing without a unit.
    void bindUnit( Texture* object ) const
    {
        if ( unit < 0 )
            return;
        if ( object )
            object->bind_to_unit( unit );
        else
            TextureObject::unbind_unit( unit );
    }
};
} // namespace cg_param_internal

// Any texture: begin binds the held texture (or clears the unit) and enables the holder.
template <class Stage>
class CgShaderParam<Stage, common::StrongHandle<TextureObject>, 0>
    : public cg_param_internal::TextureParam<Stage, TextureObject>
{
public:
    void begin()
    {
        if ( !this->valid )
            return;
        this->enabled = true;
        this->bindUnit( this->texture.get() );
    }
    void disableTex()
    {
        if ( this->enabled && this->inUse() && this->valid )
            this->bindUnit( nullptr );
        this->enabled = false;
    }
};

// A 2D texture, found under "$_" + name: begin binds the held texture only after enableTex
// and clears the unit otherwise.
template <class Stage>
class CgShaderParam<Stage, common::StrongHandle<Texture2DObject>, 0>
    : public cg_param_internal::TextureParam<Stage, Texture2DObject>
{
public:
    void begin()
    {
        if ( this->valid )
            this->bindUnit( this->enabled ? this->texture.get() : nullptr );
    }
    // Clears the unit only when no texture is held.
    void disableTex()
    {
        if ( this->enabled && this->inUse() && this->valid && !this->texture )
            this->bindUnit( nullptr );
        this->enabled = false;
    }
};

} // namespace zon
