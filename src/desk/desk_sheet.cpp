// The edit sheet in the desk's side column: its three tabs (decor, substrate, desk props), the
// scrolling catalogue strip of picture tiles with their prices, the rotate and remove buttons
// for what is selected in the 3D view, and the hint line above the view.
#include <algorithm>
#include <map>
#include <memory>

#include "art/art.h"
#include "art/art_canvas_view.h"
#include "desk/desk_scene.h"
#include "engine/core/res_path.h"
#include "engine/render/image.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/decor_db.h"
#include "state/desk_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// One tab of the sheet. The id is what _edit_tab holds and what the code compares against, while
// text is a key for the text source, so the two may differ, as they do in the "desk" row.
struct TabRow {
  const char* id;
  const char* icon;
  const char* text;
};
// These ids are compared as plain strings in _build_edit_ui, _press_tab and _strip_tiles.
// _strip_tiles handles "desk" and "decor" by name and treats whatever is left as the substrate
// tab, so a fourth row here would show substrates until it gets its own branch there.
constexpr TabRow TABS[] = {{"decor", "leaf", "decor"},
                           {"substrate", "layers", "substrate"},
                           {"desk", "terrarium", "desk_items"}};

constexpr float HINT_TOP = 118.0f;
constexpr float TILE_PICTURE = 256.0f;  // px of a substrate's picture

// A substrate's colour texture as a picture the canvas can draw, loaded once for the run;
// empty when the file is missing.
eng::TexRef substrate_picture(const std::string& id) {
  // The map holds the pictures for the rest of the run and no entry is erased, so the image behind
  // a returned TexRef is not freed while tiles still draw it.
  static std::map<std::string, std::shared_ptr<eng::CanvasImage>> cache;
  auto it = cache.find(id);
  if (it == cache.end()) {
    const eng::Image img =
        eng::Image::load(eng::resource_path(DecorDB::substrate_textures(id).albedo));
    std::shared_ptr<eng::CanvasImage> pic;
    // A failed load leaves pic null, and the null is stored like a picture. The file is therefore
    // tried once per id, and later calls for that id go straight to the empty TexRef.
    if (!img.empty())
      pic = canvas_image(img.scaled_bilinear(int(TILE_PICTURE), int(TILE_PICTURE)), true);
    it = cache.emplace(id, std::move(pic)).first;
  }
  return it->second ? eng::TexRef::of(*it->second) : eng::TexRef();
}

}  // namespace

// ==== the sheet ====

void DeskScene::_build_edit_ui(eng::Control* parent) {
  const TextSource& tx = gs().text();
  // Both pointers refer to controls of the previous sheet. _fill_strip and _refresh_sel_tools
  // return early on null, so clearing them here keeps those methods off old controls until the new
  // ones exist.
  strip = nullptr;
  sel_tools = nullptr;
  edit_ui = parent->add<eng::Control>();
  edit_ui->set_name("EditUi");
  edit_ui->set_anchors_preset(eng::LayoutPreset::FullRect);
  edit_ui->set_mouse_filter(eng::MouseFilter::Ignore);
  const bool desk = _edit_tab == "desk";

  auto hint = UI::label(tx.t(desk ? "desk_hint" : "edit_hint"), 22.0f, UI::SOFT, UI::Align::Left);
  hint->set_name("EditHint");
  hint->set_anchors(0.0f, 0.0f, 1.0f, 0.0f);
  // Top and bottom get the same offset from the same anchor, so the hint's box has no height of
  // its own. Its left edge starts at SIDE_W, beside the side column.
  hint->set_offsets(SIDE_W, HINT_TOP, 0.0f, HINT_TOP);
  hint->set_max_lines(1);
  hint->set_mouse_filter(eng::MouseFilter::Ignore);
  edit_ui->add_child(std::move(hint));

  eng::Control* side = _side(edit_ui);
  auto* sheet = side->add_child(UI::hud_panel());
  sheet->set_name("EditSheet");
  sheet->set_anchors_preset(eng::LayoutPreset::FullRect);
  auto* col = sheet->add<eng::VBoxContainer>(14.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);

  auto* tabs = col->add<eng::HBoxContainer>(8.0f);
  tabs->set_name("Tabs");
  tabs->set_mouse_filter(eng::MouseFilter::Ignore);
  for (const TabRow& t : TABS) {
    const bool on = _edit_tab == t.id;
    auto* b = tabs->add_child(
        UI::button(tx.t(t.text), on ? "selected" : "glass", 20.0f, {0.0f, 60.0f}, t.icon));
    b->set_name(std::string("Tab_") + t.id);
    // Equal widths whatever the words: each takes a third of the row.
    b->set_custom_minimum_size({0.0f, 60.0f});
    b->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    b->set_clip_children(true);
    // The handler keeps its own string, because it runs long after the loop variable is gone.
    const std::string id = t.id;
    b->pressed.connect(b, [this, id] { _press_tab(id); });
  }

  // The scroll area takes the height that the tab row and the tool row leave over. The grid inside
  // starts empty: its tiles come from _fill_strip, not from this method.
  auto* scroll = col->add<eng::ScrollContainer>();
  scroll->set_name("StripScroll");
  scroll->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  strip = scroll->add<eng::GridContainer>(3, 12.0f, 12.0f);
  strip->set_name("Strip");
  strip->set_mouse_filter(eng::MouseFilter::Ignore);

  auto* row = col->add<eng::HBoxContainer>(10.0f);
  row->set_name("SelTools");
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* rot = row->add_child(UI::button(tx.t("rotate"), "glass", 21.0f, {0.0f, 60.0f}, "rotate"));
  rot->set_name("Rotate");
  auto* del = row->add_child(UI::button(tx.t("remove"), "danger", 21.0f, {0.0f, 60.0f}, "trash"));
  del->set_name("Remove");
  // A zero minimum width together with the expand flag shares the row evenly between the two
  // buttons, as with the tabs above.
  for (eng::Button* b : {rot, del}) {
    b->set_custom_minimum_size({0.0f, 60.0f});
    b->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  }
  // The tab is looked at when the button is pressed. The same two buttons act on the selected prop
  // on the desk tab and on the selected decor piece on the other two.
  rot->pressed.connect(rot, [this] {
    if (_edit_tab == "desk")
      _rotate_prop();
    else
      _rotate_sel();
  });
  del->pressed.connect(del, [this] {
    if (_edit_tab == "desk")
      _remove_prop();
    else
      _remove_sel();
  });
  // Set once both buttons are in the row, and before the refresh, which does nothing while
  // sel_tools is null and otherwise walks the row's children.
  sel_tools = row;
  _refresh_sel_tools();
}

// Switches the tab by dropping selection and drag, then rebuilding the whole interface. The camera
// moves when the switch crosses between the desk and the terrarium: decor to substrate leaves it
// alone, substrate to desk sends it to "desk", and desk to decor sends it to "edit".
void DeskScene::_press_tab(const std::string& tab) {
  // Has to be read before _edit_tab is overwritten, or the comparison at the end could not tell
  // that the view changed.
  const bool was_desk = _edit_tab == "desk";
  _edit_tab = tab;
  // -1 means nothing is selected. An index left over from the old tab would otherwise light up the
  // rotate and remove buttons for something the user no longer sees as chosen.
  _sel_prop = -1;
  _sel_decor = -1;
  _dragging = false;
  _build_ui();
  if (was_desk != (tab == "desk")) _cam_go(tab == "desk" ? "desk" : "edit");
}

void DeskScene::_refresh_sel_tools() {
  if (!sel_tools) return;
  // The two indexes have different limits. Prop 0 is the terrarium itself, so selecting it leaves
  // the tools dimmed, while decor entry 0 is an ordinary piece that can be turned and removed.
  const bool any = _edit_tab == "desk" ? _sel_prop > 0 : _sel_decor >= 0;
  sel_tools->set_alpha(any ? 1.0f : 0.35f);
  for (size_t i = 0; i < sel_tools->child_control_count(); ++i)
    if (auto* b = dynamic_cast<eng::Button*>(sel_tools->child_control(i))) b->set_disabled(!any);
}

// ==== the strip ====

std::unique_ptr<eng::Button> DeskScene::_tile(const eng::TexRef& photo, const std::string& title,
                                              const std::string& price, std::string_view price_icon,
                                              std::string_view kind) {
  // The tile is one button with its content laid over it. The containers and the photo ignore the
  // mouse, so that a press on them counts as a press on the tile.
  auto b = std::make_unique<eng::Button>();
  b->set_custom_minimum_size({150.0f, 200.0f});
  b->set_focusable(false);
  (void)UI::_style_button(b.get(), kind, 24.0f, 0.0f);
  auto* m = b->add<eng::MarginContainer>(eng::Sides(10.0f, 10.0f, 10.0f, 10.0f));
  m->set_anchors_preset(eng::LayoutPreset::FullRect);
  m->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* col = m->add<eng::VBoxContainer>(6.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* frame = col->add_child(UI::photo(photo, {130.0f, 110.0f}, 16.0f));
  frame->set_name("Photo");
  frame->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* t = col->add_child(UI::label(title, 19.0f, UI::WHITE, UI::Align::Center, false));
  t->set_name("Title");
  t->set_font(UI::font_semibold());
  t->set_overrun(eng::Label::Overrun::Ellipsis);
  t->set_max_lines(1);
  // A minimum width of 1 lets the label be narrower than its text. A long title then ends in an
  // ellipsis instead of widening its grid column.
  t->set_custom_minimum_size({1.0f, 0.0f});
  auto* r = col->add<eng::HBoxContainer>(6.0f);
  r->set_name("Price");
  r->set_alignment(eng::BoxContainer::Align::Center);
  r->set_mouse_filter(eng::MouseFilter::Ignore);
  // An empty icon name leaves the icon out, which owned substrates use. "coin" is drawn in gold,
  // other icons in the accent colour.
  if (!price_icon.empty())
    r->add_child(UI::icon(price_icon, 22.0f, price_icon == "coin" ? UI::GOLD : UI::ACCENT));
  auto* p = r->add_child(UI::label(price, 18.0f, UI::SOFT, UI::Align::Left, false));
  p->set_name("PriceText");
  b->set_meta_control("title", t);
  b->set_meta_control("price", p);
  return b;
}

void DeskScene::_fill_strip() {
  if (!strip) return;
  // Numbers this fill so that a waiting one can tell it is outdated. Say fill 1 waits for photos
  // and the user opens the substrate tab: fill 2 builds its tiles at once, and when fill 1 wakes
  // it finds 1 against 2 and stops.
  const int fill = ++_fills;
  Art* art = Art::instance();
  // Decor and desk tiles show photos made by Art, so they wait until those are done. Substrate
  // tiles load their own files, and without an Art instance there is nothing to wait for, so both
  // go on directly.
  if (_edit_tab != "substrate" && art && !art->decor_done) {
    start(_fill_strip_after_photos(fill, _builds));
    return;
  }
  _strip_tiles();
}

eng::Task DeskScene::_fill_strip_after_photos(int fill, int build) {
  if (Art* art = Art::instance()) co_await art->ensure_decor();
  // A later fill, or a rebuild that threw this strip away, has the last word.
  if (fill != _fills || build != _builds || !strip) co_return;
  _strip_tiles();
}

void DeskScene::_strip_tiles() {
  // queue_free removes a tile later, not here, so old tiles are still children when the new ones
  // are added. Hiding them takes them out of view at once, and those queued by an earlier fill are
  // skipped. A child's index in the strip is therefore not its place in the catalogue.
  for (size_t i = 0; i < strip->child_control_count(); ++i) {
    eng::Control* c = strip->child_control(i);
    if (c->is_queued_for_deletion()) continue;
    c->hide();
    c->queue_free();
  }
  const TextSource& tx = gs().text();
  const Art* art = Art::instance();
  const int64_t coins = gs().data.coins;
  auto add = [this](std::unique_ptr<eng::Button> tile, const std::string& id,
                    std::function<void()> press) {
    tile->set_name("Tile_" + id);
    eng::Button* b = strip->add_child(std::move(tile));
    b->pressed.connect(b, std::move(press));
    return b;
  };
  if (_edit_tab == "desk") {
    for (std::string_view v : DeskDB::ORDER) {
      // The press handler captures this copy, so it does not depend on the loop's string_view.
      const std::string item(v);
      const eng::TexRef pic = art ? art->decor_photo("desk:" + item) : eng::TexRef();
      add(_tile(pic, tx.t(item), tx.t("free"), "plus"), item, [this, item] { _add_prop(item); });
    }
  } else if (_edit_tab == "decor") {
    for (std::string_view v : DecorDB::ITEM_ORDER) {
      const std::string item(v);
      const DecorItemRow* row = DecorDB::item(item);
      const int64_t cost = row ? row->cost : 0;
      const int64_t n = gs().stock(item);
      const eng::TexRef pic = art ? art->decor_photo(item) : eng::TexRef();
      auto tile = n > 0 ? _tile(pic, tx.t(item), Loc::format("%s ×%d", {tx.t("owned"), n}), "check")
                        : _tile(pic, tx.t(item), std::to_string(cost), "coin");
      // Pieces in stock can be placed whatever the balance. With a cost of 50 and 30 coins, a tile
      // with none in stock is disabled, while one showing ×1 stays active.
      tile->set_disabled(n == 0 && coins < cost);
      add(std::move(tile), item, [this, item] { _place_new(item); });
    }
  } else {
    // May be null when _tid matches no terrarium. In that case no substrate is marked as in use.
    const Terrarium* t = gs()._find_terrarium(_tid);
    for (std::string_view v : DecorDB::SUBSTRATE_ORDER) {
      const std::string id(v);
      const bool in_use = t && t->substrate == id;
      const SubstrateRow* row = DecorDB::substrate(id);
      const eng::TexRef pic = substrate_picture(id);
      std::unique_ptr<eng::Button> tile;
      // Being in use is tested before ownership, so the current substrate gets the selected look
      // rather than the owned one. Tiles with a price are not disabled for lack of coins, so
      // _pick_substrate can be called when the balance is too low.
      if (in_use)
        tile = _tile(pic, tx.t(id), tx.t("in_use"), "check", "selected");
      else if (gs().owns_substrate(id))
        tile = _tile(pic, tx.t(id), tx.t("owned"), "");
      else
        tile = _tile(pic, tx.t(id), std::to_string(row ? row->cost : 0), "coin");
      add(std::move(tile), id, [this, id] { _pick_substrate(id); });
    }
  }
}

}  // namespace glim
