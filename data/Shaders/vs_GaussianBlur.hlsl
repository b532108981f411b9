// Gaussian blur, vertex stage: positions already in clip space; the centre texture coordinate
// and, on both sides of it along the pass, the inner and outer pair fetches.
//var float4 blurOffsets :  : blurOffsets : 1 : 1
uniform vec4 blurOffsets; // outer x, y, inner x, y
in vec4 inPosition;
in vec4 inTexCoord;
out vec2 centre;
out vec4 inner; // + offset, - offset
out vec4 outer;

void main()
{
    gl_Position = vec4( inPosition.xy, 0.0, 1.0 );
    centre = inTexCoord.xy;
    inner = vec4( centre + blurOffsets.zw, centre - blurOffsets.zw );
    outer = vec4( centre + blurOffsets.xy, centre - blurOffsets.xy );
}
