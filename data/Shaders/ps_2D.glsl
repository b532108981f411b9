// 2D quads, fragment stage: the texture on unit 0 times the vertex colour.
//var sampler2D _Tex : TEXUNIT0 : _Tex 0 : 1 : 1
uniform sampler2D _Tex;
in vec4 colour;
in vec2 texCoord;

void main()
{
    gl_FragColor = texture2D( _Tex, texCoord ) * colour;
}
