// Gaussian blur, fragment stage: the centre and both pairs on each side, weighted.
//var sampler2D _Tex : TEXUNIT0 : _Tex 0 : 1 : 1
//var float4 blurWeights :  : blurWeights : 1 : 1
uniform sampler2D _Tex;
uniform vec4 blurWeights; // outer pair, inner pair, centre
in vec2 centre;
in vec4 inner;
in vec4 outer;

void main()
{
    gl_FragColor = texture2D( _Tex, centre ) * blurWeights.z +
                   ( texture2D( _Tex, inner.xy ) + texture2D( _Tex, inner.zw ) ) * blurWeights.y +
                   ( texture2D( _Tex, outer.xy ) + texture2D( _Tex, outer.zw ) ) * blurWeights.x;
}
