#pragma once
// The layered walls' look: the four global layer colours, the fragment program that tints the
// rendered walls and the two stones layers with them, and a white-noise texture.

#include "core/maths/Matrix.h"
#include "render/zon/CgShaderInternal.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

namespace fluidtest
{

// Rows of red, green, blue and alpha, one per layer colour.
extern float g_LayeredWallsColor[4][4];

// width x height RGBA8 texels of random bytes, wrapping, filtered linearly.
common::StrongHandle<zon::Texture2DObject>
GenerateWhiteNoiseTexture4( int width, int height, const common::StrongHandle<zon::VramManager>& manager );

namespace stage_internal
{

ZON_CG_PARAM_NAME( Param0 )
ZON_CG_PARAM_NAME( WallTex )
ZON_CG_PARAM_NAME( LayerTex0 )
ZON_CG_PARAM_NAME( LayerTex1 )

// "LayeredWalls.fpo": Param0 holds the layer colours as columns, WallTex the rendered walls,
// LayerTex0 and LayerTex1 the stones of the two layers.
class LayeredWallsFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader4Internal<zon::CgShaderNullClass<zon::CgFragmentShader>, math::matrix,
                                    CGParamNameParam0, 0, common::StrongHandle<zon::Texture2DObject>,
                                    CGParamNameWallTex, 0, common::StrongHandle<zon::Texture2DObject>,
                                    CGParamNameLayerTex0, 0, common::StrongHandle<zon::Texture2DObject>,
                                    CGParamNameLayerTex1, 0>
{
public:
    explicit LayeredWallsFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        LayerTex1.initialise( this, "LayerTex1" );
        LayerTex0.initialise( this, "LayerTex0" );
        WallTex.initialise( this, "WallTex" );
        Param0.initialise( this, "Param0" );
    }
    void set_parameters() override
    {
        LayerTex1.begin();
        LayerTex0.begin();
        WallTex.begin();
        Param0.begin();
    }
    void unset_parameters() override
    {
        LayerTex1.end();
        LayerTex0.end();
        WallTex.end();
        Param0.end();
    }
};

} // namespace stage_internal

} // namespace fluidtest
