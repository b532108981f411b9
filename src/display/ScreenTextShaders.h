/*
 * Ties C++ parameter members to named parameters of two fragment programs. Each class lists its
 * parameters in the template base and again, by hand, in three overrides that initialise, begin
 * and end them. The lists must agree: a parameter left out of one override would miss that step.
 */
#pragma once
// The bitmap text renderer's fragment programs as generated shader classes: "font.fpo" (the
// glyph texture times the vertex colour) and "font_blurred.fpo" (the same, softened by a
// blur of Scale texels), each linked with the default vertex stage.

#include "core/container/IntrusivePtr.h"
#include "graphics/ShaderProgram.h"
#include "render/zon/CgShaderInternal.h"

namespace zon_internal
{

// These provide the CGParamName types that the template bases below take as arguments, so they
// must come before both classes.
ZON_CG_PARAM_NAME( Tex )
ZON_CG_PARAM_NAME( TexEnabled )
ZON_CG_PARAM_NAME( Scale )

class FontFragShader : public zon::CgFragmentShader,
                       public zon::CgShader2Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                                     common::StrongHandle<zon::TextureObject>, CGParamNameTex,
                                                     0, float, CGParamNameTexEnabled, 0>
{
public:
    explicit FontFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        // The strings name the fragment program's own parameters, so a rename there has to be
        // repeated here.
        TexEnabled.initialise( this, "TexEnabled" );
        Tex.initialise( this, "Tex" );
    }
    void set_parameters() override
    {
        TexEnabled.begin();
        Tex.begin();
    }
    void unset_parameters() override
    {
        TexEnabled.end();
        Tex.end();
    }
};

// Adds Scale to the plain shader's two parameters; drawBatch sets it from the font's blur_scale
// before begin.
class BlurredFontFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader3Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameTex, 0, float,
                                    CGParamNameTexEnabled, 0, float, CGParamNameScale, 0>
{
public:
    explicit BlurredFontFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        Scale.initialise( this, "Scale" );
        TexEnabled.initialise( this, "TexEnabled" );
        Tex.initialise( this, "Tex" );
    }
    void set_parameters() override
    {
        Scale.begin();
        TexEnabled.begin();
        Tex.begin();
    }
    void unset_parameters() override
    {
        // Every parameter begun in set_parameters is ended here, in the same order.
        Scale.end();
        TexEnabled.end();
        Tex.end();
    }
};

} // namespace zon_internal
