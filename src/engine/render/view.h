#pragma once
// Views: where a 3D world is drawn. The window view draws the scene tree; each SubView is an
// offscreen view whose world is its own subtree (nothing of the scene around it shows in it, and
// its subtree does not show in the window). Each view has its environment, camera and settings.
//
//   auto* studio = root->make_child<SubView>(glm::ivec2(256, 256));
//   studio->settings.msaa = 4;
//   studio->settings.transparent = true;
//   ... add a camera, lights and meshes under studio ...
//   co_await eng::signal(studio->frame_drawn);   // in a Task
//   Image img = studio->image();
#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/signal.h"
#include "engine/render/image.h"
#include "engine/render/nodes.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/weak.h"

namespace eng {

class SceneTree;

// Gathers the drawables, lights, environment and camera below `root`, not entering SubViews
// (other than root itself) or hidden 3D nodes.
struct Gathered {
  Environment* environment = nullptr;
  Camera3D* camera = nullptr;
};
Gathered gather_world(Node* root, RenderList& list);

enum class UpdateMode { Always, Once, Disabled };

class SubView : public Node {
 public:
  explicit SubView(glm::ivec2 size = {256, 256}, std::string name = "");
  ~SubView() override;

  void set_size(glm::ivec2 size);
  glm::ivec2 size() const { return _size; }
  ViewSettings settings;
  UpdateMode update_mode =
      UpdateMode::Always;  // Once draws one frame and then switches to Disabled
  bool mipmaps = true;     // build the texture's mip chain after each frame
  // Overrides of what the subtree holds.
  std::shared_ptr<Environment> environment;
  Weak<Camera3D> camera;

  // Emitted after each frame this view drew (at the end of the frame, once every view is drawn).
  Signal<> frame_drawn;
  uint64_t frames_drawn() const { return _frames; }

  // The last drawn picture (top row first); empty before the first frame or without GL.
  Image image();
  // The picture as a texture (mipmapped when `mipmaps`); nullptr before the first frame.
  TexturePtr texture() const { return _target ? _target->texture() : nullptr; }

  // Draws the view now (the frame loop calls this; tests may too).
  void draw(double time);
  RenderList& last_list() { return _list; }

 private:
  glm::ivec2 _size;
  std::unique_ptr<RenderTarget> _target;
  RenderList _list;
  uint64_t _frames = 0;
};

// The window's view: draws the tree, then every SubView in it that wants a frame.
class WindowView {
 public:
  ViewSettings settings;
  std::shared_ptr<Environment> environment;  // override of the tree's WorldEnvironment
  Weak<Camera3D> camera;
  // After the 3D picture of a frame is drawn (before the 2D interface goes on top).
  Signal<> frame_drawn;
  // After the whole frame, interface included, just before it is shown: read_pixels() then gives
  // the picture as the player sees it.
  Signal<> frame_finished;

  // Draws every SubView of the tree that wants a frame, then the tree into the window of the given
  // size, then emits the frame signals.
  void draw(SceneTree& tree, int width, int height, double time);
  // Called by the frame loop once everything is drawn, before presenting; emits frame_finished.
  // Ends the frame: emits frame_finished, then keeps the driver at most two frames behind, so a
  // window without vsync (or an offscreen one) cannot queue frames without bound.
  void finish_frame();
  uint64_t frames_drawn() const { return _frames; }
  Image read_pixels();  // the window's picture after the last draw
  Camera3D* current_camera() const { return _camera.get(); }
  RenderList& last_list() { return _list; }

 private:
  std::unique_ptr<RenderTarget> _target;
  RenderList _list;
  Weak<Camera3D> _camera;
  uint64_t _frames = 0;
  void* _fences[2] = {nullptr, nullptr};  // GLsync of the last two frames
  int _fence_slot = 0;
};

WindowView& window_view();

}  // namespace eng
