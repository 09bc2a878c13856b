#version 330 core
// A ring that runs out from the effect's centre: its radius grows with _WaveDistanceFromCenter
// (the wave's age in seconds) and it fades with _Size (the strength, 0.03 when fresh, 0 spent).
// Drawn in steps of a sixteenth of a unit, so it stays on the game's pixel grid.
in vec2 v_uv;
in vec4 v_color;
in vec3 v_origin;
in vec3 v_world;

uniform float _WaveDistanceFromCenter; // = 0
uniform float _Size; // = 0.03
uniform float _Speed; // = 26
uniform float _Thickness; // = 0.7

out vec4 fragColor;

void main() {
  vec2 p = floor(v_world.xy * 16.0) / 16.0 - floor(v_origin.xy * 16.0) / 16.0;
  float radius = _WaveDistanceFromCenter * _Speed;
  float d = abs(length(p) - radius);
  float band = 1.0 - smoothstep(0.0, _Thickness, d);
  float strength = clamp(_Size / 0.03, 0.0, 1.0);
  float inner = step(length(p), radius) * 0.12;  // a faint fill inside the ring
  float a = (band + inner * band) * strength * v_color.a;
  if (a < 0.02) discard;
  fragColor = vec4(v_color.rgb, a);
}
