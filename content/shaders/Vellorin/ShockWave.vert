#version 330 core
// The shock wave's vertex stage: like the sprite stage, and it hands the fragment stage its world
// position, so the ring is measured in world units from the effect's centre.
in vec3 vel_Position;
in vec2 vel_UV;
in vec4 vel_Color;
in vec3 vel_Origin;

uniform mat4 vel_MatrixVP;

out vec2 v_uv;
out vec4 v_color;
out vec3 v_origin;
out vec3 v_world;

void main() {
  v_uv = vel_UV;
  v_color = vel_Color;
  v_origin = vel_Origin;
  v_world = vel_Position;
  gl_Position = vel_MatrixVP * vec4(vel_Position, 1.0);
}
