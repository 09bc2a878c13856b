#version 330 core
// The sprite vertex stage: positions arrive in world space (the batch applies each object's
// matrix), so one view-projection places every quad of a batch.
in vec3 vel_Position;
in vec2 vel_UV;
in vec4 vel_Color;
in vec3 vel_Origin;

uniform mat4 vel_MatrixVP;

out vec2 v_uv;
out vec4 v_color;
out vec3 v_origin;

void main() {
  v_uv = vel_UV;
  v_color = vel_Color;
  v_origin = vel_Origin;
  gl_Position = vel_MatrixVP * vec4(vel_Position, 1.0);
}
