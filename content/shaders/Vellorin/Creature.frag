#version 330 core
// Fighting creatures: the sprite as the default sprite shader draws it, plus the creature's
// states. _Froze (0.4 while a reaction holds the creature frozen, 0 otherwise) turns it to ice: a
// blue-white ramp over its own shading and a frost rim along its upper edges. _Fade (1 alive, run
// down to 0 over its death) dissolves it texel by texel, each texel glowing for a moment before it
// goes.
//
// Texels are counted from the sprite's pivot: _Unit holds the sheet's size in texels and _Pivot
// the pivot in the uvs the sprite is drawn with, so a texel of the creature keeps its place (and
// its turn to dissolve) from one animation frame to the next, wherever the frames sit in the
// sheet. _Angle (the creature's rotation, signed by its mirroring) tells which way is up, so the
// frost settles on the edges that face the sky.
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Color; // = 1, 1, 1, 1
uniform float _Froze; // = 0
uniform float _Fade; // = 1
uniform vec4 _Unit; // = 0, 0, 0, 0
uniform float _Angle; // = 0
uniform vec4 _Pivot; // = 0, 0, 0, 0

out vec4 fragColor;

const vec3 kIceDeep = vec3(0.33, 0.60, 0.88);
const vec3 kIceLight = vec3(0.86, 0.97, 1.00);
const vec3 kFrostRim = vec3(0.94, 1.00, 1.00);
const vec3 kEmber = vec3(1.00, 0.86, 0.55);
const float kFullFrost = 0.4;      // the _Froze a frozen creature gets
const float kGlow = 0.08;          // how much of the fade a texel glows before it goes

// A value in [0, 1) per texel, the same on every machine for the same texel.
float TexelNoise(vec2 texel) {
  uvec2 q = uvec2(ivec2(texel) + 4096);
  uint h = (q.x * 0x8da6b343u) ^ (q.y * 0xd8163841u);
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return float(h >> 8) / 16777216.0;
}

void main() {
  vec2 unit = _Unit.x > 0.0 ? _Unit.xy : _MainTex_TexelSize.zw;
  vec2 texel = floor(v_uv * unit);  // the sheet's texel this fragment shows
  // That texel counted from the pivot's, in whole texels. A pivot on a texel's edge or centre
  // (the usual ones) rounds the same way however the float falls.
  vec2 fromPivot = texel - floor(_Pivot.xy * unit + 0.25);
  float a = radians(_Angle);
  vec2 up = vec2(-sin(a), cos(a));                  // world up, in the sprite's texels

  vec4 c = texture(_MainTex, v_uv) * v_color * _Color;

  float frost = clamp(_Froze / kFullFrost, 0.0, 1.0);
  if (frost > 0.0 && c.a > 0.0) {
    float shade = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(c.rgb, mix(kIceDeep, kIceLight, shade), 0.8 * frost);
    vec2 above = (texel + 0.5 + floor(up + 0.5)) / unit;
    if (texture(_MainTex, above).a < 0.5) c.rgb = mix(c.rgb, kFrostRim, frost);
  }

  if (_Fade < 1.0) {
    float turn = TexelNoise(fromPivot);  // the texel goes once the fade falls to it
    if (turn >= _Fade) discard;
    if (_Fade - turn < kGlow) c.rgb = mix(c.rgb, kEmber, 0.75);
  }

  fragColor = c;
}
