// Does: every scene change of normal play: saves, closes a cream curtain over everything
//   (its own drawing layer, 100) that blocks input, loads the target scene's heavier models in
//   the background meanwhile, shows a turning leaf with the "loading" text when the wait would
//   be noticed, swaps the scene, holds the loaded models until the new scene has had two
//   frames, and opens the curtain again. Keeps the scene registry: scene path -> factory.
// Does not: queue or cancel changes (a second go() during one is dropped); build any real
//   scene (scenes register their factories; until then a scene is a placeholder that names
//   itself); load anything off the main loop but the models.
// Needs: the main thread; a scene tree (it must be inside one for go() to run) and an
//   interface root for the curtain. The look of the leaf and the caption comes from hooks the
//   widget kit fills in (plain defaults otherwise). One Transition is instance() while it lives.
#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/scene/node.h"
#include "engine/scene/task.h"

namespace eng {
class Control;
class Label;
class UiRoot;
}  // namespace eng

namespace glim {

// The background loads of one change, as a seam (tests script them; the game uses the
// engine's resource loader).
class ModelLoads {
 public:
  virtual ~ModelLoads() = default;
  virtual bool cached(const std::string& path) const = 0;
  virtual bool exists(const std::string& path) const = 0;
  // True when the background load was accepted.
  virtual bool request(const std::string& path) = 0;
  virtual bool loading(const std::string& path) const = 0;
  // The finished load to keep alive (null when it failed).
  virtual std::shared_ptr<const void> take(const std::string& path) = 0;
  // Once a frame while waiting: finishes loads on the main loop.
  virtual void poll() {}
};

// The engine's resource loader as the game's model loads.
class ResourceModelLoads : public ModelLoads {
 public:
  bool cached(const std::string& path) const override;
  bool exists(const std::string& path) const override;
  bool request(const std::string& path) override;
  bool loading(const std::string& path) const override;
  std::shared_ptr<const void> take(const std::string& path) override;
  void poll() override;
};

class Transition : public eng::Node {
 public:
  static constexpr const char* MENU = "scenes/menu";
  static constexpr const char* GARDEN = "scenes/garden";
  static constexpr const char* ROOM = "scenes/room";
  static constexpr const char* DESK = "scenes/desk";
  static constexpr const char* MODELS = "assets/models/%s/%s_1k.gltf";
  static constexpr double SPINNER_AFTER = 0.15;  // seconds
  static constexpr double CLOSE_TIME = 0.3;
  static constexpr double OPEN_TIME = 0.35;
  static constexpr int LAYER = 100;
  static constexpr float LEAF_TURN = 4.0f;  // radians per second
  static constexpr glm::vec4 CURTAIN{0.98f, 0.94f, 0.82f, 1.0f};
  static constexpr glm::vec4 LEAF_COLOR{0.42f, 0.56f, 0.3f, 1.0f};
  static constexpr glm::vec4 CAPTION_COLOR{0.36f, 0.3f, 0.22f, 1.0f};

  static const std::array<std::string_view, 16> YARD_MODELS;
  static const std::array<std::string_view, 17> DESK_MODELS;
  static const std::array<std::string_view, 7> ROOM_MODELS;
  // The models to load ahead for a scene path, by its file name, in order.
  static std::vector<std::string_view> warm(std::string_view path);
  // MODELS filled with the id.
  static std::string model_path(std::string_view id);

  using SceneFactory = std::function<std::unique_ptr<eng::Node>()>;

  // Seams and looks; the defaults serve the game.
  struct Hooks {
    std::function<void()> save;                 // saves the game
    std::function<bool()> headless;             // nothing is drawn: load nothing ahead
    std::function<std::string()> loading_text;  // the "loading" text, read each time
    // The spinner's picture (56 px) and its caption.
    std::function<std::unique_ptr<eng::Control>()> make_leaf;
    std::function<std::unique_ptr<eng::Label>(const std::string&)> make_caption;
  };

  // `ui` carries the curtain; new scenes go under `scene_parent`. Neither is owned.
  Transition(eng::UiRoot* ui, eng::Node* scene_parent, ModelLoads* loads = nullptr,
             const eng::Clock* clock = nullptr);
  ~Transition() override;

  static Transition* instance();

  Hooks hooks;

  // The registry: every scene path maps to its factory. The four scenes start as
  // placeholders that name themselves.
  void register_scene(const std::string& path, SceneFactory factory);
  bool knows(const std::string& path) const { return _factories.count(path) > 0; }
  // True while the path still opens the stand-in that names the scene.
  bool placeholder(const std::string& path) const { return _placeholders.count(path) > 0; }

  // Opens a scene at once, without the curtain (start-up, the screenshot harness); `prepare`
  // sees the new scene before it enters the tree.
  bool open_first(const std::string& path, const std::function<void(eng::Node&)>& prepare = {});
  // Leaves for another scene; returns at once, the change runs over the next frames.
  void go(const std::string& path);

  bool busy() const { return _busy; }
  eng::Node* current_scene() const { return _scene.get(); }
  const std::string& current_path() const { return _path; }
  // A code-built scene counts as cached once it has been opened in this run.
  bool scene_cached(const std::string& path) const { return _opened.count(path) > 0; }
  // What the last change asked the loader for.
  const std::vector<std::string>& requested() const { return _requested; }
  size_t held_count() const { return _held.size(); }

  eng::Control* curtain() const;
  eng::Control* loading_group() const;
  eng::Control* leaf_holder() const;
  eng::Label* caption() const;
  float curtain_alpha() const { return _alpha; }

  // Sent once the new scene is in place (before the curtain opens).
  eng::Signal<const std::string&> scene_changed;

 protected:
  void on_enter_tree() override;
  void on_process(double dt) override;

 private:
  eng::Task _change(std::string path);
  eng::Task _fade(float from, float to, double seconds);
  void _start_loads(const std::string& path);
  bool _any_loading() const;
  void _show_loading();
  void _set_alpha(float a);
  void _block_input(bool on);
  bool _swap(const std::string& path, const std::function<void(eng::Node&)>& prepare = {});
  void _build_curtain();

  eng::UiRoot* _ui;
  eng::Weak<eng::Node> _scene_parent;
  std::unique_ptr<ModelLoads> _own_loads;
  ModelLoads* _loads;
  eng::Clock _default_clock;
  const eng::Clock* _clock;
  std::unordered_map<std::string, SceneFactory> _factories;
  std::set<std::string> _opened;
  std::set<std::string> _placeholders;
  eng::Weak<eng::Node> _scene;
  std::string _path;
  bool _busy = false;
  float _alpha = 0.0f;
  float _turn = 0.0f;
  std::vector<std::string> _requested;
  std::vector<std::shared_ptr<const void>> _held;
  eng::Weak<eng::Control> _curtain, _group, _leaf_holder;
  eng::Weak<eng::Label> _caption;
};

}  // namespace glim
