// Edit mode on the desk (desk_edit.cpp, desk_sheet.cpp): switching modes, placing decor at a
// free spot, dragging it within the floor and around other pieces, turning and removing it,
// picking a substrate, moving, turning, adding and removing desk props, and the edit sheet's
// tabs, strip and selection tools.
#include <cmath>
#include <filesystem>

#include "desk/desk_ui_fixture.h"
#include "engine/ui/grid_container.h"
#include "state/decor_db.h"
#include "state/desk_db.h"

using namespace desk_test;

namespace {

constexpr float PI_F = 3.14159265358979f;

}  // namespace

class DeskEditTest : public DeskUiTest {
 protected:
  // Opens the desk in edit mode on a tab, with the camera settled in its pose.
  DeskScene& open_edit(const std::string& tab = "decor") {
    open_ui();
    scene->set_mode("edit");
    if (tab != "decor") scene->_press_tab(tab);
    frames(40);
    ui->layout();
    return *scene;
  }

  // The tiles the strip shows now (tiles being thrown away are hidden).
  std::vector<eng::Button*> tiles() const {
    std::vector<eng::Button*> out;
    for (size_t i = 0; i < scene->strip->child_control_count(); ++i) {
      auto* b = dynamic_cast<eng::Button*>(scene->strip->child_control(i));
      if (b && b->is_visible() && !b->is_queued_for_deletion()) out.push_back(b);
    }
    return out;
  }
  eng::Button* tile(const std::string& id) const {
    for (eng::Button* b : tiles())
      if (b->name() == "Tile_" + id) return b;
    return nullptr;
  }
  eng::Button* sel_button(const char* name) const {
    return scene->sel_tools->find_child_of<eng::Button>(name);
  }

  const DecorEntry* entry(int64_t uid) const {
    for (const DecorEntry& e : gs->_find_terrarium(scene->_tid)->decor)
      if (e.uid == uid) return &e;
    return nullptr;
  }
  glm::vec2 node_xz(int64_t uid) const {
    const glm::vec3 p = scene->_decor_nodes.at(uid)->position();
    return {p.x, p.z};
  }
  // A finger pressed at a floor point, dragged through the given points and lifted, through
  // the desk's one dispatch of touches on the view.
  void drag_floor(glm::vec2 from, std::initializer_list<glm::vec2> through) {
    glm::vec2 last = floor_px(from.x, from.y);
    scene->_touch(eng::UiTouch::press(0, last));
    for (glm::vec2 p : through) {
      const glm::vec2 px = floor_px(p.x, p.y);
      scene->_touch(eng::UiTouch::drag(0, px, px - last));
      last = px;
    }
    scene->_touch(eng::UiTouch::release(0, last));
  }
  void forget_save() { std::filesystem::remove(dir / GameState::SAVE_FILE); }
};

TEST_F(DeskEditTest, EditModeStopsFollowingOpensTheTankAndDoneGlidesBackOnTheDecorTab) {
  const int64_t ant = add("ant", Stage::adult);
  open_ui();
  scene->set_focus(ant);
  frames(30);
  scene->set_mode("edit");
  EXPECT_EQ(scene->_focus, -1);
  EXPECT_EQ(scene->mode(), "edit");
  EXPECT_FALSE(scene->_lid->visible()) << "the camera looks into the open tank";
  EXPECT_TRUE(scene->edit_ui->is_visible());
  EXPECT_FALSE(scene->view_ui->is_visible());
  frames(40);
  const CamPose edit = scene->_cam_pose("edit");
  EXPECT_LT(glm::length(scene->cam->position() - edit.pos), 1e-4f);
  EXPECT_EQ(tiles().size(), DecorDB::ITEM_ORDER.size());

  scene->_press_tab("desk");
  frames(40);
  EXPECT_LT(glm::length(scene->cam->position() - DeskScene::CAM_DESK.pos), 1e-4f);
  scene->safe->find_child_of<eng::Button>("DoneButton")->pressed.emit();
  EXPECT_EQ(scene->mode(), "view");
  EXPECT_EQ(scene->_edit_tab, "decor");
  EXPECT_TRUE(scene->_lid->visible());
  frames(40);
  EXPECT_LT(glm::length(scene->cam->position() - scene->_cam_pose("view").pos), 1e-4f);
  scene->set_mode("edit");
  EXPECT_EQ(scene->_edit_tab, "decor") << "edit mode always opens on decor";
}

TEST_F(DeskEditTest, ANewPieceTakesTheFreeGridPointNearestTheCentreAndPaysOrTakesFromStock) {
  // A crowded tank: the centre and the points around it are taken.
  decor("stump", 0.0, 0.0);
  decor("pebble", 0.1, 0.0);
  decor("pebble", -0.1, 0.0);
  const DecorItemRow* fern = DecorDB::item("sorrel");
  ASSERT_NE(fern, nullptr);
  gs->data.coins = fern->cost;
  open_edit();
  forget_save();
  const size_t before = tank().decor.size();
  scene->_place_new("sorrel");
  ASSERT_EQ(tank().decor.size(), before + 1);
  const DecorEntry placed = tank().decor.back();
  EXPECT_EQ(gs->data.coins, 0);
  EXPECT_TRUE(saved());
  EXPECT_EQ(scene->_sel_decor, placed.uid);
  EXPECT_GE(placed.rot, 0.0);
  EXPECT_LT(placed.rot, 2.0 * PI_F);

  // It lies clear of every other piece, and no free grid point lies nearer the centre.
  const float r = float(DecorDB::radius("sorrel"));
  auto clear_at = [&](glm::vec2 p) {
    for (const DecorEntry& e : tank().decor)
      if (e.uid != placed.uid &&
          glm::length(p - glm::vec2(e.x, e.z)) < r + float(DecorDB::radius(e.item)))
        return false;
    return true;
  };
  const glm::vec2 at(placed.x, placed.z);
  EXPECT_TRUE(clear_at(at));
  EXPECT_GT(glm::length(at), 0.05f) << "the centre was taken";
  const GroundRect b = DeskScene::_bounds();
  for (int ix = 0; ix < 11; ++ix)
    for (int iz = 0; iz < 7; ++iz) {
      const glm::vec2 p(glm::mix(b.x + r, b.x + b.w - r, ix / 10.0f),
                        glm::mix(b.z + r, b.z + b.d - r, iz / 6.0f));
      if (glm::length(p) < glm::length(at) - 1e-4f) EXPECT_FALSE(clear_at(p)) << p.x << "," << p.y;
    }

  // It grows in from a fifth of its size with an overshoot.
  const glm::vec3 full(float(fern->scale));
  eng::Node3D* node = scene->_decor_nodes.at(placed.uid).get();
  EXPECT_LT(node->scale().x, full.x * 0.5f);
  float peak = 0.0f;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    peak = std::max(peak, node->scale().x);
  }
  EXPECT_GT(peak, full.x * 1.01f);
  EXPECT_NEAR(node->scale().x, full.x, 1e-4f);

  // Without coins a new one is refused; one in stock is placed free.
  scene->_place_new("sorrel");
  EXPECT_EQ(scene->_toast_text, "no_coins");
  EXPECT_EQ(tank().decor.size(), before + 1);
  gs->data.decor_stock["sorrel"] = 1;
  scene->_place_new("sorrel");
  EXPECT_EQ(tank().decor.size(), before + 2);
  EXPECT_EQ(gs->stock("sorrel"), 0);
}

TEST_F(DeskEditTest, AFullTankRefusesANewPieceWithoutTakingCoins) {
  gs->data.coins = 100000;
  open_edit();
  int placed = 0;
  for (; placed < 200; ++placed) {
    const size_t n = tank().decor.size();
    scene->_place_new("pebble");
    if (tank().decor.size() == n) break;
  }
  ASSERT_LT(placed, 200);
  EXPECT_GT(placed, 3);
  EXPECT_EQ(scene->_toast_text, "no_space");
  const int64_t coins = gs->data.coins;
  scene->_place_new("pebble");
  EXPECT_EQ(gs->data.coins, coins);
  std::vector<FootprintItem> items = scene->_decor_items();
  EXPECT_FALSE(Footprint::any_overlap(items));
}

TEST_F(DeskEditTest, DraggedDecorStaysOnTheFloorSlidesAroundOthersAndIsSavedOnRelease) {
  const int64_t rock = decor("moss_rock", -0.1, 0.0);
  const int64_t stump = decor("stump", 0.08, 0.0);
  open_edit();
  const float r = float(DecorDB::radius("moss_rock"));
  const float rs = float(DecorDB::radius("stump"));
  const GroundRect b = DeskScene::_bounds();

  // While a screen of the modal layer is open, the view takes no touch.
  scene->_modal->show();
  scene->_edit_touch(eng::UiTouch::press(0, floor_px(-0.1f, 0.0f)));
  EXPECT_EQ(scene->_sel_decor, -1);
  EXPECT_FALSE(scene->_dragging);
  scene->_modal->hide();

  // Against the side wall: the circle stays inside the floor.
  scene->_touch(eng::UiTouch::press(0, floor_px(-0.1f, 0.0f)));
  EXPECT_EQ(scene->_sel_decor, rock);
  EXPECT_TRUE(scene->_dragging);
  EXPECT_FALSE(sel_button("Rotate")->is_disabled());
  glm::vec2 last = floor_px(-0.1f, 0.0f);
  const glm::vec2 wall = floor_px(-0.3f, 0.0f);
  scene->_edit_touch(eng::UiTouch::drag(0, wall, wall - last));
  EXPECT_NEAR(node_xz(rock).x, b.x + r, 1e-3f);
  EXPECT_FALSE(saved()) << "a drag saves only when the finger lifts";
  const double rot = entry(rock)->rot;

  // Into the stump: pushed out to its rim.
  last = wall;
  const glm::vec2 into = floor_px(0.07f, 0.01f);
  scene->_edit_touch(eng::UiTouch::drag(0, into, into - last));
  EXPECT_GE(glm::length(node_xz(rock) - glm::vec2(0.08f, 0.0f)), r + rs - 0.0011f);
  EXPECT_LT(glm::length(node_xz(rock) - glm::vec2(0.08f, 0.0f)), r + rs + 0.01f);
  const glm::vec2 rested = node_xz(rock);
  scene->_edit_touch(eng::UiTouch::release(0, into));
  EXPECT_FALSE(scene->_dragging);
  ASSERT_NE(entry(rock), nullptr);
  EXPECT_NEAR(entry(rock)->x, rested.x, 1e-5);
  EXPECT_NEAR(entry(rock)->z, rested.y, 1e-5);
  EXPECT_DOUBLE_EQ(entry(rock)->rot, rot);
  EXPECT_TRUE(saved());
  EXPECT_EQ(entry(stump)->x, 0.08);

  // A press on empty floor keeps the selection and drags it from there.
  forget_save();
  drag_floor({-0.15f, 0.1f}, {{-0.12f, 0.08f}});
  EXPECT_EQ(scene->_sel_decor, rock);
  EXPECT_NEAR(entry(rock)->x, -0.12, 2e-3);
  EXPECT_TRUE(saved());
}

TEST_F(DeskEditTest, APieceWedgedBetweenOthersStaysAtItsLastFreePlace) {
  // Two stumps with a gap narrower than the pebble between them.
  const float rs = float(DecorDB::radius("stump"));
  const float rp = float(DecorDB::radius("pebble"));
  const float gap = rp;  // half the pebble's width
  const int64_t peb = decor("pebble", -0.15, 0.1);
  decor("stump", -(rs + gap / 2), 0.0);
  decor("stump", rs + gap / 2, 0.0);
  open_edit();
  scene->_sel_decor = peb;
  scene->_edit_touch(eng::UiTouch::press(0, floor_px(-0.15f, 0.1f)));
  const glm::vec2 from = floor_px(-0.15f, 0.1f), mid = floor_px(0.0f, 0.0f);
  scene->_edit_touch(eng::UiTouch::drag(0, mid, mid - from));
  // Wherever it ended, it overlaps neither stump.
  const glm::vec2 p = node_xz(peb);
  for (float sx : {-1.0f, 1.0f})
    EXPECT_GE(glm::length(p - glm::vec2(sx * (rs + gap / 2), 0.0f)), rs + rp - 0.0011f);
}

TEST_F(DeskEditTest, TurnsStackOnTheStoredTurnAndRemovingGivesThePieceBackToTheStock) {
  const int64_t rock = decor("moss_rock", -0.1, 0.0);
  const int64_t dish = decor("water_dish", 0.12, 0.05);
  open_edit();
  scene->_sel_decor = rock;
  scene->_refresh_sel_tools();
  forget_save();
  sel_button("Rotate")->pressed.emit();
  EXPECT_TRUE(saved());
  frames(3);  // the first turn is under way
  sel_button("Rotate")->pressed.emit();
  EXPECT_NEAR(entry(rock)->rot, 2.0 * DeskScene::TURN_STEP, 1e-5);
  // Released mid-turn, the drag keeps the turn the piece is heading for.
  scene->_edit_touch(eng::UiTouch::press(0, floor_px(-0.1f, 0.0f)));
  scene->_edit_touch(eng::UiTouch::release(0, floor_px(-0.1f, 0.0f)));
  EXPECT_NEAR(entry(rock)->rot, 2.0 * DeskScene::TURN_STEP, 1e-5);
  // Another piece turned at once does not stop the first one's turn halfway.
  scene->_sel_decor = dish;
  scene->_rotate_sel();
  frames(20);
  EXPECT_NEAR(scene->_decor_nodes.at(rock)->rotation().y, 2.0f * DeskScene::TURN_STEP, 1e-4f);
  EXPECT_NEAR(scene->_decor_nodes.at(dish)->rotation().y, entry(dish)->rot, 1e-4f);

  // The dish stays, and may still be dragged.
  scene->_sel_decor = dish;
  sel_button("Remove")->pressed.emit();
  EXPECT_EQ(scene->_toast_text, "dish_stays");
  EXPECT_NE(entry(dish), nullptr);
  EXPECT_EQ(scene->_sel_decor, dish);

  scene->_sel_decor = rock;
  eng::Node3D* node = scene->_decor_nodes.at(rock).get();
  eng::Weak<eng::Node3D> gone(node);
  sel_button("Remove")->pressed.emit();
  EXPECT_EQ(entry(rock), nullptr);
  EXPECT_EQ(gs->stock("moss_rock"), 1);
  EXPECT_EQ(scene->_sel_decor, -1);
  EXPECT_TRUE(sel_button("Rotate")->is_disabled());
  EXPECT_EQ(scene->_decor_nodes.count(rock), 0u);
  for (const ObstacleCircle& c : *scene->_obstacles)
    EXPECT_GT(glm::length(c.c - glm::vec2(-0.1f, 0.0f)), 1e-4f) << "creatures walk through again";
  frames(20);
  EXPECT_EQ(gone.get(), nullptr);
  EXPECT_EQ(scene->_decor_nodes.count(dish), 1u);
  EXPECT_EQ(text_of(tile("moss_rock"), "price"), "owned ×1");
}

TEST_F(DeskEditTest, ASubstrateIsBoughtOnceAndRefusedWithoutCoins) {
  const std::string start = tank().substrate;
  std::string want;
  for (std::string_view id : DecorDB::SUBSTRATE_ORDER)
    if (!gs->owns_substrate(std::string(id))) want = std::string(id);
  ASSERT_FALSE(want.empty()) << "one substrate is for sale";
  const int64_t cost = DecorDB::substrate(want)->cost;
  gs->data.coins = cost - 1;
  open_edit("substrate");
  ASSERT_NE(tile(want), nullptr);
  EXPECT_FALSE(tile(want)->is_disabled()) << "substrate tiles are never disabled";
  EXPECT_EQ(text_of(tile(want), "price"), std::to_string(cost));
  EXPECT_EQ(text_of(tile(start), "price"), "in_use");
  tile(want)->pressed.emit();
  EXPECT_EQ(scene->_toast_text, "no_coins");
  EXPECT_EQ(tank().substrate, start);
  EXPECT_EQ(gs->data.coins, cost - 1);

  gs->data.coins = cost;
  forget_save();
  tile(want)->pressed.emit();
  EXPECT_EQ(tank().substrate, want);
  EXPECT_EQ(gs->data.coins, 0);
  EXPECT_TRUE(saved());
  EXPECT_EQ(text_of(tile(want), "price"), "in_use");
  EXPECT_EQ(text_of(tile(start), "price"), "owned");
  // Back and forth between owned ones costs nothing.
  tile(start)->pressed.emit();
  tile(want)->pressed.emit();
  EXPECT_EQ(tank().substrate, want);
  EXPECT_EQ(gs->data.coins, 0);
}

TEST_F(DeskEditTest, TheDecorStripShowsStockAndPricesAndTabsResetTheSelection) {
  gs->data.coins = 0;
  gs->data.decor_stock["crystal"] = 2;
  const int64_t rock = decor("moss_rock", 0.0, 0.0);
  open_edit();
  ASSERT_EQ(tiles().size(), DecorDB::ITEM_ORDER.size());
  for (size_t i = 0; i < DecorDB::ITEM_ORDER.size(); ++i)
    EXPECT_EQ(tiles()[i]->name(), "Tile_" + std::string(DecorDB::ITEM_ORDER[i]));
  EXPECT_FALSE(tile("crystal")->is_disabled());
  EXPECT_EQ(text_of(tile("crystal"), "price"), "owned ×2");
  const DecorItemRow* fern = DecorDB::item("fern");
  EXPECT_EQ(tile("fern")->is_disabled(), fern->cost > 0);
  EXPECT_EQ(text_of(tile("fern"), "price"), std::to_string(fern->cost));
  gs->data.coins = fern->cost;
  scene->_fill_strip();
  EXPECT_FALSE(tile("fern")->is_disabled());
  EXPECT_EQ(tiles().size(), DecorDB::ITEM_ORDER.size()) << "one set of tiles after a refill";

  // Decor to substrate keeps the camera; the selection goes either way.
  scene->_sel_decor = rock;
  const glm::vec3 eye = scene->cam->position();
  scene->edit_ui->find_child_of<eng::Button>("Tab_substrate")->pressed.emit();
  EXPECT_EQ(scene->_edit_tab, "substrate");
  EXPECT_EQ(scene->_sel_decor, -1);
  EXPECT_EQ(tiles().size(), DecorDB::SUBSTRATE_ORDER.size());
  frames(30);
  EXPECT_LT(glm::length(scene->cam->position() - eye), 1e-4f);
  // In the substrate tab the view still moves decor.
  drag_floor({0.0f, 0.0f}, {{0.05f, 0.05f}});
  EXPECT_EQ(scene->_sel_decor, rock);
  EXPECT_GT(entry(rock)->x, 0.03);

  scene->edit_ui->find_child_of<eng::Button>("Tab_desk")->pressed.emit();
  EXPECT_EQ(scene->_sel_decor, -1);
  EXPECT_EQ(tiles().size(), DeskDB::ORDER.size());
  EXPECT_EQ(text_of(tiles()[0], "price"), "free");
  auto* hint = scene->edit_ui->find_child_of<eng::Label>("EditHint");
  EXPECT_EQ(hint->text(), "desk_hint");
}

TEST_F(DeskEditTest, TheTerrariumMovesLikeAPropButStopsClearOfOthersAndCannotBeTurnedOrRemoved) {
  open_edit("desk");
  // Pick the terrarium at its footprint centre and drag it toward the lamp on its right.
  const GroundPoint c0 = scene->_prop_centre(0);
  auto desk_px = [&](GroundPoint p) {
    const auto px = DeskLens::to_screen(scene->cam, {p.x, DeskScene::PROP_MARK_H, p.y});
    EXPECT_TRUE(px.has_value());
    return px ? *px : glm::vec2(0.0f);
  };
  scene->_edit_touch(eng::UiTouch::press(0, desk_px(c0)));
  ASSERT_EQ(scene->_sel_prop, 0);
  EXPECT_TRUE(sel_button("Rotate")->is_disabled());
  EXPECT_TRUE(sel_button("Remove")->is_disabled());
  EXPECT_FLOAT_EQ(scene->sel_tools->modulate().a, 0.35f);
  glm::vec2 last = desk_px(c0);
  for (float x = 0.0f; x <= 0.7f; x += 0.02f) {
    const glm::vec2 px = desk_px({c0.x + x, c0.y});
    scene->_edit_touch(eng::UiTouch::drag(0, px, px - last));
    last = px;
  }
  const GroundPoint stopped = scene->_terr_xz();
  EXPECT_GT(stopped.x, c0.x + 0.02f) << "it moved";
  EXPECT_LT(stopped.x, c0.x + 0.69f) << "it stopped at the lamp";
  EXPECT_TRUE(scene->_prop_free(0, scene->_prop_rect(0)));
  forget_save();
  scene->_edit_touch(eng::UiTouch::release(0, last));
  EXPECT_TRUE(saved());
  EXPECT_NEAR(gs->data.desk.terrarium[0], stopped.x, 1e-5);
  // The edit pose goes with it.
  EXPECT_NEAR(scene->_cam_pose("edit").pos.x, DeskScene::CAM_EDIT.pos.x + stopped.x, 1e-5f);

  // Pressing the bare wall end of the desk selects nothing.
  scene->_edit_touch(eng::UiTouch::press(0, {5.0f, 5.0f}));
  EXPECT_EQ(scene->_sel_prop, -1);
  EXPECT_FALSE(scene->_dragging);

  // The next opening shows it where it was left.
  scene->queue_free();
  frames(1);
  open_ui();
  EXPECT_NEAR(scene->_terr_xz().x, stopped.x, 1e-5f);
}

TEST_F(DeskEditTest, PropsAreAddedAtTheFreePointNearestTheFrontTurnedOnlyWhereTheyFitAndRemoved) {
  gs->data.desk = DeskDB::default_layout();
  open_edit("desk");
  const size_t before = gs->data.desk.props.size();
  forget_save();
  tile("gnome")->pressed.emit();
  ASSERT_EQ(gs->data.desk.props.size(), before + 1);
  EXPECT_TRUE(saved());
  const DeskProp gnome = gs->data.desk.props.back();
  EXPECT_EQ(scene->_sel_prop, gnome.uid);
  EXPECT_FALSE(sel_button("Remove")->is_disabled());
  EXPECT_LE(std::abs(gnome.rot), 0.6 + 1e-9);
  EXPECT_TRUE(scene->_prop_free(gnome.uid, scene->_prop_rect(gnome.uid)));
  // Near (0, 0.3): nothing stands there in the default layout but the terrarium's front edge.
  EXPECT_LT(glm::length(glm::vec2(gnome.x, gnome.z) - glm::vec2(0.0f, 0.3f)), 0.12f);

  // Turning it where it fits is saved; next to the terrarium the lamp's turn is refused.
  forget_save();
  sel_button("Rotate")->pressed.emit();
  EXPECT_TRUE(saved());
  EXPECT_NEAR(gs->data.desk.props.back().rot, scene->_props.at(gnome.uid)->rotation().y, 1e-5);

  // Removing it.
  sel_button("Remove")->pressed.emit();
  EXPECT_EQ(gs->data.desk.props.size(), before);
  EXPECT_EQ(scene->_props.count(gnome.uid), 0u);
  EXPECT_EQ(scene->_sel_prop, -1);

  // Adding until the desk is full ends with no_space and adds nothing more.
  size_t n = gs->data.desk.props.size();
  for (int i = 0; i < 300; ++i) {
    scene->_add_prop("binder");
    if (gs->data.desk.props.size() == n) break;
    n = gs->data.desk.props.size();
  }
  EXPECT_EQ(scene->_toast_text, "no_space");
  frames(1);
  for (const auto& [uid, node] : scene->_props) {
    ASSERT_NE(node.get(), nullptr) << uid;
    EXPECT_TRUE(scene->_prop_free(uid, scene->_prop_rect(uid))) << uid;
  }
}

TEST_F(DeskEditTest, ATurnThatWouldTouchTheTerrariumIsTurnedBack) {
  gs->data.desk.props.clear();
  gs->data.desk.next_uid = 9;
  open_edit("desk");
  scene->_add_prop("lamp");
  const int64_t uid = scene->_sel_prop;
  ASSERT_GT(uid, 0);
  // The lamp stands with its long side along z, 1.2 cm right of the glass.
  eng::Node3D* node = scene->_props.at(uid).get();
  glm::vec3 r = node->rotation();
  r.y = 0.0f;
  node->set_rotation(r);
  GroundRect now = Footprint::settle(node, {0.5f, 0.2f}, 0.0f);
  if (now.w > now.d) {
    r.y = PI_F / 2;
    node->set_rotation(r);
    now = Footprint::settle(node, {0.5f, 0.2f}, 0.0f);
  }
  ASSERT_GT(now.d, now.w + 0.05f) << "the lamp is longer than wide";
  const GroundRect t = scene->_prop_rect(0);
  const GroundPoint beside{t.x + t.w + 0.012f + now.w / 2, t.z + t.d / 2};
  ASSERT_TRUE(scene->_try_move_prop(uid, beside));
  const float yaw = node->rotation().y;
  forget_save();
  scene->_rotate_prop();
  EXPECT_EQ(scene->_toast_text, "no_space");
  EXPECT_FLOAT_EQ(node->rotation().y, yaw);
  EXPECT_TRUE(scene->_prop_free(uid, scene->_prop_rect(uid)));
  EXPECT_FALSE(saved());

  // Well away from the glass the same turn is made and kept.
  ASSERT_TRUE(scene->_try_move_prop(uid, {0.6f, 0.2f}));
  scene->_rotate_prop();
  EXPECT_NEAR(node->rotation().y, yaw + DeskScene::TURN_STEP, 1e-5f);
  EXPECT_TRUE(saved());
  EXPECT_NEAR(gs->data.desk.props.back().rot, yaw + DeskScene::TURN_STEP, 1e-5);
  EXPECT_NEAR(gs->data.desk.props.back().x, 0.6, 1e-3);
}
