#version 330 core
// The post-processing chain of a camera: the bloom passes build a glow from what is brighter than
// the threshold, at falling then rising resolutions; the last pass grades the image (exposure,
// contrast, colour filter, hue, saturation), adds the glow and darkens the edges (vignette).
in vec2 v_uv;

uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _BloomTex;
uniform sampler2D _BloomHighTex;
uniform float _BloomThreshold;
uniform float _BloomIntensity;
uniform float _BloomScatter;
uniform vec4 _BloomTint;
uniform float _PostExposure;
uniform float _Contrast;
uniform vec4 _ColorFilter;
uniform float _HueShift;
uniform float _Saturation;
uniform vec4 _VignetteColor;
uniform vec4 _VignetteCenter;
uniform float _VignetteIntensity;
uniform float _VignetteSmoothness;
uniform vec4 _ScreenParams;

out vec4 fragColor;

vec3 Box4(vec2 uv) {
  vec2 d = _MainTex_TexelSize.xy * 0.5;
  return 0.25 * (texture(_MainTex, uv + vec2(-d.x, -d.y)).rgb + texture(_MainTex, uv + vec2(d.x, -d.y)).rgb +
                 texture(_MainTex, uv + vec2(-d.x, d.y)).rgb + texture(_MainTex, uv + vec2(d.x, d.y)).rgb);
}

vec3 HueRotate(vec3 c, float degrees) {
  // Rotation about the grey axis keeps the brightness.
  float a = radians(degrees);
  vec3 k = vec3(0.57735);
  return c * cos(a) + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - cos(a));
}

#pass Uber
void main() {
  vec4 src = texture(_MainTex, v_uv);
  vec3 c = src.rgb * exp2(_PostExposure);
  c = (c - 0.5) * (1.0 + _Contrast / 100.0) + 0.5;
  c *= _ColorFilter.rgb;
  c = HueRotate(c, _HueShift);
  float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(grey), c, 1.0 + _Saturation / 100.0);
  c += texture(_BloomTex, v_uv).rgb * _BloomIntensity * _BloomTint.rgb;
  vec2 d = abs(v_uv - _VignetteCenter.xy) * 2.0;
  d.x *= _ScreenParams.x / max(_ScreenParams.y, 1.0);
  float edge = pow(clamp(1.0 - dot(d, d) * _VignetteIntensity, 0.0, 1.0), 1.0 / max(_VignetteSmoothness * 5.0, 0.05));
  c = mix(_VignetteColor.rgb, c, edge);
  fragColor = vec4(max(c, vec3(0.0)), src.a);
}

#pass BloomPrefilter
void main() {
  vec3 c = Box4(v_uv);
  float bright = max(c.r, max(c.g, c.b));
  float soft = max(bright - _BloomThreshold, 0.0) / max(bright, 1e-4);
  fragColor = vec4(c * soft, 1.0);
}

#pass BloomDownsample
void main() {
  fragColor = vec4(Box4(v_uv), 1.0);
}

#pass BloomUpsample
void main() {
  vec3 low = texture(_MainTex, v_uv).rgb;
  vec3 high = texture(_BloomHighTex, v_uv).rgb;
  fragColor = vec4(high + low * _BloomScatter, 1.0);
}
