#version 330 core
// The hit flash: the sprite's silhouette filled with the renderer's colour (the flash colour), its
// own alpha kept, so a struck creature lights up in the element's colour for a moment.
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D _MainTex;
uniform float _FlashAmount; // = 0.85

out vec4 fragColor;

void main() {
  vec4 texel = texture(_MainTex, v_uv);
  fragColor = vec4(mix(texel.rgb, v_color.rgb, _FlashAmount), texel.a * v_color.a);
}
