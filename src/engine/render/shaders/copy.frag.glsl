// Copies the source picture.
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColour;
void main() { fragColour = texture(uSource, vUv); }
