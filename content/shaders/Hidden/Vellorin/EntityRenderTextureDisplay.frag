#version 330 core
// Shows the pixelated characters on the output plane. The characters were drawn twice into small
// textures, once over opaque black and once over opaque white; where a sprite covered a texel with
// alpha a, black = a * c and white = a * c + (1 - a), so the difference of the two gives the
// coverage back, and black / a the straight colour. Point sampling keeps the texels hard.
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D _EntityRenderTexture;
uniform sampler2D _EntityWhiteRenderTexture;
uniform float _EntityTextureFlipY; // = 0

out vec4 fragColor;

void main() {
  vec2 uv = _EntityTextureFlipY > 0.5 ? vec2(v_uv.x, 1.0 - v_uv.y) : v_uv;
  vec3 overBlack = texture(_EntityRenderTexture, uv).rgb;
  vec3 overWhite = texture(_EntityWhiteRenderTexture, uv).rgb;
  vec3 diff = overWhite - overBlack;
  float a = clamp(1.0 - (diff.r + diff.g + diff.b) / 3.0, 0.0, 1.0);
  vec3 rgb = a > 1e-4 ? overBlack / a : vec3(0.0);
  fragColor = vec4(rgb, a) * v_color;
}
