#version 330 core
// The shielded caster's bubble: its art keeps the rim's weight in red and its brightness in green,
// so that the bubble takes the renderer's colour (the caster's element) and its rim the material's
// _Color (the element again, or orange for a caster without one).
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D _MainTex;
uniform vec4 _Color; // = 1, 0.63529414, 0, 1

out vec4 fragColor;

void main() {
  vec4 texel = texture(_MainTex, v_uv);
  vec3 body = v_color.rgb * texel.g;
  vec3 rim = mix(_Color.rgb, vec3(1.0), 0.25 * texel.g);
  fragColor = vec4(mix(body, rim, texel.r), texel.a * v_color.a);
}
