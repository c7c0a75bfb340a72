/*
 * Turns node subtrees into pictures, one for the window and one for each offscreen SubView. Both
 * draw() methods take the same path: fill_list() walks a subtree through gather_world(), settles
 * environment and camera, and hands the finished list to the Renderer with the view's own target
 * and settings. WindowView::draw() runs the subviews before its own tree, and finish_frame() then
 * closes the frame with a GPU fence.
 */
#include "engine/render/view.h"

#include <vector>

#include "engine/render/gl.h"
#include "engine/scene/scene_tree.h"

namespace eng {

Gathered gather_world(Node* root, RenderList& list) {
  Gathered g;
  Camera3D* first_camera = nullptr;
  std::vector<Node*> stack;
  if (!root) return g;
  stack.push_back(root);
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    // The root may itself be a SubView drawing its own world; one met further down is skipped with
    // its whole subtree.
    if (n != root && dynamic_cast<SubView*>(n)) continue;
    if (n->has_kind(Node3D::KIND_3D)) {
      auto* n3 = static_cast<Node3D*>(n);
      if (!n3->visible()) continue;
      if (auto* v = dynamic_cast<VisualNode3D*>(n3)) {
        v->collect(list);
      } else if (auto* c = dynamic_cast<Camera3D*>(n3)) {
        if (!first_camera) first_camera = c;
        if (c->current && !g.camera) g.camera = c;
      }
    } else if (!g.environment) {
      if (auto* e = dynamic_cast<WorldEnvironment*>(n)) g.environment = e->environment.get();
    }
    const auto& kids = n->children();
    // Pushed in reverse so that they pop in child order. The "first" camera or environment is
    // therefore the first in tree order.
    for (size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i].get());
  }
  // With no camera marked current, the first visible one serves.
  if (!g.camera) g.camera = first_camera;
  return g;
}

namespace {

void fill_list(Node* root, RenderList& list, const std::shared_ptr<Environment>& env_override,
               const Weak<Camera3D>& cam_override, glm::vec2 size, Weak<Camera3D>* used,
               double time) {
  list.clear();
  Gathered g = gather_world(root, list);
  list.environment = env_override ? env_override.get() : g.environment;
  Camera3D* cam = cam_override.get() ? cam_override.get() : g.camera;
  if (cam) {
    cam->view_size = size;
    list.camera = cam->camera();
  } else {
    list.camera = Camera();
  }
  // Written even when cam is null, so current_camera() does not keep reporting last frame's
  // camera.
  if (used) *used = Weak<Camera3D>(cam);
  list.time = time;
  for (auto& fn : list.before_draw) fn(list.camera);
}

// Unlike gather_world(), this walk enters SubViews and hidden nodes. An outer view is listed
// before the views inside it.
std::vector<SubView*> find_subviews(Node* root) {
  std::vector<SubView*> out;
  std::vector<Node*> stack{root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (auto* v = dynamic_cast<SubView*>(n)) out.push_back(v);
    const auto& kids = n->children();
    for (size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i].get());
  }
  return out;
}

}  // namespace

SubView::SubView(glm::ivec2 size, std::string name)
    : Node(std::move(name)), _size(glm::max(size, glm::ivec2(1))) {}

SubView::~SubView() = default;

void SubView::set_size(glm::ivec2 size) {
  size = glm::max(size, glm::ivec2(1));
  if (size == _size) return;
  _size = size;
  // Until the next draw() builds a target of the new size, texture() gives nullptr and image() an
  // empty picture.
  _target.reset();
}

void SubView::draw(double time) {
  if (update_mode == UpdateMode::Disabled || !gl_ready()) return;
  if (!_target || _target->width() != _size.x || _target->height() != _size.y) {
    _target = std::make_unique<RenderTarget>();
    if (!_target->create(_size.x, _size.y, 0, true)) {
      // Leaves no half-made target behind, so the next draw() tries again. A view set to Once
      // stays pending, as its mode changes only after a render.
      _target.reset();
      return;
    }
  }
  fill_list(this, _list, environment, camera, glm::vec2(_size), nullptr, time);
  Renderer::get().render(_list, *_target, settings);
  if (mipmaps && _target->texture()) _target->texture()->generate_mipmaps();
  ++_frames;
  if (update_mode == UpdateMode::Once) update_mode = UpdateMode::Disabled;
}

Image SubView::image() {
  if (!_target || _frames == 0) return Image();
  return _target->read_pixels();
}

void WindowView::draw(SceneTree& tree, int width, int height, double time) {
  if (!gl_ready()) return;
  Node* root = tree.root();
  std::vector<SubView*> subs = find_subviews(root);
  // Weak handles, because a frame_drawn handler may destroy a view whose turn is still to come.
  std::vector<Weak<SubView>> drawn;
  // Later views in tree order may feed earlier ones (a view inside a view): draw them first.
  for (size_t i = subs.size(); i-- > 0;) {
    SubView* v = subs[i];
    if (v->update_mode == UpdateMode::Disabled) continue;
    v->draw(time);
    drawn.emplace_back(v);
  }
  if (!_target) _target = RenderTarget::window(width, height);
  _target->set_window_size(width, height);
  fill_list(root, _list, environment, camera, glm::vec2(float(width), float(height)), &_camera,
            time);
  Renderer::get().render(_list, *_target, settings);
  ++_frames;
  // Tell the waiting tasks only now, when every picture of the frame exists.
  for (auto& w : drawn)
    if (SubView* v = w.get()) v->frame_drawn.emit();
  frame_drawn.emit();
}

Image WindowView::read_pixels() {
  if (!_target) return Image();
  return _target->read_pixels();
}

void WindowView::finish_frame() {
  frame_finished.emit();
  if (!gl_ready()) {
    _fences[0] = _fences[1] = nullptr;  // they went with the context
    return;
  }
  // This slot holds the fence from two frames ago: frame 5 waits for frame 3. It is null for the
  // first two frames, and the wait gives up after one second.
  if (GLsync old = static_cast<GLsync>(_fences[_fence_slot])) {
    glClientWaitSync(old, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
    glDeleteSync(old);
  }
  _fences[_fence_slot] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  _fence_slot ^= 1;
}

WindowView& window_view() {
  static WindowView v;
  return v;
}

}  // namespace eng
