// Glimmerholt: start-up. Opens the window with its GL context, runs the frame loop over the scene
// tree and quits cleanly when the window is closed. Services and scenes hang under the root as
// they arrive; until the first scene exists the root is empty and the window shows a plain
// background.
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/platform/os.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_stats.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

int main(int argc, char** argv) {
  eng::set_cmdline_args(argc, argv);
  eng::App app;
  eng::AppConfig cfg;
  cfg.title = "Glimmerholt";
  cfg.width = 1280;
  cfg.height = 720;
  if (!app.open(cfg)) return 1;
  eng::gl_context_created(eng::App::gl_loader());
  app.set_gl_renderer(eng::gl_renderer_string());
  eng::Renderer::get().warm_up();

  {
    eng::SceneTree tree;
    auto& view = eng::window_view();
    view.environment = std::make_shared<eng::Environment>();
    view.environment->background = eng::Background::Color;
    view.environment->background_color = glm::vec3(0.96f, 0.93f, 0.86f);

    app.run([&](double dt) {
      tree.step(dt);
      glm::ivec2 size = app.drawable_size();
      view.draw(tree, size.x, size.y, tree.real_time());
      // The 2D interface draws here, over the 3D picture.
      view.finish_frame();
      eng::finish_frame_stats();
    });
  }

  eng::gl_context_lost();
  app.close();
  return 0;
}
