#version 330 core
// Unlit sprites and world text: the texture tinted by the renderer's colour and the material's
// _Color, drawn with straight alpha.
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D _MainTex;
uniform vec4 _Color; // = 1, 1, 1, 1

out vec4 fragColor;

void main() {
  fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
