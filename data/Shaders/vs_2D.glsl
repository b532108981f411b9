// 2D quads, vertex stage: positions arrive in clip space already; the colour and the texture
// coordinate are passed on.
in vec3 inPosition;
in vec2 inTexCoord;
in vec4 inColour;
out vec4 colour;
out vec2 texCoord;

void main()
{
    gl_Position = vec4( inPosition, 1.0 );
    colour = inColour;
    texCoord = inTexCoord;
}
