/*
 * Keeps position, rotation and scale for 3D nodes and works out their matrices only when asked.
 * Setters just raise dirty flags down the subtree; transform() and global_transform() rebuild what
 * is stale and cache it. Plain nodes in between are passed over, so they do not break the chain of
 * transforms.
 */
#include "engine/scene/node3d.h"

#include <vector>

namespace eng {

Node3D::Node3D(std::string name) : Node(std::move(name)) {
  // Other code tests this bit and then uses static_cast, so only a real Node3D may set it.
  _add_kind(KIND_NODE3D);
}

// Angles are in radians. The product is Y * X * Z, so a point is turned about Z first, then X,
// then Y.
glm::mat4 Node3D::euler_matrix(const glm::vec3& r) {
  glm::mat4 m(1.0f);
  m = glm::rotate(m, r.y, glm::vec3(0, 1, 0));
  m = glm::rotate(m, r.x, glm::vec3(1, 0, 0));
  m = glm::rotate(m, r.z, glm::vec3(0, 0, 1));
  return m;
}

void Node3D::set_position(const glm::vec3& p) {
  _position = p;
  _mark_local_dirty();
}

void Node3D::set_rotation(const glm::vec3& r) {
  _rotation = r;
  _mark_local_dirty();
}

void Node3D::set_scale(const glm::vec3& s) {
  _scale = s;
  _mark_local_dirty();
}

void Node3D::_mark_local_dirty() {
  // Set before the global mark, which returns early when the node is already dirty.
  _local_dirty = true;
  _mark_global_dirty();
}

namespace {

// Marks the Node3D descendants of n dirty; plain nodes pass the walk through.
void mark_descendants(Node* n) {
  for (const auto& c : n->children()) {
    Node* child = c.get();
    if (child->has_kind(Node3D::KIND_3D)) {
      if (!static_cast<Node3D*>(child)->_take_dirty()) continue;  // dirty subtree already
    }
    mark_descendants(child);
  }
}

}  // namespace

bool Node3D::_take_dirty() {
  if (_global_dirty) return false;
  _global_dirty = true;
  return true;
}

void Node3D::_mark_global_dirty() {
  // Invariant: a dirty Node3D has only dirty Node3D descendants, so a dirty subtree
  // can be skipped.
  if (!_take_dirty()) return;
  if (child_count() > 0) mark_descendants(this);
}

// Scale applies first, then rotation, then position: with scale 2 and position (1,0,0), the point
// (1,0,0) lands on (3,0,0).
const glm::mat4& Node3D::transform() const {
  if (_local_dirty) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _position);
    m *= euler_matrix(_rotation);
    m = glm::scale(m, _scale);
    _local = m;
    _local_dirty = false;
  }
  return _local;
}

Node3D* Node3D::parent_3d() const {
  for (Node* p = parent(); p; p = p->parent())
    if (p->has_kind(KIND_3D)) return static_cast<Node3D*>(p);
  return nullptr;
}

glm::mat4 Node3D::parent_global_transform() const {
  const Node3D* p = parent_3d();
  return p ? p->global_transform() : glm::mat4(1.0f);
}

const glm::mat4& Node3D::global_transform() const {
  if (_global_dirty) {
    const Node3D* p = parent_3d();
    // The recursion cleans the ancestors first, so a clean node never sits below a dirty one.
    _global = p ? p->global_transform() * transform() : transform();
    _global_dirty = false;
  }
  return _global;
}

void Node3D::set_global_position(const glm::vec3& p) {
  // Brings p into the parent's space: under an unturned, unscaled parent at (10,0,0), p = (12,0,0)
  // gives position (2,0,0). The parent's matrix must be invertible, so no scale of 0 above.
  const glm::mat4 inv = glm::inverse(parent_global_transform());
  set_position(glm::vec3(inv * glm::vec4(p, 1.0f)));
}

void Node3D::set_visible(bool v) {
  if (_visible == v) return;
  _visible = v;
  visibility_changed.emit();
}

bool Node3D::is_visible_in_tree() const {
  if (!is_inside_tree() || !_visible) return false;
  for (const Node3D* p = parent_3d(); p; p = p->parent_3d())
    if (!p->_visible) return false;
  return true;
}

}  // namespace eng
