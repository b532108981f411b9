/*
 * Gives each HDR program file a class whose typed holders stand for the program's parameters. A
 * class joins a zon stage base with a CgShaderNInternal base that supplies N holders, and its
 * three overrides register, begin and end them. HDRFrame.cpp loads the classes by file name; its
 * Pass sets the texture holders but writes the other values by name into constant blocks, with an
 * underscore in front. A parameter that is renamed or changes type therefore has to be changed in
 * both places.
 */
#pragma once
// The HDR post-process's programs as generated shader classes, one per program file.

#include "core/maths/Matrix.h"
#include "render/zon/CgShaderInternal.h"

namespace glutils::hdr_internal
{

// Each line provides the CGParamName type that the classes below pass as a template argument, and
// so the holder's name. A name is declared once and shared by several classes, which may give it
// different types: Dither is a texture in ApplyDisplayFragShader and a float in
// ToneApplyDisplayFragShader. Add a new name here before using it in a class.
ZON_CG_PARAM_NAME( CopyTex )
ZON_CG_PARAM_NAME( TexSamp )
ZON_CG_PARAM_NAME( Threshold )
ZON_CG_PARAM_NAME( Offset1 )
ZON_CG_PARAM_NAME( Offset2 )
ZON_CG_PARAM_NAME( Offset3 )
ZON_CG_PARAM_NAME( Offset4 )
ZON_CG_PARAM_NAME( Exposure )
ZON_CG_PARAM_NAME( WhiteSqrRcp )
ZON_CG_PARAM_NAME( Weights0 )
ZON_CG_PARAM_NAME( Weights1 )
ZON_CG_PARAM_NAME( Weights2 )
ZON_CG_PARAM_NAME( Weights3 )
ZON_CG_PARAM_NAME( Weights4 )
ZON_CG_PARAM_NAME( Weights5 )
ZON_CG_PARAM_NAME( Weights6 )
ZON_CG_PARAM_NAME( Weights7 )
ZON_CG_PARAM_NAME( FilterSize0 )
ZON_CG_PARAM_NAME( FilterSize )
ZON_CG_PARAM_NAME( Offset )
ZON_CG_PARAM_NAME( ModelviewProjection )
ZON_CG_PARAM_NAME( Glare )
ZON_CG_PARAM_NAME( Glare1 )
ZON_CG_PARAM_NAME( Glare2 )
ZON_CG_PARAM_NAME( Glare3 )
ZON_CG_PARAM_NAME( Glare4 )
ZON_CG_PARAM_NAME( Dither )
ZON_CG_PARAM_NAME( GlareWeight )
ZON_CG_PARAM_NAME( GlareWeight2 )
ZON_CG_PARAM_NAME( Screen )
ZON_CG_PARAM_NAME( Blur )
ZON_CG_PARAM_NAME( Noise )
ZON_CG_PARAM_NAME( NoiseJitter )
ZON_CG_PARAM_NAME( BlurRangeRcp )
ZON_CG_PARAM_NAME( Gamma )
ZON_CG_PARAM_NAME( Weight )
ZON_CG_PARAM_NAME( TexSamp0 )
ZON_CG_PARAM_NAME( TexSamp1 )
ZON_CG_PARAM_NAME( Weights )
ZON_CG_PARAM_NAME( Tex )
ZON_CG_PARAM_NAME( Mask )
ZON_CG_PARAM_NAME( BlendOffset )
ZON_CG_PARAM_NAME( BlendRangeRcp )
ZON_CG_PARAM_NAME( Step )

class CopyFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader1Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameCopyTex, 0>
{
public:
    // The constructor only passes the manager on; the program itself arrives with a later load(),
    // which reports failure through its return value. The other classes here work the same way.
    explicit CopyFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    // The string has to be the parameter's name in the program file, while the member's name comes
    // from the CGParamName type. The two are kept equal throughout.
    void initialise_parameters() override { CopyTex.initialise( this, "CopyTex" ); }
    void set_parameters() override { CopyTex.begin(); }
    void unset_parameters() override { CopyTex.end(); }
};

// Second glare source step, which reads the half target and writes the small glare source. Its
// four offsets are the diagonal sample positions that makeGlareSource() works out from the frame
// size.
class GlareSourceFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader8Internal<
          zon::CgShaderNullClass<zon::CgFragmentShader>, common::StrongHandle<zon::TextureObject>,
          CGParamNameTexSamp, 0, float, CGParamNameThreshold, 0, math::v3, CGParamNameOffset1, 0, math::v3,
          CGParamNameOffset2, 0, math::v3, CGParamNameOffset3, 0, math::v3, CGParamNameOffset4, 0, float,
          CGParamNameExposure, 0, float, CGParamNameWhiteSqrRcp, 0>
{
public:
    explicit GlareSourceFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    // Registers the holders from last to first in the template list, whereas set_parameters() and
    // unset_parameters() go from first to last. The classes below keep this pattern, so a new
    // parameter needs a line in all three methods.
    void initialise_parameters() override
    {
        WhiteSqrRcp.initialise( this, "WhiteSqrRcp" );
        Exposure.initialise( this, "Exposure" );
        Offset4.initialise( this, "Offset4" );
        Offset3.initialise( this, "Offset3" );
        Offset2.initialise( this, "Offset2" );
        Offset1.initialise( this, "Offset1" );
        Threshold.initialise( this, "Threshold" );
        TexSamp.initialise( this, "TexSamp" );
    }
    // Begins every holder in the list; unset_parameters() must end the same set, so that none
    // stays active after the draw.
    void set_parameters() override
    {
        TexSamp.begin();
        Threshold.begin();
        Offset1.begin();
        Offset2.begin();
        Offset3.begin();
        Offset4.begin();
        Exposure.begin();
        WhiteSqrRcp.begin();
    }
    void unset_parameters() override
    {
        TexSamp.end();
        Threshold.end();
        Offset1.end();
        Offset2.end();
        Offset3.end();
        Offset4.end();
        Exposure.end();
        WhiteSqrRcp.end();
    }
};

// First glare source step, from the full frame into the half target. It shares TexSamp, Threshold,
// Exposure and WhiteSqrRcp with GlareSourceFragShader, which lets one lambda in makeGlareSource()
// set up both passes, but it takes no sample offsets.
class GlareSourcePreFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader4Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameTexSamp, 0, float,
                                    CGParamNameThreshold, 0, float, CGParamNameExposure, 0, float,
                                    CGParamNameWhiteSqrRcp, 0>
{
public:
    explicit GlareSourcePreFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    // The names must stay the same as in GlareSourceFragShader, since the shared lambda writes one
    // set of constants for both programs.
    void initialise_parameters() override
    {
        WhiteSqrRcp.initialise( this, "WhiteSqrRcp" );
        Exposure.initialise( this, "Exposure" );
        Threshold.initialise( this, "Threshold" );
        TexSamp.initialise( this, "TexSamp" );
    }
    void set_parameters() override
    {
        TexSamp.begin();
        Threshold.begin();
        Exposure.begin();
        WhiteSqrRcp.begin();
    }
    void unset_parameters() override
    {
        TexSamp.end();
        Threshold.end();
        Exposure.end();
        WhiteSqrRcp.end();
    }
};

// Takes a threshold but no exposure or white level, so unlike the other two glare source programs
// it has no tone values to work with.
class GlareSourceNoToneFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader2Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameTexSamp, 0, float,
                                    CGParamNameThreshold, 0>
{
public:
    explicit GlareSourceNoToneFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        Threshold.initialise( this, "Threshold" );
        TexSamp.initialise( this, "TexSamp" );
    }
    // Only the texture and the threshold are begun, matching the two entries of CgShader2Internal.
    void set_parameters() override
    {
        TexSamp.begin();
        Threshold.begin();
    }
    void unset_parameters() override
    {
        TexSamp.end();
        Threshold.end();
    }
};

// One direction of the separable blur; makeGlare() runs it twice per level, with a horizontal and
// then a vertical Offset. Each Weights vector holds the red, green and blue weights for one
// distance from the centre, with the fourth component left at zero. That allows a different radius
// per colour in a single pass.
class GaussianFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader12Internal<
          zon::CgShaderNullClass<zon::CgFragmentShader>, common::StrongHandle<zon::TextureObject>,
          CGParamNameTexSamp, 0, math::v4, CGParamNameWeights0, 0, math::v4, CGParamNameWeights1, 0, math::v4,
          CGParamNameWeights2, 0, math::v4, CGParamNameWeights3, 0, math::v4, CGParamNameWeights4, 0,
          math::v4, CGParamNameWeights5, 0, math::v4, CGParamNameWeights6, 0, math::v4, CGParamNameWeights7,
          0, int, CGParamNameFilterSize0, 0, int, CGParamNameFilterSize, 0, math::v2, CGParamNameOffset, 0>
{
public:
    explicit GaussianFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    // The eight Weights holders match the eight names in makeGlare(), which writes all of them on
    // each draw; distances beyond a colour's kernel get zero.
    void initialise_parameters() override
    {
        Offset.initialise( this, "Offset" );
        FilterSize.initialise( this, "FilterSize" );
        FilterSize0.initialise( this, "FilterSize0" );
        Weights7.initialise( this, "Weights7" );
        Weights6.initialise( this, "Weights6" );
        Weights5.initialise( this, "Weights5" );
        Weights4.initialise( this, "Weights4" );
        Weights3.initialise( this, "Weights3" );
        Weights2.initialise( this, "Weights2" );
        Weights1.initialise( this, "Weights1" );
        Weights0.initialise( this, "Weights0" );
        TexSamp.initialise( this, "TexSamp" );
    }
    void set_parameters() override
    {
        TexSamp.begin();
        Weights0.begin();
        Weights1.begin();
        Weights2.begin();
        Weights3.begin();
        Weights4.begin();
        Weights5.begin();
        Weights6.begin();
        Weights7.begin();
        // Both sizes are ints, and makeGlare() writes the same value to each: the largest half
        // kernel of the three colours, centre included. Writing a float instead would put the
        // wrong bits in the constant.
        FilterSize0.begin();
        FilterSize.begin();
        Offset.begin();
    }
    void unset_parameters() override
    {
        TexSamp.end();
        Weights0.end();
        Weights1.end();
        Weights2.end();
        Weights3.end();
        Weights4.end();
        Weights5.end();
        Weights6.end();
        Weights7.end();
        FilterSize0.end();
        FilterSize.end();
        Offset.end();
    }
};

// The one vertex stage declared here; the other passes use the plain zon vertex shader. It needs
// its own class for Offset, which makeGlare() writes to both stages with the same value.
class GaussianVertShader
    : public zon::CgVertexShader,
      public zon::CgShader2Internal<zon::CgShaderNullClass<zon::CgVertexShader>, math::matrix,
                                    CGParamNameModelviewProjection, 0, math::v2, CGParamNameOffset, 0>
{
public:
    explicit GaussianVertShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgVertexShader( manager )
    {
    }
    // Pass::begin() writes the identity matrix as ModelviewProjection for every program, so a
    // vertex program used with Pass is expected to have that parameter.
    void initialise_parameters() override
    {
        Offset.initialise( this, "Offset" );
        ModelviewProjection.initialise( this, "ModelviewProjection" );
    }
    // Pass::draw() begins only the fragment stage, so in the HDR passes the matrix and offset come
    // from the vertex constant block and not from these holders.
    void set_parameters() override
    {
        ModelviewProjection.begin();
        Offset.begin();
    }
    void unset_parameters() override
    {
        ModelviewProjection.end();
        Offset.end();
    }
};

// Combines up to five glare textures without any tone parameters. Dither is a texture here, not
// the float strength of the same name in ToneApplyDisplayFragShader. GlareWeight is a single
// float, while GlareWeight2 is a vector of four.
class ApplyDisplayFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader8Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameGlare, 0,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameGlare1, 0,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameGlare2, 0,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameGlare3, 0,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameGlare4, 0,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameDither, 0, float,
                                    CGParamNameGlareWeight, 0, math::v4, CGParamNameGlareWeight2, 0>
{
public:
    explicit ApplyDisplayFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        GlareWeight2.initialise( this, "GlareWeight2" );
        GlareWeight.initialise( this, "GlareWeight" );
        Dither.initialise( this, "Dither" );
        Glare4.initialise( this, "Glare4" );
        Glare3.initialise( this, "Glare3" );
        Glare2.initialise( this, "Glare2" );
        Glare1.initialise( this, "Glare1" );
        Glare.initialise( this, "Glare" );
    }
    // The six textures come before the two weights, in template order.
    void set_parameters() override
    {
        Glare.begin();
        Glare1.begin();
        Glare2.begin();
        Glare3.begin();
        Glare4.begin();
        Dither.begin();
        GlareWeight.begin();
        GlareWeight2.begin();
    }
    void unset_parameters() override
    {
        Glare.end();
        Glare1.end();
        Glare2.end();
        Glare3.end();
        Glare4.end();
        Dither.end();
        GlareWeight.end();
        GlareWeight2.end();
    }
};

// The final pass: it takes the frame, the summed glare and the noise, and writes the displayed
// picture. Four of its twelve parameters are textures, one is the noise shift and the other seven
// are floats that toneMap() writes by name on every draw.
class ToneApplyDisplayFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader12Internal<
          zon::CgShaderNullClass<zon::CgFragmentShader>, common::StrongHandle<zon::TextureObject>,
          CGParamNameScreen, 0, common::StrongHandle<zon::TextureObject>, CGParamNameGlare, 0,
          common::StrongHandle<zon::TextureObject>, CGParamNameBlur, 0,
          common::StrongHandle<zon::TextureObject>, CGParamNameNoise, 0, math::v2, CGParamNameNoiseJitter, 0,
          float, CGParamNameGlareWeight, 0, float, CGParamNameExposure, 0, float, CGParamNameWhiteSqrRcp, 0,
          float, CGParamNameThreshold, 0, float, CGParamNameBlurRangeRcp, 0, float, CGParamNameDither, 0,
          float, CGParamNameGamma, 0>
{
public:
    explicit ToneApplyDisplayFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    // Threshold is shared by name with the glare source programs but has its own value: toneMap()
    // writes 0 here, while those passes get the glare threshold.
    void initialise_parameters() override
    {
        Gamma.initialise( this, "Gamma" );
        Dither.initialise( this, "Dither" );
        BlurRangeRcp.initialise( this, "BlurRangeRcp" );
        Threshold.initialise( this, "Threshold" );
        WhiteSqrRcp.initialise( this, "WhiteSqrRcp" );
        Exposure.initialise( this, "Exposure" );
        GlareWeight.initialise( this, "GlareWeight" );
        NoiseJitter.initialise( this, "NoiseJitter" );
        Noise.initialise( this, "Noise" );
        Blur.initialise( this, "Blur" );
        Glare.initialise( this, "Glare" );
        Screen.initialise( this, "Screen" );
    }
    // Glare may hold a null handle at this point, because toneMap() sets one when glare is off.
    void set_parameters() override
    {
        Screen.begin();
        Glare.begin();
        Blur.begin();
        Noise.begin();
        NoiseJitter.begin();
        GlareWeight.begin();
        Exposure.begin();
        WhiteSqrRcp.begin();
        Threshold.begin();
        BlurRangeRcp.begin();
        Dither.begin();
        Gamma.begin();
    }
    void unset_parameters() override
    {
        Screen.end();
        Glare.end();
        Blur.end();
        Noise.end();
        NoiseJitter.end();
        GlareWeight.end();
        Exposure.end();
        WhiteSqrRcp.end();
        Threshold.end();
        BlurRangeRcp.end();
        Dither.end();
        Gamma.end();
    }
};

// Draws one blurred level scaled by Weight. The summing isn't done in the program's parameters but
// by additive blending in makeGlare(), which is why a single texture is enough for any number of
// levels.
class AccGlareFragShader : public zon::CgFragmentShader,
                           public zon::CgShader2Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                                         common::StrongHandle<zon::TextureObject>,
                                                         CGParamNameTexSamp, 0, float, CGParamNameWeight, 0>
{
public:
    explicit AccGlareFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        Weight.initialise( this, "Weight" );
        TexSamp.initialise( this, "TexSamp" );
    }
    // Runs anew for each level, since makeGlare() changes both the texture and the weight between
    // draws.
    void set_parameters() override
    {
        TexSamp.begin();
        Weight.begin();
    }
    void unset_parameters() override
    {
        TexSamp.end();
        Weight.end();
    }
};

// Blur parameters for two source textures. Unlike GaussianFragShader it has just two weight
// vectors, Weights and Weights2, next to the same pair of sizes and the same offset.
class DoubleGaussianFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader7Internal<
          zon::CgShaderNullClass<zon::CgFragmentShader>, common::StrongHandle<zon::TextureObject>,
          CGParamNameTexSamp0, 0, common::StrongHandle<zon::TextureObject>, CGParamNameTexSamp1, 0, math::v4,
          CGParamNameWeights, 0, math::v4, CGParamNameWeights2, 0, int, CGParamNameFilterSize0, 0, int,
          CGParamNameFilterSize, 0, math::v2, CGParamNameOffset, 0>
{
public:
    explicit DoubleGaussianFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    // Weights2 uses the same name type as the third weight vector of GaussianFragShader, so
    // renaming that declaration affects both classes.
    void initialise_parameters() override
    {
        Offset.initialise( this, "Offset" );
        FilterSize.initialise( this, "FilterSize" );
        FilterSize0.initialise( this, "FilterSize0" );
        Weights2.initialise( this, "Weights2" );
        Weights.initialise( this, "Weights" );
        TexSamp1.initialise( this, "TexSamp1" );
        TexSamp0.initialise( this, "TexSamp0" );
    }
    void set_parameters() override
    {
        TexSamp0.begin();
        TexSamp1.begin();
        Weights.begin();
        Weights2.begin();
        FilterSize0.begin();
        FilterSize.begin();
        Offset.begin();
    }
    void unset_parameters() override
    {
        TexSamp0.end();
        TexSamp1.end();
        Weights.end();
        Weights2.end();
        FilterSize0.end();
        FilterSize.end();
        Offset.end();
    }
};

// Puts blur weights, a glare weight and a threshold in one program with a single source texture,
// where the drawn passes split extraction, blur and weighting over several programs.
class GaussBloomAndBlurFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader8Internal<
          zon::CgShaderNullClass<zon::CgFragmentShader>, common::StrongHandle<zon::TextureObject>,
          CGParamNameTexSamp, 0, math::v4, CGParamNameWeights, 0, math::v4, CGParamNameWeights2, 0, float,
          CGParamNameGlareWeight, 0, int, CGParamNameFilterSize0, 0, int, CGParamNameFilterSize, 0, math::v2,
          CGParamNameOffset, 0, float, CGParamNameThreshold, 0>
{
public:
    explicit GaussBloomAndBlurFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        Threshold.initialise( this, "Threshold" );
        Offset.initialise( this, "Offset" );
        FilterSize.initialise( this, "FilterSize" );
        FilterSize0.initialise( this, "FilterSize0" );
        GlareWeight.initialise( this, "GlareWeight" );
        Weights2.initialise( this, "Weights2" );
        Weights.initialise( this, "Weights" );
        TexSamp.initialise( this, "TexSamp" );
    }
    // The order follows the template list, with Threshold last, although the glare source classes
    // have it directly after the texture.
    void set_parameters() override
    {
        TexSamp.begin();
        Weights.begin();
        Weights2.begin();
        GlareWeight.begin();
        FilterSize0.begin();
        FilterSize.begin();
        Offset.begin();
        Threshold.begin();
    }
    void unset_parameters() override
    {
        TexSamp.end();
        Weights.end();
        Weights2.end();
        GlareWeight.end();
        FilterSize0.end();
        FilterSize.end();
        Offset.end();
        Threshold.end();
    }
};

// Takes a picture and a mask texture, with an offset and a reciprocal range for the blend. A
// reciprocal is passed so that a range of 4, for example, is given as 0.25.
class BlurAccFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader4Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameTex, 0,
                                    common::StrongHandle<zon::TextureObject>, CGParamNameMask, 0, float,
                                    CGParamNameBlendOffset, 0, float, CGParamNameBlendRangeRcp, 0>
{
public:
    explicit BlurAccFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override
    {
        BlendRangeRcp.initialise( this, "BlendRangeRcp" );
        BlendOffset.initialise( this, "BlendOffset" );
        Mask.initialise( this, "Mask" );
        Tex.initialise( this, "Tex" );
    }
    // Both textures are begun before the blend values, and unset_parameters() ends the four in the
    // same order.
    void set_parameters() override
    {
        Tex.begin();
        Mask.begin();
        BlendOffset.begin();
        BlendRangeRcp.begin();
    }
    void unset_parameters() override
    {
        Tex.end();
        Mask.end();
        BlendOffset.end();
        BlendRangeRcp.end();
    }
};

// The smallest of the stages with a numeric parameter besides AccGlareFragShader and
// GlareSourceNoToneFragShader: one texture and a two-component Step, so a single step vector
// covers both axes.
class BloomConeFragShader : public zon::CgFragmentShader,
                            public zon::CgShader2Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                                          common::StrongHandle<zon::TextureObject>,
                                                          CGParamNameTex, 0, math::v2, CGParamNameStep, 0>
{
public:
    explicit BloomConeFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    // Tex is also the name used by BlurAccFragShader, while most classes here call their source
    // TexSamp; code that is generic over passes must take this into account.
    void initialise_parameters() override
    {
        Step.initialise( this, "Step" );
        Tex.initialise( this, "Tex" );
    }
    void set_parameters() override
    {
        Tex.begin();
        Step.begin();
    }
    void unset_parameters() override
    {
        Tex.end();
        Step.end();
    }
};

} // namespace glutils::hdr_internal
