// The outline passes' colour: the fill's flat outline colour; the mask writes only
// its stencil mark (colour writes are off).
uniform vec4 uColour;
out vec4 fragColour;
void main() {
    fragColour = uColour;
}
