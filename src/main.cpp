// Glimmerholt: start-up. Opens the window with its GL context, creates the global services in
// their order (the game model, the texts, then under the tree root the sound, the device, the
// art studio, the scene transition, the usage analytics, the reminders, the poll and the review
// ask), opens the main menu, runs the frame loop and quits cleanly when the window is closed or
// the process is asked to end (SIGTERM, SIGINT); both save the game.
//
// While the tree is paused (the app in the background) the game model, the sound, the device
// and the reminders keep running; the analytics' upload and retry timers stand still.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/creature.h"
#include "art/food_art.h"
#include "art/icon.h"
#include "art/tool_art.h"
#include "desk/desk_scene.h"
#include "engine/assets/resource_loader.h"
#include "engine/audio/mixer.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/platform/app.h"
#include "engine/platform/os.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_stats.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "engine/ui_app/ui_app.h"
#include "garden/garden_scene.h"
#include "garden/room_scene.h"
#include "interface/ask_dialogs.h"
#include "interface/menu.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/analytics.h"
#include "services/app_device_host.h"
#include "services/audio.h"
#include "services/device.h"
#include "services/game_ticker.h"
#include "services/loc.h"
#include "services/model_bounds.h"
#include "services/notify.h"
#include "services/perf_hud.h"
#include "services/poll.h"
#include "services/review.h"
#include "services/shot_host.h"
#include "services/transition.h"
#include "state/game_state.h"

namespace {

constexpr const char* GAME_NAME = "Glimmerholt";

volatile std::sig_atomic_t g_stop = 0;

extern "C" void on_stop_signal(int) {
  g_stop = 1;
}

bool open_window(eng::App& app) {
  eng::AppConfig cfg;
  cfg.title = GAME_NAME;
  cfg.width = 1280;
  cfg.height = 720;
  const glm::ivec2 shot = glim::Shot::opening_size(eng::cmdline_args(), eng::is_headless_display());
  if (shot.x > 0) {
    cfg.width = shot.x;
    cfg.height = shot.y;
  }
  if (!app.open(cfg)) return false;
  eng::gl_context_created(eng::App::gl_loader());
  app.set_gl_renderer(eng::gl_renderer_string());
  eng::Renderer::get().warm_up();
  // No environment override on the window's view: each scene brings its own (the desk's sky and
  // tone mapping), and the 2D scenes cover the whole screen.
  return true;
}

// What the game model reaches outside its layer. Each seam outlives the model; the ones that
// forward to a later service (texts, usage events, reminders) do nothing until it is attached.
struct GameSeams {
  eng::Mixer mixer;
  glim::AudioSoundSettings sound;
  glim::LocTextSource text;
  glim::UsageRelay usage;
  glim::ReminderRelay reminders;
  glim::ReviewRelay review;
  glim::GltfModelBounds model_bounds;

  glim::Seams seams() {
    glim::Seams s;  // clock and generator: the system's
    s.paths.data_dir = eng::user_data_dir();
    s.paths.os_data_dir = eng::os_data_dir();
    s.paths.mobile = eng::is_mobile();
    s.sound = &sound;
    s.text = &text;
    s.usage = &usage;
    s.reminders = &reminders;
    s.review = &review;
    s.models = &model_bounds;
    return s;
  }
};

// The global services that live in the scene tree, made in their order.
struct TreeServices {
  glim::Audio* audio = nullptr;
  glim::Device* device = nullptr;
  glim::Art* art = nullptr;
  glim::Analytics* analytics = nullptr;
  glim::Notify* notify = nullptr;
  glim::Transition* transition = nullptr;
  glim::Poll* poll = nullptr;
  glim::Review* review = nullptr;
  glim::Shot* shot = nullptr;
};

// The screenshot harness; it learns from the layers above it how to lay out as on a phone and
// which elements are creatures, icons and pictures.
glim::Shot* start_harness(eng::Node* root, glim::ShotHost& host, glim::GameState& gs,
                          eng::UiRoot* ui) {
  auto* shot = root->make_child<glim::Shot>(host, &gs, glim::Loc::global(), nullptr, ui);
  shot->hooks.fake_insets = [](float l, float t, float r, float b) {
    glim::UI::fake_insets = {l, t, r, b};
  };
  shot->hooks.is_creature = [](const eng::Node& n) {
    return dynamic_cast<const glim::Bug3D*>(&n) != nullptr;
  };
  shot->hooks.is_icon = [](const eng::Node& n) {
    return dynamic_cast<const glim::Icon*>(&n) != nullptr;
  };
  shot->hooks.is_picture = [](const eng::Node& n) {
    return dynamic_cast<const glim::FoodArt*>(&n) || dynamic_cast<const glim::ToolArt*>(&n);
  };
  (void)shot->begin();
  return shot;
}

// The performance overlay (--perf, or a triple tap in the top-left corner).
void start_perf_hud(eng::Node* root, eng::App& app, eng::UiRoot* ui) {
  auto* hud = root->make_child<glim::PerfHud>(ui);
  hud->start(eng::cmdline_args());
  app.touch.connect(hud, [hud, ui](const eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Down) (void)hud->tap(ui->window_to_canvas(e.pos));
  });
}

// The command line after "--" (all of it when there is no "--").
std::vector<std::string> user_args() {
  const std::vector<std::string>& all = eng::cmdline_args();
  auto dash = std::find(all.begin(), all.end(), std::string("--"));
  if (dash == all.end()) return all;
  return {dash + 1, all.end()};
}

TreeServices start_tree_services(eng::Node* root, eng::UiRoot* ui, eng::App& app,
                                 eng::HttpClient& http, glim::DeviceHost& device_host,
                                 glim::ShotHost& shot_host, GameSeams& seams, glim::GameState& gs,
                                 std::unique_ptr<glim::Art> art, glim::Loc& loc) {
  TreeServices s;
  root->make_child<glim::GameTicker>(&gs);
  s.audio = root->make_child<glim::Audio>(seams.mixer, &gs);
  s.device = root->make_child<glim::Device>(device_host, &gs, s.audio);
  // The art studio: fonts now, photos and atlases from the end of the first frame.
  s.art = root->add_child(std::move(art));
  if (!s.art->start(&loc)) eng::log_info("[main] the interface fonts could not be made");
  s.transition = root->make_child<glim::Transition>(ui, root);
  glim::UI::dress_transition(*s.transition);
  s.transition->register_scene(glim::Transition::MENU,
                               [ui] { return std::make_unique<glim::Menu>(ui, user_args()); });
  glim::DeskScene::register_in(*s.transition);
  glim::GardenScene::register_in(*s.transition);
  glim::RoomScene::register_in(*s.transition);
  s.analytics =
      root->make_child<glim::Analytics>(http, glim::AnalyticsEnv::from_system(app.gl_renderer()));
  seams.usage.attach(s.analytics);
  s.notify = root->make_child<glim::Notify>(gs, eng::user_data_dir(), eng::os_name() == "iOS");
  seams.reminders.attach(s.notify);
  // The screenshot harness before the review ask, which asks it whether a shot runs.
  s.shot = start_harness(root, shot_host, gs, ui);
  glim::Review::Setup review;
  review.platform = eng::os_name() == "Android" ? glim::Review::Platform::Android
                    : eng::os_name() == "iOS"   ? glim::Review::Platform::Ios
                                                : glim::Review::Platform::Desktop;
  review.data_dir = eng::user_data_dir();
#ifndef NDEBUG
  const auto& args = eng::cmdline_args();
  review.review_test = std::find(args.begin(), args.end(), "--review-test") != args.end();
#endif
  s.review = root->make_child<glim::Review>(ui, gs, review);
  // Under the harness the poll never asks by itself (a slow shot would pass its play time).
  s.poll = root->make_child<glim::Poll>(gs, s.review, s.shot ? s.shot->shot() : std::string());
  s.poll->hooks.scene = [t = s.transition] { return t->current_scene(); };
  s.review->hooks.poll_shown = [p = s.poll] { return p->shown_this_session; };
  glim::AskDialogs::dress(*s.review);
  glim::AskDialogs::dress(*s.poll);
  seams.review.attach(s.review);
  start_perf_hud(root, app, ui);
  return s;
}

// The platform's lifecycle notifications, to the services that act on them.
void connect_lifecycle(eng::App& app, glim::GameState& gs, const TreeServices& s) {
  app.close_requested.connect(nullptr, [&gs, s] {
    gs.on_close_requested();
    s.analytics->on_close_requested();
  });
  app.app_paused.connect(nullptr, [&gs, s] {
    gs.on_app_paused();
    s.device->on_app_paused();
    s.analytics->on_app_paused();
  });
  app.app_resumed.connect(nullptr, [s] { s.device->on_app_resumed(); });
  app.focus_lost.connect(nullptr, [s] { s.device->on_focus_lost(); });
  app.focus_gained.connect(nullptr, [s] { s.device->on_focus_gained(); });
}

// The interface's ways into the services beside it: the reminder permission, the studio's
// stickers, and the menu's quests, daily reward, badges and field journal.
void connect_interface(const TreeServices& s) {
  glim::Panels::hooks.request_reminders = [notify = s.notify] { notify->request(); };
  glim::Panels::hooks.ensure_stickers = [art = s.art] {
    (void)static_cast<eng::Node*>(art)->start(art->ensure_stickers());
  };
  glim::Menu::hooks.quests = [](eng::Control* parent, std::function<void()> on_change) {
    (void)glim::Panels::quests(parent, std::move(on_change));
  };
  glim::Menu::hooks.daily_reward = [](eng::Control* parent, std::function<void()> on_claim) {
    (void)glim::Panels::daily_reward(parent, std::move(on_claim));
  };
  glim::Menu::hooks.badge = [](eng::Control* button, int64_t n) { glim::Panels::badge(button, n); };
  glim::Menu::hooks.notebook = [](eng::Control* parent, const std::string& type) {
    glim::Panels::notebook(parent, type);
  };
}

void disconnect_interface() {
  glim::Panels::hooks = {};
  glim::Menu::hooks = {};
}

void disconnect_lifecycle(eng::App& app) {
  app.close_requested.disconnect_all();
  app.app_paused.disconnect_all();
  app.app_resumed.disconnect_all();
  app.focus_lost.disconnect_all();
  app.focus_gained.disconnect_all();
}

int run_game(eng::App& app) {
  auto& view = eng::window_view();
  GameSeams seams;
  (void)seams.mixer.open_device();  // without a device the game runs silent
  eng::HttpClient http;
  glim::AppDeviceHost device_host(app, view);
  glim::AppShotHost shot_host(app, view);

  // 1. The game model: loads the save and catches up on the time away.
  glim::GameState gs(seams.seams());
  glim::GameState::set_instance(&gs);
  gs.start();

  // 2. Texts: the saved language, else the device's; they fit the studio's fonts.
  glim::GameStateLangSettings lang_settings(gs);
  auto art = std::make_unique<glim::Art>();
  glim::Loc loc(&lang_settings, art.get());
  glim::Loc::set_global(&loc);
  loc.start();
  seams.text.attach(&loc);

  {
    eng::SceneTree tree;
    auto* ui = tree.root()->make_child<eng::UiRoot>();
    ui->set_process_mode(eng::ProcessMode::Always);
    eng::connect_app(app, *ui);
    eng::CanvasRenderer canvas;
    if (!canvas.init()) eng::log_info("[main] the interface cannot be drawn");
    eng::DrawList interface_list;
    const TreeServices services = start_tree_services(tree.root(), ui, app, http, device_host,
                                                      shot_host, seams, gs, std::move(art), loc);
    connect_lifecycle(app, gs, services);
    connect_interface(services);
    (void)services.transition->open_first(glim::Transition::MENU);

    eng::log_info(std::string("[main] started: data folder ") +
                  (eng::user_data_dir().empty() ? "(none)" : eng::user_data_dir()));
    // Under the screenshot harness every frame stands for a sixtieth of a second, whatever a
    // software frame costs: a staging's wait of n frames lets n / 60 s of the game pass, as on a
    // phone, and two runs of one shot reach the same moment.
    const bool steady = services.shot && services.shot->screenshot_mode();
    app.run([&](double dt) {
      if (g_stop) {
        eng::log_info("[main] asked to stop: saving");
        app.close_requested.emit();
        app.quit();
        return;
      }
      http.poll(dt);  // answers are handled before the tree's frame
      eng::ResourceLoader::get().poll();
      tree.step(steady ? 1.0 / 60.0 : dt);
      const glm::ivec2 size = app.drawable_size();
      view.draw(tree, size.x, size.y, tree.real_time());
      // The interface over the 3D picture.
      interface_list.clear();
      ui->record(interface_list);
      if (canvas.ready()) {
        // Its draw calls count as the frame's 2D pass.
        canvas.reset_stats();
        canvas.render(interface_list, {0, size}, ui->pixel_scale());
        eng::frame_stats().canvas().draw_calls += canvas.stats().draw_calls;
        eng::frame_stats().canvas().triangles += canvas.stats().triangles;
      }
      view.finish_frame();
      eng::finish_frame_stats();
    });
    disconnect_lifecycle(app);
    disconnect_interface();
    seams.usage.attach(nullptr);
    seams.reminders.attach(nullptr);
    seams.review.attach(nullptr);
  }
  seams.text.attach(nullptr);
  glim::Loc::set_global(nullptr);
  glim::GameState::set_instance(nullptr);
  seams.mixer.close_device();
  return shot_host.exit_status();
}

}  // namespace

int main(int argc, char** argv) {
  glim::Menu::process_start = std::chrono::steady_clock::now();
  eng::set_cmdline_args(argc, argv);
  eng::set_app_identity("", GAME_NAME);
  eng::App app;
  if (!open_window(app)) return 1;
  // After the window: our handlers replace the ones the platform layer may have set.
  std::signal(SIGTERM, on_stop_signal);
  std::signal(SIGINT, on_stop_signal);

  const int status = run_game(app);

  eng::gl_context_lost();
  app.close();
  return status;
}
