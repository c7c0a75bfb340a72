// Vertex stage of every 3D material. The material program's code goes in at the marker below;
// its optional `void vertex(inout Vertex v)` may move vertices in model space.
precision highp float;
precision highp int;

#include "frame.glsl"

layout(std140) uniform Pass {
  mat4 u_pass_view_proj;
  vec4 u_pass_info;  // x: 1 in the shadow pass
};

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_inst_row0;
layout(location = 6) in vec4 a_inst_row1;
layout(location = 7) in vec4 a_inst_row2;
layout(location = 8) in vec4 a_inst_color;
layout(location = 9) in vec4 a_inst_custom;
// Values that differ between the objects of one instanced draw: the albedo factor (white unless
// the renderer merged objects whose materials differ only in colour) and the program's
// `instance uniform` parameters, packed in order.
layout(location = 10) in vec4 a_inst_albedo;
layout(location = 11) in vec4 a_inst_params0;
layout(location = 12) in vec4 a_inst_params1;

uniform mat4 u_model;

out vec3 v_world_pos;
out vec3 v_world_normal;
out vec4 v_world_tangent;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_custom;
out vec3 v_model_pos;
out vec3 v_model_normal;
flat out vec4 v_inst_albedo;
flat out vec4 v_inst_params0;
flat out vec4 v_inst_params1;

// The depth pre-pass and the colour pass must put every vertex at exactly the same depth.
invariant gl_Position;

struct Vertex {
  vec3 position;   // model space
  vec3 normal;
  vec4 tangent;
  vec2 uv;
  vec4 color;      // vertex colour times instance colour
  vec4 custom;     // instance custom data
  mat4 model;      // model to world (instance transform included)
};

//@PROGRAM

void main() {
#ifdef HAS_INSTANCE_PARAMS
  load_instance_params(a_inst_params0, a_inst_params1);
#endif
  Vertex v;
  v.position = a_position;
  v.normal = a_normal;
  v.tangent = a_tangent;
  v.uv = a_uv;
  v.color = a_color * a_inst_color;
  v.custom = a_inst_custom;
  mat4 inst = transpose(mat4(a_inst_row0, a_inst_row1, a_inst_row2, vec4(0.0, 0.0, 0.0, 1.0)));
  v.model = u_model * inst;
#ifdef HAS_VERTEX
  vertex(v);
#endif
  vec4 wp = v.model * vec4(v.position, 1.0);
  mat3 m = mat3(v.model);
  // Cofactor matrix: the inverse transpose up to a scale, without a matrix inverse per vertex.
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float det_sign = dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0;
  v_world_pos = wp.xyz;
  v_world_normal = normalize(cof * v.normal * det_sign);
  v_world_tangent = vec4(normalize(m * v.tangent.xyz), v.tangent.w * det_sign);
  v_uv = v.uv;
  v_color = v.color;
  v_custom = v.custom;
  v_model_pos = v.position;
  v_model_normal = v.normal;
  v_inst_albedo = a_inst_albedo;
  v_inst_params0 = a_inst_params0;
  v_inst_params1 = a_inst_params1;
  gl_Position = u_pass_view_proj * wp;
}
