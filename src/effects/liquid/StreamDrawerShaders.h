#pragma once
// The stream drawer's program stages: the ribbons ("StreamDrawerRender") and the sprites
// ("RenderStreamSprite"). MVP is written by name by the drawing code; the texture holders bind
// their textures while a stage is begun.

#include "core/maths/Matrix.h"
#include "render/zon/CgShaderInternal.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

namespace fluidtest::stream_drawer_internal
{

ZON_CG_PARAM_NAME( MVP )
ZON_CG_PARAM_NAME( ResampleTex )
ZON_CG_PARAM_NAME( StreamTex )
ZON_CG_PARAM_NAME( Tex0 )
ZON_CG_PARAM_NAME( Tex1 )

using Texture2D = common::StrongHandle<zon::Texture2DObject>;

// "StreamDrawerRender.fpo": ResampleTex the texture render is given, StreamTex the stream texture.
class StreamDrawerRenderFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader2Internal<zon::CgShaderNullClass<zon::CgFragmentShader>, Texture2D,
                                    CGParamNameResampleTex, 0, Texture2D, CGParamNameStreamTex, 0>
{
public:
    explicit StreamDrawerRenderFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        StreamTex.initialise( this, "StreamTex" );
        ResampleTex.initialise( this, "ResampleTex" );
    }
    void set_parameters() override
    {
        ResampleTex.begin();
        StreamTex.begin();
    }
    void unset_parameters() override
    {
        ResampleTex.end();
        StreamTex.end();
    }
};

// "StreamDrawerRender.vpo" and "RenderStreamSprite.vpo": MVP is projection times model-view.
class StreamMvpVertShader : public zon::CgVertexShader,
                            public zon::CgShader1Internal<zon::CgShaderNullClass<zon::CgVertexShader>,
                                                          math::matrix, CGParamNameMVP, 0>
{
public:
    explicit StreamMvpVertShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgVertexShader( manager )
    {
    }
    void initialise_parameters() override { MVP.initialise( this, "MVP" ); }
    void set_parameters() override { MVP.begin(); }
    void unset_parameters() override { MVP.end(); }
};

class StreamDrawerRenderVertShader : public StreamMvpVertShader
{
public:
    using StreamMvpVertShader::StreamMvpVertShader;
};

class StreamSpriteVert : public StreamMvpVertShader
{
public:
    using StreamMvpVertShader::StreamMvpVertShader;
};

// "RenderStreamSprite.fpo": Tex0 the texture render is given, Tex1 the stream texture.
class StreamSpriteFrag
    : public zon::CgFragmentShader,
      public zon::CgShader2Internal<zon::CgShaderNullClass<zon::CgFragmentShader>, Texture2D, CGParamNameTex0,
                                    0, Texture2D, CGParamNameTex1, 0>
{
public:
    explicit StreamSpriteFrag( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        Tex1.initialise( this, "Tex1" );
        Tex0.initialise( this, "Tex0" );
    }
    void set_parameters() override
    {
        Tex0.begin();
        Tex1.begin();
    }
    void unset_parameters() override
    {
        Tex0.end();
        Tex1.end();
    }
};

} // namespace fluidtest::stream_drawer_internal
