#pragma once
// The 3D renderer: draws a RenderList (camera, environment, lights and drawables of one world)
// into a view's target. Opaque surfaces go front to back, then the sky, then alpha-blended
// surfaces back to front. The first directional light may cast shadows from a shadow atlas.
// Opaque and shadow draws of one mesh surface that differ only in per-object values are merged
// into instanced draws; many-instance see-through meshes get a depth pre-pass.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/multimesh.h"
#include "engine/render/render_stats.h"
#include "engine/render/render_target.h"

namespace eng {

struct DrawItem {
  Mesh* mesh = nullptr;                   // a plain mesh, or
  MultiMesh* multimesh = nullptr;         // many instances of its mesh in one call
  Material* material_override = nullptr;  // replaces every surface's material
  glm::mat4 world{1.0f};
  bool cast_shadow = true;
  bool shadow_only = false;  // drawn into the shadow map only, never seen
  // Per-object values of the program's `instance uniform` parameters.
  const std::map<std::string, ShaderValue>* instance_params = nullptr;
  // Draw distance: hidden beyond visibility_end (0: no limit), with a hysteresis margin; the
  // renderer keeps the hidden/shown state in *visibility_state so the object does not flicker.
  float visibility_end = 0.0f;
  float visibility_margin = 0.0f;
  bool* visibility_state = nullptr;
  Aabb world_aabb;  // filled in by the renderer when left invalid
};

struct RenderList {
  Camera camera;
  const Environment* environment = nullptr;  // nullptr: a plain grey background, no ambient
  std::vector<DirectionalLight> directional_lights;
  std::vector<LocalLight> local_lights;
  std::vector<DrawItem> items;
  // Run once the camera is known, before drawing (camera-facing particles).
  std::vector<std::function<void(const Camera&)>> before_draw;
  double time = 0.0;
  void clear() {
    directional_lights.clear();
    local_lights.clear();
    items.clear();
    before_draw.clear();
  }
};

struct ViewSettings {
  int msaa = 0;              // 0, 2 or 4 samples
  float scale = 1.0f;        // 3D render scale (below 1 renders fewer pixels and scales up)
  bool transparent = false;  // clear to transparent; the sky is not drawn
  bool shadows = true;
  int shadow_atlas_size = 2048;  // 1024, 2048 or 4096 (a light may ask for its own)
  // Sun shadow filter: 1 (one bilinear hardware comparison), 4 or 8 taps, by quality tier.
  int shadow_taps = 8;
  // Draws of one mesh whose materials differ only in per-object values (colour, instance
  // parameters) go out as one instanced draw; off only to compare.
  bool auto_instancing = true;
  // Many-instance meshes that may discard (grass) lay down their depth first so their hidden
  // fragments skip lighting; off only to compare.
  bool depth_prepass = true;
  // A software rasteriser starts rasterising only when the commands are flushed: flushing after
  // about this many triangles (big instanced draws go out in parts) lets it rasterise while the
  // rest of the frame is still sent. -1: 32,768 on a software rasteriser, none on a GPU, where
  // a flush in the middle of a pass only costs; 0: never.
  int flush_triangles = -1;
  // Waits for the GPU after each part of the frame and adds its time to the frame's statistics
  // (`FrameStats::gpu_ms`): for profiling only, since the waits stall the pipeline.
  bool time_passes = false;
};

class Renderer {
 public:
  // The renderer of the current GL context; made on first use. Needs a current context.
  static Renderer& get();
  // Drops GPU objects of the renderer (before the GL context goes away).
  static void shutdown();

  // Draws the list into `target` (an offscreen target or the window). Safe to call every frame.
  void render(RenderList& list, RenderTarget& target, const ViewSettings& settings);

  // Compiles the programs every scene needs, so the first frames do not stall.
  void warm_up();
  // Compiles what drawing this material needs (its colour pass and, when it can cast shadows,
  // its shadow pass). False when its program does not compile.
  [[nodiscard]] bool warm_up(const Material& m);

  // A plain white standard material, used where a surface has none.
  const std::shared_ptr<StandardMaterial>& default_material() const { return _default_material; }

  struct Impl;

 private:
  Renderer();
  ~Renderer();
  std::unique_ptr<Impl> _impl;
  std::shared_ptr<StandardMaterial> _default_material;
};

}  // namespace eng
