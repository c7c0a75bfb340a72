// Glimmerholt: start-up. Opens the window with its GL context, creates the global services under
// the tree root in their order (the game model first, then the texts, the sound, the device and
// the art studio), runs the frame loop over the scene tree and quits cleanly when the window is
// closed or the process is asked to end (SIGTERM, SIGINT); both save the game. Scenes hang under
// the root as they arrive; until the first scene exists the window shows a plain background.
#include <csignal>
#include <memory>
#include <string>
#include <string_view>

#include "art/art.h"
#include "engine/assets/resource_loader.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/platform/os.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_stats.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "services/app_device_host.h"
#include "services/audio.h"
#include "services/device.h"
#include "services/game_ticker.h"
#include "services/loc.h"
#include "services/model_bounds.h"
#include "state/game_state.h"

using namespace glim;

namespace {

constexpr const char* GAME_NAME = "Glimmerholt";

volatile std::sig_atomic_t g_stop = 0;

extern "C" void on_stop_signal(int) { g_stop = 1; }

// The rules read texts only once the text service runs; until then they get their keys.
class TextSeam : public TextSource {
 public:
  const Loc* loc = nullptr;
  bool running() const override { return loc != nullptr; }
  std::string t(std::string_view key) const override { return loc ? loc->t(key) : std::string(key); }
  std::string lower(std::string_view text) const override {
    return loc ? loc->lower(text) : std::string(text);
  }
  bool has_builtin(std::string_view key) const override {
    return Loc::STRINGS().find(key) != Loc::STRINGS().end();
  }
  std::string language() const override { return loc ? loc->lang : ""; }
};

}  // namespace

int main(int argc, char** argv) {
  eng::set_cmdline_args(argc, argv);
  eng::set_app_identity("", GAME_NAME);
  eng::App app;
  eng::AppConfig cfg;
  cfg.title = GAME_NAME;
  cfg.width = 1280;
  cfg.height = 720;
  if (!app.open(cfg)) return 1;
  eng::gl_context_created(eng::App::gl_loader());
  app.set_gl_renderer(eng::gl_renderer_string());
  eng::Renderer::get().warm_up();
  // After the window: our handlers replace the ones the platform layer may have set.
  std::signal(SIGTERM, on_stop_signal);
  std::signal(SIGINT, on_stop_signal);

  {
    auto& view = eng::window_view();
    view.environment = std::make_shared<eng::Environment>();
    view.environment->background = eng::Background::Color;
    view.environment->background_color = glm::vec3(0.96f, 0.93f, 0.86f);

    // What the services share; each outlives the tree that holds the services.
    eng::Mixer mixer;
    (void)mixer.open_device();  // without a device the game runs silent
    glim::AudioSoundSettings sound_seam;
    TextSeam text_seam;
    glim::GltfModelBounds model_bounds;
    glim::AppDeviceHost device_host(app, view);

    Seams seams;  // clock and generator: the system's
    seams.paths.data_dir = eng::user_data_dir();
    seams.paths.os_data_dir = eng::os_data_dir();
    seams.paths.mobile = eng::is_mobile();
    seams.sound = &sound_seam;
    seams.text = &text_seam;
    seams.models = &model_bounds;

    // 1. The game model: loads the save and catches up on the time away.
    GameState gs(seams);
    GameState::set_instance(&gs);
    gs.start();

    // 2. Texts: the saved language, else the device's; they fit the studio's fonts.
    GameStateLangSettings lang_settings(gs);
    auto art_node = std::make_unique<glim::Art>();
    Loc loc(&lang_settings, art_node.get());
    Loc::set_global(&loc);
    loc.start();
    text_seam.loc = &loc;

    {
      eng::SceneTree tree;
      eng::Node* root = tree.root();
      root->make_child<glim::GameTicker>(&gs);
      // 3. Sound, then 4. the device (tier, frame cap, window, pause).
      auto* audio = root->make_child<glim::Audio>(mixer, &gs);
      auto* device = root->make_child<glim::Device>(device_host, &gs, audio);
      // 5. The art studio: fonts now, photos and atlases from the end of the first frame.
      (void)root->add_child(std::move(art_node))->start(&loc);

      app.close_requested.connect(nullptr, [&gs] { gs.on_close_requested(); });
      app.app_paused.connect(nullptr, [&gs, device] {
        gs.on_app_paused();
        device->on_app_paused();
      });
      app.app_resumed.connect(nullptr, [device] { device->on_app_resumed(); });
      app.focus_lost.connect(nullptr, [device] { device->on_focus_lost(); });
      app.focus_gained.connect(nullptr, [device] { device->on_focus_gained(); });

      eng::log_info(std::string("[main] started: data folder ") +
                    (seams.paths.data_dir.empty() ? "(none)" : seams.paths.data_dir));
      app.run([&](double dt) {
        if (g_stop) {
          eng::log_info("[main] asked to stop: saving");
          (void)gs.save();
          app.quit();
          return;
        }
        eng::ResourceLoader::get().poll();
        tree.step(dt);
        glm::ivec2 size = app.drawable_size();
        view.draw(tree, size.x, size.y, tree.real_time());
        // The 2D interface draws here, over the 3D picture.
        view.finish_frame();
        eng::finish_frame_stats();
      });
      app.close_requested.disconnect_all();
      app.app_paused.disconnect_all();
      app.app_resumed.disconnect_all();
      app.focus_lost.disconnect_all();
      app.focus_gained.disconnect_all();
    }
    text_seam.loc = nullptr;
    Loc::set_global(nullptr);
    GameState::set_instance(nullptr);
    mixer.close_device();
  }

  eng::gl_context_lost();
  app.close();
  return 0;
}
