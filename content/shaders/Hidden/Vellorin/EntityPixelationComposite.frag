#version 330 core
// The entity pixelation composite: the camera's colour, with every block of _PixelBlockSize target
// pixels whose centre a character covers shown in the colour at that centre. The grid starts at
// the character's own origin (_AnchorGridToEntity = 1) or at the target's corner. With
// _PixelateOutline = 1 a block is filled whole, so the silhouette steps in blocks too (pixels just
// outside the character take the colour of a covered block they fall in); with 0 only the
// character's own pixels change and its outline stays as drawn. _Intensity mixes the blocks over
// the original (1: blocks only). Everything is read with texelFetch: no filtering blurs a block.
in vec2 v_uv;

uniform sampler2D _MainTex;
uniform sampler2D _EntityMaskTexture;
uniform float _PixelBlockSize; // = 6
uniform float _Intensity; // = 1
uniform float _PixelateOutline; // = 1
uniform float _AnchorGridToEntity; // = 1

out vec4 fragColor;

ivec2 Texel(vec2 p) { return clamp(ivec2(floor(p)), ivec2(0), textureSize(_MainTex, 0) - 1); }
vec4 Mask(vec2 p) { return texelFetch(_EntityMaskTexture, Texel(p), 0); }

// The centre of the block holding p on the grid that starts at `anchor`.
vec2 BlockCentre(vec2 p, vec2 anchor, float b) { return anchor + (floor((p - anchor) / b) + 0.5) * b; }

// Looks at the pixel at `probe` for a character whose block around p has a covered centre; true
// with that centre when there is one.
bool CoveredBlock(vec2 p, vec2 probe, float b, out vec2 centre) {
  vec4 m = Mask(probe);
  if (m.a < 0.5) return false;
  vec2 anchor = _AnchorGridToEntity > 0.5 ? m.rg : vec2(0.0);
  centre = BlockCentre(p, anchor, b);
  return Mask(centre).a > 0.5;
}

void main() {
  vec2 p = gl_FragCoord.xy;
  vec4 original = texelFetch(_MainTex, Texel(p), 0);
  float b = max(_PixelBlockSize, 1.0);
  vec2 centre;
  bool found = CoveredBlock(p, p, b, centre);
  if (!found && _PixelateOutline > 0.5 && Mask(p).a < 0.5) {
    // A pixel outside every character: a block centre is at most half a block away on each axis,
    // so a character whose block holds p covers one of these points.
    float h = 0.5 * b;
    vec2 offsets[8] = vec2[8](vec2(h, 0.0), vec2(-h, 0.0), vec2(0.0, h), vec2(0.0, -h), vec2(h, h), vec2(-h, h), vec2(h, -h), vec2(-h, -h));
    for (int i = 0; i < 8 && !found; ++i) found = CoveredBlock(p, p + offsets[i], b, centre);
  }
  if (!found) {
    fragColor = original;
    return;
  }
  vec4 block = texelFetch(_MainTex, Texel(centre), 0);
  fragColor = mix(original, block, clamp(_Intensity, 0.0, 1.0));
}
