// The icon and food atlases: every line icon and every food picture drawn once into a grid.
#include <memory>

#include "art/art.h"
#include "art/art_canvas_view.h"
#include "art/food_art.h"
#include "art/icon.h"
#include "engine/core/log.h"
#include "engine/render/gl_context.h"

namespace glim {

namespace {

struct Grid {
  std::shared_ptr<eng::CanvasImage> image;
  ArtAtlases::Rects rects;
};

// Lays the pictures out in cells of `cell` px, `per_row` to a row, in a new 2D view.
template <class Make>
CanvasView* grid_view(eng::Node* parent, size_t count, int cell, int per_row, Make make,
                      ArtAtlases::Rects& rects) {
  // Rounds up so that a partly filled last row still gets its cells: 9 pictures at 8 per row give
  // (9 + 7) / 8 = 2 rows.
  const int rows = int((count + size_t(per_row) - 1) / size_t(per_row));
  auto* view =
      parent->make_child<CanvasView>(glm::ivec2(per_row * cell, rows * cell), "atlas_view");
  for (size_t i = 0; i < count; ++i) {
    // Column from the remainder, row from the quotient: picture 9 at 8 per row and 128 px cells
    // lies at (128, 128).
    const eng::Rect2 r(float(int(i) % per_row * cell), float(int(i) / per_row * cell), float(cell),
                       float(cell));
    auto [name, picture] = make(i);
    picture->set_mouse_filter(eng::MouseFilter::Ignore);
    picture->_place(r);
    view->add(std::move(picture));
    rects[std::string(name)] = r;
  }
  return view;
}

}  // namespace

// Draws the icons, then the foods, each in its own temporary view, and publishes both in one call
// at the end.
eng::Task Art::_atlas_bake() {
  if (!eng::gl_ready()) {
    eng::log_info("[art] nothing draws here: icons and food pictures draw themselves");
    co_return;
  }
  ArtAtlases::Rects icon_rects, food_rects;
  // Held weakly because the view can be freed during the frame wait; the image then stays empty
  // and the check below ends the bake.
  eng::Weak<CanvasView> icons(grid_view(
      this, Icon::NAMES.size(), ICON_CELL, ICONS_PER_ROW,
      [](size_t i) {
        auto icon = Icon::make(Icon::NAMES[i], float(ICON_CELL), glm::vec4(1.0f));
        icon->set_bake(true);
        return std::make_pair(Icon::NAMES[i], std::unique_ptr<eng::Control>(std::move(icon)));
      },
      icon_rects));
  co_await eng::frames(STICKER_FRAMES);
  eng::Image icon_img = icons.get() ? icons.get()->image() : eng::Image();
  if (CanvasView* v = icons.get()) v->queue_free();

  eng::Weak<CanvasView> foods(grid_view(
      this, FOODS.size(), FOOD_CELL, FOODS_PER_ROW,
      [](size_t i) {
        auto food = FoodArt::make(FOODS[i], float(FOOD_CELL));
        food->set_bake(true);
        return std::make_pair(FOODS[i], std::unique_ptr<eng::Control>(std::move(food)));
      },
      food_rects));
  co_await eng::frames(STICKER_FRAMES);
  eng::Image food_img = foods.get() ? foods.get()->image() : eng::Image();
  if (CanvasView* v = foods.get()) v->queue_free();

  // One unreadable atlas drops both, because publish() takes them as a pair. ready() then stays
  // false and atlases_ready does not fire.
  if (icon_img.empty() || food_img.empty()) {
    eng::log_error(
        "[art] an atlas could not be read back; icons and food pictures draw themselves");
    co_return;
  }
  if (on_picture) {
    on_picture("atlas:icons", icon_img);
    on_picture("atlas:food", food_img);
  }
  auto icon_pic = canvas_image(icon_img, true);
  auto food_pic = canvas_image(food_img, true);
  // The texture references point at these two pictures, which are locals of this task. The pair
  // goes to ArtAtlases as keep_alive, so the pictures outlive the task.
  auto keep = std::make_shared<
      std::pair<std::shared_ptr<eng::CanvasImage>, std::shared_ptr<eng::CanvasImage>>>(icon_pic,
                                                                                       food_pic);
  (void)ArtAtlases::instance().publish(eng::TexRef::of(*icon_pic), std::move(icon_rects),
                                       eng::TexRef::of(*food_pic), std::move(food_rects), keep);
}

}  // namespace glim
