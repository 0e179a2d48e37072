// The frame picture into the window, texel for texel (the window is its size).
uniform sampler2D uSource;
out vec4 fragColour;
void main() { fragColour = texelFetch(uSource, ivec2(gl_FragCoord.xy), 0); }
