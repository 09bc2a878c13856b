#version 330 core
// The entity pixelation mask: every character's pixels, marked covered (a = 1) and carrying where
// that character's block grid starts (rg: its origin in target pixels, modulo the block size), so
// the composite can lay the blocks on the character and they travel with it instead of crawling
// over it as it moves. Transparent texels leave the mask empty; characters are drawn back to
// front, so the front one owns a pixel.
in vec2 v_uv;
in vec4 v_color;
in vec3 v_origin;

uniform sampler2D _MainTex;
uniform mat4 vel_MatrixVP;
uniform vec4 _ScreenParams;
uniform float _PixelBlockSize; // = 6

out vec4 fragColor;

void main() {
  float coverage = texture(_MainTex, v_uv).a * v_color.a;
  if (coverage < 1.0 / 255.0) discard;
  vec4 clip = vel_MatrixVP * vec4(v_origin, 1.0);
  vec2 originPx = floor((clip.xy / clip.w * 0.5 + 0.5) * _ScreenParams.xy + 0.5);
  float b = max(_PixelBlockSize, 1.0);
  fragColor = vec4(mod(originPx, b), coverage, 1.0);
}
