// Edit mode and the desk's shop screens as the player sees them, with the decor photos made by
// the studio: the decor tab with its markers (build/desk/desk_edit.png), the substrate and desk
// tabs (desk_sheet.png, desk_sheet_desk.png), the shop's two tabs (desk_shop.png,
// desk_shop_tools.png) and the cultures (desk_cultures.png), and the sheet in three more
// languages (desk_edit_de.png, _ru, _ja). Fills that overlap while the photos are being made
// leave one set of tiles.
#include <filesystem>

#include "art/art.h"
#include "desk/desk_lens.h"
#include "desk/desk_ui_fixture.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_text.h"
#include "services/loc.h"
#include "state/decor_db.h"
#include "state/desk_db.h"

using namespace desk_test;

namespace {

size_t shown_tiles(const eng::GridContainer* strip) {
  size_t n = 0;
  for (size_t i = 0; i < strip->child_control_count(); ++i) {
    const eng::Control* c = strip->child_control(i);
    n += c->is_visible() && !c->is_queued_for_deletion();
  }
  return n;
}

// The first label under a control, depth first.
const eng::Label* first_label(const eng::Control* c) {
  for (size_t i = 0; i < c->child_control_count(); ++i) {
    const eng::Control* k = c->child_control(i);
    if (const auto* l = dynamic_cast<const eng::Label*>(k)) return l;
    if (const eng::Label* l = first_label(k)) return l;
  }
  return nullptr;
}

}  // namespace

TEST_F(DeskUiTest, EditModeTheSheetTabsTheShopAndTheCulturesAsThePlayerSeesThem) {
  REQUIRE_GL();
  eng::CanvasRenderer renderer;
  ASSERT_TRUE(renderer.init());
  Loc loc;
  LocTextSource texts(loc);
  use_texts(texts);
  // The studio makes only what it is asked for: the fonts now, the decor photos on demand.
  auto owned_art = std::make_unique<Art>();
  (void)owned_art->start(&loc);
  Art* art = tree.root()->add_child(std::move(owned_art));

  decor("water_dish", 0.14, 0.07);
  decor("fern", -0.12, -0.05);
  decor("moss_rock", 0.02, -0.07);
  decor("pebble", -0.02, 0.08);
  decor("crystal", 0.13, -0.06);
  for (const char* t : {"ladybug", "ant", "snail"}) add(t, Stage::adult, 1, 70, 90);
  gs->data.coins = 640;
  gs->data.decor_stock["stump"] = 2;
  gs->data.found["ladybug"] = FoundEntry{};
  gs->data.found["mantis"] = FoundEntry{};
  gs->data.found["lizard"] = FoundEntry{};
  gs->data.desk = DeskDB::default_layout();
  auto* view = open_in_view({W, H});
  ASSERT_TRUE(scene->set_up());
  frames(20);

  const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/desk";
  std::filesystem::create_directories(dir);
  eng::RenderTarget rt;
  ASSERT_TRUE(rt.create(W, H, 0, false));
  auto back = std::make_shared<eng::CanvasImage>(W, H, eng::CanvasImage::Format::RGBA8);
  auto* pic = ui->add_layer("backdrop", -10)->add<eng::TextureRect>();
  pic->set_anchors_preset(eng::LayoutPreset::FullRect);
  pic->set_texture(eng::TexRef::of(*back));
  // One frame of the game loop: the scene, then every view in the tree (the studio's too).
  auto frame = [&] {
    frames(1);
    eng::window_view().draw(tree, 16, 16, tree.real_time());
  };
  auto shot = [&](const std::string& name) {
    for (int i = 0; i < 3; ++i) frame();
    view->draw(0.0);
    const eng::Image img3d = view->image();
    std::copy(img3d.data().begin(), img3d.data().end(), back->data());
    back->mark_changed();
    ui->layout();
    rt.bind();
    eng::DrawList dl;
    ui->record(dl);
    renderer.render(dl, eng::canvas_target(rt), ui->pixel_scale());
    const eng::Image img = rt.read_pixels();
    EXPECT_TRUE(img.save_png(dir + "/" + name + ".png")) << name;
    return img;
  };

  // Entering edit mode asks for the decor photos; a second fill while they are made must
  // not double the tiles.
  scene->set_mode("edit");
  ASSERT_NE(scene->strip, nullptr);
  EXPECT_EQ(shown_tiles(scene->strip), 0u) << "the strip waits for the photos";
  scene->_fill_strip();
  for (int i = 0; i < 3000 && !art->decor_done; ++i) frame();
  ASSERT_TRUE(art->decor_done);
  frame();
  EXPECT_EQ(shown_tiles(scene->strip), DecorDB::ITEM_ORDER.size());
  EXPECT_TRUE(art->decor_photo("fern").valid());

  // Decor tab: the rock selected (brackets), the others with marker dots.
  for (const DecorEntry& e : tank().decor)
    if (e.item == "moss_rock") scene->_sel_decor = e.uid;
  scene->_refresh_sel_tools();
  for (int i = 0; i < 40; ++i) frame();
  const eng::Image edit = shot("desk_edit");
  const eng::Rect2 sheet = scene->edit_ui->find_child("EditSheet")->global_rect();
  EXPECT_LE(sheet.right(), DeskScene::SIDE_W);
  EXPECT_GT(sheet.size.y, 400.0f);
  // The selection's green brackets stand over the rock.
  for (const auto& [uid, node] : scene->_decor_nodes)
    if (uid == scene->_sel_decor) {
      const auto at = scene->_decor_screen_pos(node.get());
      ASSERT_TRUE(at.has_value());
      int green = 0;
      for (int dy = -60; dy <= 60; ++dy)
        for (int dx = -60; dx <= 60; ++dx) {
          const glm::vec4 p = edit.pixel(int(at->x) + dx, int(at->y) + dy);
          green += p.g > 0.85f && p.r > 0.6f && p.r < 0.8f && p.b > 0.5f && p.b < 0.7f;
        }
      EXPECT_GT(green, 40) << "brackets drawn";
    }

  scene->edit_ui->find_child_of<eng::Button>("Tab_substrate")->pressed.emit();
  EXPECT_EQ(shown_tiles(scene->strip), DecorDB::SUBSTRATE_ORDER.size());
  (void)shot("desk_sheet");

  scene->edit_ui->find_child_of<eng::Button>("Tab_desk")->pressed.emit();
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(shown_tiles(scene->strip), DeskDB::ORDER.size());
  scene->_sel_prop = 2;  // the lamp
  scene->_refresh_sel_tools();
  (void)shot("desk_sheet_desk");

  scene->set_mode("view");
  for (int i = 0; i < 40; ++i) frame();
  scene->_open_shop();
  (void)shot("desk_shop");
  scene->_shop_tab = "tools";
  scene->_open_shop();
  (void)shot("desk_shop_tools");
  scene->_open_cultures();
  const eng::Image cultures = shot("desk_cultures");
  // The screen covers the desk: the dim and the panel darken the whole picture.
  EXPECT_LT(glt::luminance(cultures.pixel(W / 2, H - 10)), 0.5f);

  // Longer words still fit the tabs and the selection tools.
  scene->_modal->hide();
  scene->set_mode("edit");
  for (int i = 0; i < 40; ++i) frame();
  for (const char* lang : {"de", "ru", "ja"}) {
    loc.set_lang(lang);
    scene->_build_ui();
    ui->refresh_all();
    (void)shot(std::string("desk_edit_") + lang);
    for (const char* name : {"Tab_decor", "Tab_substrate", "Tab_desk", "Rotate", "Remove"}) {
      const eng::Control* b = scene->edit_ui->find_child(name);
      ASSERT_NE(b, nullptr) << name;
      const eng::Label* l = first_label(b);
      ASSERT_NE(l, nullptr) << name;
      EXPECT_LE(l->global_rect().right(), b->global_rect().right() + 0.5f) << lang << " " << name;
      EXPECT_GE(l->global_rect().left(), b->global_rect().left() - 0.5f) << lang << " " << name;
    }
  }
  loc.set_lang("en");
}
