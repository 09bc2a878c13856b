#version 330 core
// The full-screen pixelate: the first pass keeps one row of the virtual resolution per block (the
// row's centre), the second one column, so the image ends in blocks of
// (width / _HorizontalBlur) x (height / _VerticalBlur) target pixels. Point sampling keeps the
// block edges hard.
in vec2 v_uv;

uniform sampler2D _MainTex;
uniform float _HorizontalBlur; // = 320
uniform float _VerticalBlur; // = 180

out vec4 fragColor;

float Snap(float t, float blocks) {
  float n = max(blocks, 1.0);
  return (floor(t * n) + 0.5) / n;
}

#pass Pixelate_Vertical
void main() {
  fragColor = texture(_MainTex, vec2(v_uv.x, Snap(v_uv.y, _VerticalBlur)));
}

#pass Pixelate_Horizontal
void main() {
  fragColor = texture(_MainTex, vec2(Snap(v_uv.x, _HorizontalBlur), v_uv.y));
}
