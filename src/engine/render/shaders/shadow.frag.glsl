// Depth only: no colour is written, so the rasteriser can skip shading.
void main() {}
