// Glimmerholt: start-up. Opens the window with its GL context, runs the frame loop and quits
// cleanly when the window is closed. Services and scenes hang under the root as they arrive.
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/platform/os.h"
#include "engine/render/gl.h"
#include "engine/render/render_stats.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"

int main(int argc, char** argv) {
  eng::set_cmdline_args(argc, argv);
  eng::App app;
  eng::AppConfig cfg;
  cfg.title = "Glimmerholt";
  cfg.width = 1280;
  cfg.height = 720;
  if (!app.open(cfg)) return 1;
  eng::gl_context_created(eng::App::gl_loader());

  auto& renderer = eng::Renderer::get();
  renderer.warm_up();
  glm::ivec2 size = app.drawable_size();
  auto window = eng::RenderTarget::window(size.x, size.y);
  app.resized.connect(nullptr, [&](int w, int h) { window->set_window_size(w, h); });

  // Until the first scene exists the world is empty: a plain background.
  eng::Environment env;
  env.background = eng::Background::Color;
  env.background_color = glm::vec3(0.96f, 0.93f, 0.86f);
  eng::RenderList world;
  world.environment = &env;
  double time = 0.0;

  app.run([&](double dt) {
    time += dt;
    world.time = time;
    renderer.render(world, *window, eng::ViewSettings{});
    eng::finish_frame_stats();
  });

  eng::gl_context_lost();
  app.close();
  return 0;
}
