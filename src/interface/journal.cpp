// The field journal: a ring-bound book of two paper pages over a blurred dim. The left page
// holds every species as a sticker slot, the right page the entry of the selected one.
// Index: handwriting and paper ... hand, paper_page; the book ... notebook; left page ...
// NbSlot; right page ... fill_entry (journal_page.cpp); binding ... draw_gutter.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/art.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "engine/scene/tween.h"
#include "engine/scene/weak.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_rect.h"
#include "interface/journal_book.h"
#include "interface/journal_entry.h"
#include "interface/panel_parts.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

using namespace journal;

// Builds the journal overlay and keeps the sticker slots on the left in step with the entry on the
// right. Panels::notebook reads the found species and seen stages once, while opening, and makes
// one NbSlot per species. A press on a slot runs Book::select, which moves the red ring and has
// fill_entry rewrite the right column, so slots and column must be stored in the book before the
// first selection. A slot takes its sticker from Art at once or, failing that, waits for the
// sticker_ready signal.
glm::vec4 Panels::nb_rarity_ink(std::string_view rarity) {
  if (rarity == "rare") return {0.12f, 0.3f, 0.6f, 1.0f};
  if (rarity == "legendary") return {0.68f, 0.45f, 0.05f, 1.0f};
  return {0.2f, 0.45f, 0.18f, 1.0f};
}

int Panels::_nb_tilt(std::string_view type) {
  // The remainder is 0 to 12, so the tilt runs from -6 to 6 degrees; a remainder of 2 gives -4. It
  // depends on the name alone, so a species leans the same way at every opening. The modulo is
  // taken unsigned, before the cast, because a large hash cast to int first could turn negative
  // and leave that range.
  return int(eng::fnv1a32(type) % 13u) - 6;
}

namespace journal {

std::string tr(std::string_view key) {
  return panel_text(key);
}

void place_at(eng::Control* c, glm::vec2 pos, glm::vec2 size) {
  // With all anchors at zero the offsets count from the parent's top-left corner. Position (5, 0)
  // with size (124, 108) gives the edges 5, 0, 129 and 108.
  c->set_anchors(0, 0, 0, 0);
  c->set_offsets(pos.x, pos.y, pos.x + size.x, pos.y + size.y);
}

const std::shared_ptr<eng::CanvasMaterial>& silhouette_material() {
  // Made on the first call and then shared by every unknown sticker, so changing a parameter on it
  // recolours all of them.
  static std::shared_ptr<eng::CanvasMaterial> m = [] {
    auto mat = std::make_shared<eng::CanvasMaterial>(SILHOUETTE_SHADER);
    mat->set_param("tone", glm::vec4(0.27f, 0.16f, 0.08f, 0.55f));
    return mat;
  }();
  return m;
}

std::unique_ptr<eng::Label> hand(const std::string& text, float size, glm::vec4 color,
                                 float weight) {
  return Panels::_hand(text, size, color, weight);
}

// A page: the letters' paper without its own shadow and folds, with the page's margins.
PaperPage paper_page(eng::Control* parent, eng::Sides margins, float separation) {
  Panels::Paper p = Panels::_paper(parent);
  eng::StyleBox face = p.paper->style();
  face.set_shadow({0, 0, 0, 0}, 0.0f, {0, 0});
  p.paper->set_style(face);
  p.paper->set_custom_minimum_size(Panels::NB_PAGE);
  p.paper->set_clip_children(true);
  if (p.material) p.material->set_param("folds", 0.0f);
  // The margins belong to the container around the column, not to the column itself. If the parent
  // is of another type, the page keeps the margins it came with.
  if (auto* m = dynamic_cast<eng::MarginContainer*>(p.v->parent_control())) m->set_margins(margins);
  p.v->set_separation(separation);
  return {p.paper, p.v};
}

void draw_gutter(eng::DrawList& dl, glm::vec2 size) {
  constexpr float HALF = GUTTER_W * 0.5f;
  for (int d = 0; d < int(HALF); ++d) {
    // The shade deepens towards the seam: d = 0 is fully clear, d = 22 has an alpha of about 0.04
    // and d = 43 about 0.19. The second line mirrors it from the right edge at four fifths of the
    // strength, and the two halves meet at columns 43 and 44.
    const float a = 0.2f * std::pow(float(d) / HALF, 2.2f);
    const glm::vec4 brown{0.2f, 0.12f, 0.04f, a};
    dl.draw_line({d + 0.5f, 0}, {d + 0.5f, size.y}, brown, 1.0f, false);
    const float x = GUTTER_W - 1.0f - float(d);
    dl.draw_line({x + 0.5f, 0}, {x + 0.5f, size.y}, {brown.r, brown.g, brown.b, a * 0.8f}, 1.0f,
                 false);
  }
  constexpr float PI = std::numbers::pi_v<float>;
  // On a page 590 high this gives 14 rings, at y = 34 to 554. The holes at 30 and 58 lie 14 either
  // side of the centre, close to the ends of the arcs of radius 15. Holes, shadow, wire and
  // highlight are drawn in that order, so that each lies over the one before.
  for (float y = 34.0f; y < size.y - 20.0f; y += 40.0f) {
    for (float hx : {30.0f, 58.0f}) dl.draw_disc({hx, y + 3.0f}, 4.2f, {0.25f, 0.18f, 0.1f, 0.55f});
    dl.draw_arc({HALF, y + 2.0f}, 15.0f, 1.02f * PI, 1.98f * PI, 24, {0, 0, 0, 0.3f}, 5.0f);
    dl.draw_arc({HALF, y}, 15.0f, 1.02f * PI, 1.98f * PI, 24, {0.62f, 0.64f, 0.66f, 1.0f}, 4.0f);
    dl.draw_arc({HALF, y - 1.0f}, 15.0f, 1.2f * PI, 1.55f * PI, 10, {1, 1, 1, 0.55f}, 1.5f);
  }
}

void draw_ring(eng::DrawList& dl) {
  std::vector<glm::vec2> pts;
  pts.reserve(49);
  constexpr float TAU = 2.0f * std::numbers::pi_v<float>;
  for (int i = 0; i <= 48; ++i) {
    // The 49 points cover 1.08 turns, so the stroke runs past its start by about 29 degrees. The
    // wobble in k repeats with every full turn, which puts the overlap on the same path. The
    // radius stays within 64.2 across, around x = 65, and so inside the slot's width of 134.
    const float a = -2.2f + TAU * 1.08f * float(i) / 48.0f;
    const float k = 1.0f + 0.035f * std::sin(3.0f * a + 1.3f);
    pts.emplace_back(65.0f + 62.0f * k * std::cos(a), 74.0f + 72.0f * k * std::sin(a));
  }
  dl.draw_polyline(pts, {0.75f, 0.16f, 0.12f, 0.85f}, 2.6f, false, eng::LineJoin::Round, true);
}

// ---- a species slot on the left page ----

NbSlot::NbSlot(std::string type, bool known, std::vector<bool> seen)
    : _type(std::move(type)), _known(known), _seen(std::move(seen)) {
  // Everything in the slot is placed by hand in its 134 by 150 box: the sticker area with 5 free
  // on either side, the name from y = 104 to 134 and the pips from 130 to 146. A change to SLOT or
  // STICKER_AREA has to be carried into these numbers.
  set_name("Slot_" + _type);
  set_draw_style(false);
  set_focusable(false);
  set_custom_minimum_size(SLOT);

  auto* area = add<eng::Control>();
  area->set_name("StickerArea");
  area->set_mouse_filter(eng::MouseFilter::Ignore);
  place_at(area, {5, 0}, STICKER_AREA);
  _sticker = area->add<eng::TextureRect>();
  _sticker->set_name("Sticker");
  _sticker->set_mouse_filter(eng::MouseFilter::Ignore);
  _sticker->set_stretch(eng::TextureRect::Stretch::KeepAspectCentered);
  place_at(_sticker, {0, 0}, STICKER_AREA);
  // The pivot sits in the middle so that both the tilt here and the scaling in _place turn about
  // the sticker's centre.
  _sticker->set_pivot(STICKER_AREA * 0.5f);
  _sticker->set_rotation_degrees(float(Panels::_nb_tilt(_type)));
  if (!_known) _sticker->set_material(silhouette_material());

  // Known species get the "?" as well: it fills the empty area until _place hides it.
  _mark = area->add_child(hand("?", 56.0f, UI::at_alpha(Panels::NB_INK, 0.3f), 700.0f));
  _mark->set_name("Mark");
  _mark->set_align(eng::TextAlign::Center);
  _mark->set_valign(eng::Label::VAlign::Center);
  place_at(_mark, {0, 0}, STICKER_AREA);

  auto* name =
      add_child(hand(_known ? tr(_type) : "? ? ?", 23.0f,
                     _known ? Panels::NB_INK : UI::at_alpha(Panels::NB_INK, 0.4f), 700.0f));
  name->set_name("Name");
  name->set_align(eng::TextAlign::Center);
  name->set_overrun(eng::Label::Overrun::Clip);
  name->set_clip_children(true);
  place_at(name, {0, 104}, {SLOT.x, 30});

  auto* pips = add<eng::CustomDraw>([seen = _seen](eng::DrawList& dl, glm::vec2) {
    const float n = float(seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      // Centres the row on 67, half the slot's width, with 14 between pips: three stages stand at
      // 53, 67 and 81. The list is captured by value, so the pips show what was seen when the slot
      // was built.
      const glm::vec2 c(67.0f - 7.0f * (n - 1.0f) + 14.0f * float(i), 8.0f);
      if (seen[i])
        dl.draw_disc(c, 4.0f, UI::at_alpha(Panels::NB_INK, 0.8f));
      else
        dl.draw_circle(c, 3.6f, UI::at_alpha(Panels::NB_INK, 0.35f), 1.3f);
    }
  });
  pips->set_name("Pips");
  place_at(pips, {0, 130}, {SLOT.x, 16});

  _ring = add<eng::CustomDraw>([](eng::DrawList& dl, glm::vec2) { draw_ring(dl); });
  _ring->set_name("Ring");
  place_at(_ring, {2, -2}, SLOT);
  _ring->set_visible(false);

  const Art* art = Art::instance();
  eng::TexRef tex = art ? art->sticker(_type) : eng::TexRef();
  if (tex.valid()) {
    _place(tex, false);
  } else if (Art* a = Art::instance()) {
    // The signal names one species and reaches every waiting slot, so each picks out its own. A
    // texture that is still invalid leaves _placed false and the slot goes on waiting; once
    // placed, it ignores later signals. Only known species pop in, silhouettes simply appear.
    a->sticker_ready.connect(this, [this](const std::string& t) {
      if (t != _type || _placed || !is_inside_tree()) return;
      const Art* now = Art::instance();
      if (eng::TexRef late = now ? now->sticker(_type) : eng::TexRef(); late.valid())
        _place(late, _known);
    });
  }
}

void NbSlot::set_selected(bool on) {
  _ring->set_visible(on);
}

void NbSlot::_place(const eng::TexRef& tex, bool pop) {
  _placed = true;
  _sticker->set_texture(tex);
  if (_known) {
    _mark->set_visible(false);
  } else {
    // The "?" stays over the silhouette, smaller and a little lower.
    _mark->set_font_size(40.0f);
    place_at(_mark, {0, 4}, STICKER_AREA);
  }
  if (!pop) return;
  eng::Weak<eng::Control> s(_sticker);
  _sticker->set_scale({1.25f, 1.25f});
  _sticker->set_alpha(0.0f);
  auto tw = _sticker->create_tween();
  // The sticker has just been made transparent and enlarged, so without a tween the end values
  // must be set here or it would stay invisible.
  if (!tw) {
    _sticker->set_scale({1, 1});
    _sticker->set_alpha(1.0f);
    return;
  }
  // Scale and fade run side by side; the fade ends first, at 0.12 of 0.28 seconds. The Back curve
  // carries the scale slightly below 1 before it settles.
  tw->set_parallel(true);
  tw->tween_vec2(
        [s](const glm::vec2& v) {
          if (eng::Control* c = s.get()) c->set_scale(v);
        },
        {1.25f, 1.25f}, {1.0f, 1.0f}, 0.28f)
      .set_trans(eng::Trans::Back)
      .set_ease(eng::Ease::Out);
  tw->tween_float(
      [s](const float& a) {
        if (eng::Control* c = s.get()) c->set_alpha(a);
      },
      0.0f, 1.0f, 0.12f);
}

// The book's whole state: its slots and the selected species.
class Book : public eng::Control {
 public:
  Book() {
    set_name("Book");
    set_mouse_filter(eng::MouseFilter::Ignore);
    set_custom_minimum_size(BOOK_WITH_COVER);
  }
  // Plain pointers that own nothing: the slots belong to the grid inside this book.
  std::vector<NbSlot*> slots;
  eng::VBoxContainer* entry = nullptr;
  std::string selected;

  void select(const std::string& type) {
    selected = type;
    // Visits every slot, so the old ring goes out in the same pass that lights the new one.
    for (NbSlot* s : slots) s->set_selected(s->type() == type);
    fill_entry(entry, type);
  }
};

void draw_cover(eng::DrawList& dl, glm::vec2 size) {
  // The darker bottom edge with the soft drop shadow, then the green board above it.
  eng::StyleBox edge;
  edge.bg_color = {0.1f, 0.15f, 0.08f, 1.0f};
  edge.border = eng::Sides();
  edge.set_radius(16.0f);
  edge.set_shadow({0, 0, 0, 0.45f}, 18.0f, {0, 6});
  dl.draw_style_box(edge, {{0, 0}, size});
  // The board stops 6 short of the full height, which leaves the darker edge showing as a strip
  // along the bottom.
  dl.draw_rounded_rect({{0, 0}, {size.x, size.y - 6.0f}}, 16.0f, {0.17f, 0.25f, 0.13f, 1.0f});
}

}  // namespace journal

float journal::fit_scale(glm::vec2 safe) {
  // The tighter direction decides: a safe area of 1000 by 700 gives 960 / 1272 = 0.75 across and
  // 640 / 622 = 1.03 down, so 0.75 is used. The lower bound matters for areas under 40 wide or 60
  // high, where the quotient turns negative and would mirror the book.
  const float s = std::min({1.0f, (safe.x - 40.0f) / (Panels::NB_PAGE.x * 2 + 32.0f),
                            (safe.y - 60.0f) / (Panels::NB_PAGE.y + 32.0f)});
  return std::max(s, 0.05f);
}

void Panels::notebook(eng::Control* parent, const std::string& select) {
  REFUSE_IF(!parent, , "no parent for the journal");
  const GameState& gs = GameState::instance();
  Backdrop back = open_backdrop(parent, "Notebook", true, 5.0f);
  eng::Control* overlay = back.overlay;
  UI::glass(back.dim, 0.0f, {0.02f, 0.03f, 0.02f, 0.5f}, 0.0f);
  UI::set_blur(back.dim, 5.0f);
  auto* center = back.center;
  eng::Control* safe = center->parent_control();
  auto* book = center->add<Book>();

  // Cover, pages, binding and the close button, placed in the book's own frame: the pages
  // start at COVER_OUT from the cover's top-left corner.
  auto* cover = book->add<eng::CustomDraw>(draw_cover);
  cover->set_name("Cover");
  place_at(cover, {0, 0}, BOOK_WITH_COVER);
  auto* pages = book->add<eng::HBoxContainer>(0.0f);
  pages->set_name("Pages");
  pages->set_mouse_filter(eng::MouseFilter::Ignore);
  place_at(pages, COVER_OUT, {NB_PAGE.x * 2, NB_PAGE.y});

  const size_t found = gs.data.found.size();
  PaperPage left = paper_page(pages, eng::Sides(30, 22, 52, 12), 4.0f);
  auto* head = left.column->add<eng::HBoxContainer>(8.0f);
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* title = head->add_child(hand(tr("notebook"), 42.0f, NB_INK, 700.0f));
  title->set_name("Title");
  title->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  title->set_overrun(eng::Label::Overrun::Ellipsis);
  auto* count = head->add_child(hand(Loc::format(tr("found_n"), {found, BugDB::TYPES.size()}),
                                     28.0f, UI::at_alpha(NB_INK, 0.75f), 600.0f));
  count->set_name("Count");
  count->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* scroll = left.column->add<eng::ScrollContainer>();
  scroll->set_name("Stickers");
  // Of the 116 taken off, 34 are the page's top and bottom margins; the title row and the gap
  // below it have to fit into the other 82.
  scroll->set_custom_minimum_size({0.0f, NB_PAGE.y - 116.0f});
  // The scroll bar would lie over the stickers; the cut fourth row says the page scrolls.
  scroll->set_show_indicator(false);
  // Four slots of 134 take 536 of the 538 that the page's side margins leave, hence no gap between
  // columns.
  auto* grid = scroll->add<eng::GridContainer>(4, 0.0f, 6.0f);
  grid->set_mouse_filter(eng::MouseFilter::Pass);
  for (std::string_view t : BugDB::TYPES) {
    const std::string type(t);
    const bool known = gs.data.found.count(type) > 0;
    std::vector<bool> seen;
    // One pip per stage, in the order BugDB lists them; for a species not yet found all stay
    // empty.
    for (Stage st : BugDB::stages(type)) seen.push_back(known && gs.stage_seen(type, st));
    auto* slot = grid->add<NbSlot>(type, known, std::move(seen));
    book->slots.push_back(slot);
    eng::Weak<eng::Control> bk(book);
    slot->pressed.connect(slot, [bk, type]() {
      if (auto* b = dynamic_cast<Book*>(bk.get())) b->select(type);
    });
  }

  PaperPage right = paper_page(pages, eng::Sides(56, 22, 30, 14), 8.0f);
  right.column->set_name("Entry");
  book->entry = right.column;

  auto* gutter = book->add<eng::CustomDraw>(draw_gutter);
  gutter->set_name("Gutter");
  // Centred on the seam at x = 636, so it covers 44 of each page. The inner margins of 52 and 56
  // keep the writing clear of it.
  place_at(gutter, {COVER_OUT.x + NB_PAGE.x - GUTTER_W * 0.5f, COVER_OUT.y}, {GUTTER_W, NB_PAGE.y});

  auto* close = book->add_child(UI::button("", "glass", 20.0f, {58.0f, 58.0f}, "close"));
  close->set_name("Close");
  // The button straddles the corner: it spans x = 1238 to 1296 on a book 1272 wide and begins 26
  // above the cover.
  place_at(close, {COVER_OUT.x + NB_PAGE.x * 2 - 18.0f, COVER_OUT.y - 40.0f}, {58.0f, 58.0f});
  eng::Weak<eng::Control> ov(overlay);
  close->pressed.connect(close, [ov]() {
    if (eng::Control* o = ov.get()) o->queue_free();
  });

  book->select(journal_first(gs, select));

  // Fit the book (cover included) into the safe area, never above its full size, now and
  // whenever the safe area changes size.
  eng::Weak<eng::Control> bk(book), sf(safe);
  auto fit = [bk, sf]() {
    eng::Control* b = bk.get();
    eng::Control* s = sf.get();
    // A width of zero means the area has no layout yet; a later resize brings the real size.
    if (!b || !s || s->size().x <= 0.0f) return;
    const float k = fit_scale(s->size());
    // Scaling about the middle keeps the book centred, as the container goes on placing it by its
    // unscaled size.
    b->set_pivot(BOOK_WITH_COVER * 0.5f);
    b->set_scale({k, k});
  };
  safe->resized.connect(safe, fit);

  overlay->set_alpha(0.0f);
  if (auto tw = overlay->create_tween()) {
    tw->tween_float(
        [ov](const float& a) {
          if (eng::Control* o = ov.get()) o->set_alpha(a);
        },
        0.0f, 1.0f, 0.2f);
  } else {
    overlay->set_alpha(1.0f);
  }
  // Comes last because by now each slot without a sticker listens to sticker_ready, so one
  // announced during this call is not missed.
  if (hooks.ensure_stickers) hooks.ensure_stickers();
}

}  // namespace glim
