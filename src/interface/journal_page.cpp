// The right page of the field journal: the selected species' entry with its sticker, stamp,
// facts, field photo and life-cycle strip, written smaller when a language runs long.
#include <array>
#include <cmath>

#include "art/art.h"
#include "engine/canvas/draw_list.h"
#include "engine/platform/os.h"
#include "engine/render/image.h"
#include "engine/scene/weak.h"
#include "engine/ui/custom_draw.h"
#include "interface/journal_book.h"
#include "interface/journal_entry.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/game_state.h"

namespace glim::journal {

namespace {

// Tried in this order by fill_entry, which stops at the first size that fits, so the values must
// run from large to small. The last one is kept whether it fits or not; it turns 24 px text into
// about 15 px.
constexpr std::array<float, 5> SCALES{1.0f, 0.9f, 0.8f, 0.72f, 0.64f};

glm::vec4 ink(float a) {
  return UI::at_alpha(Panels::NB_INK, a);
}

// A handwritten label that wraps and takes the spare width of its row. `min_w` is the width it
// asks for at least, and 0 leaves that to the container.
std::unique_ptr<eng::Label> wrapped_hand(const std::string& text, float size, glm::vec4 color,
                                         float weight, float min_w) {
  auto l = hand(text, size, color, weight);
  l->set_wrap(true);
  l->set_custom_minimum_size({min_w, 0.0f});
  l->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  return l;
}

// Keeps a control's pivot at its centre, so its turn stays about the middle.
void turn_about_centre(eng::Control* c, float degrees) {
  c->set_rotation_degrees(degrees);
  eng::Weak<eng::Control> w(c);
  // The control's size is not known until layout has run and changes with its text, so the pivot
  // is set again at each resize. The handler goes through a weak handle and does nothing once the
  // control is gone.
  c->resized.connect(c, [w]() {
    if (eng::Control* k = w.get()) k->set_pivot(k->size() * 0.5f);
  });
}

// A picture loaded from a file, kept alive by the control that shows it; null when the file
// is missing or does not decode.
std::shared_ptr<eng::CanvasImage> load_picture(const std::string& path) {
  if (path.empty()) return nullptr;
  eng::Image img = eng::Image::load(path);
  if (img.width() <= 0 || img.height() <= 0) return nullptr;
  // The canvas image is sized from the decoded picture, and the copy below moves as many bytes as
  // that picture holds. It relies on both having four bytes per pixel.
  auto out = std::make_shared<eng::CanvasImage>(img.width(), img.height(),
                                                eng::CanvasImage::Format::RGBA8);
  std::copy(img.data().begin(), img.data().end(), out->data());
  out->mark_changed();
  return out;
}

// The rarity stamp: an inked box, a little askew, in a row 36 px tall.
std::unique_ptr<eng::Control> stamp(const std::string& text, glm::vec4 color) {
  auto row = std::make_unique<eng::HBoxContainer>(0.0f);
  row->set_name("Stamp");
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  row->set_custom_minimum_size({0.0f, 36.0f});
  eng::StyleBox s;
  s.bg_color = UI::at_alpha(color, 0.06f);
  s.set_border(2.0f, UI::at_alpha(color, 0.8f));
  s.set_radius(4.0f);
  s.content_margin = eng::Sides(10, 2, 10, 2);
  auto* box = row->add<eng::PanelContainer>(s);
  box->set_mouse_filter(eng::MouseFilter::Ignore);
  // Keeps the box at its own height, centred, instead of stretching it to the full 36 px of the
  // row.
  box->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* l = box->add_child(
      UI::label(text, 16.0f, UI::at_alpha(color, 0.9f), UI::Align::Center, false, true));
  l->set_name("StampText");
  // The box is turned, not the row, so the row itself stays straight in the column.
  turn_about_centre(box, -3.0f);
  return row;
}

// One line of the facts list. `k` shrinks the text but not the 20 px icon, and the icon's name
// also becomes part of the node's name, such as "Fact_tree".
std::unique_ptr<eng::Control> fact(std::string_view icon, const std::string& text, float k) {
  auto row = std::make_unique<eng::HBoxContainer>(8.0f);
  row->set_name(std::string("Fact_") + std::string(icon));
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* ic = row->add_child(UI::icon(icon, 20.0f, ink(0.8f)));
  // Holds the icon at the first line when the text beside it wraps to several.
  ic->set_v_size_flags(eng::SIZE_SHRINK_BEGIN);
  auto* l = row->add_child(wrapped_hand(text, 24.0f * k, Panels::NB_INK, 500.0f, 300.0f));
  l->set_name("Text");
  return row;
}

// A picture in an off-white frame with a wide bottom edge, turned by `tilt`, optionally
// taped on. It reserves size + (16, 26).
std::unique_ptr<eng::Control> polaroid(const eng::TexRef& tex,
                                       std::shared_ptr<eng::CanvasImage> keep, glm::vec2 size,
                                       float tilt, bool tape) {
  auto area = std::make_unique<eng::Control>();
  area->set_name("Polaroid");
  area->set_mouse_filter(eng::MouseFilter::Ignore);
  area->set_custom_minimum_size(size + glm::vec2(16, 26));
  eng::StyleBox s;
  s.bg_color = {0.99f, 0.98f, 0.95f, 1.0f};
  s.border = eng::Sides();
  s.set_radius(2.0f);
  s.content_margin = eng::Sides(6, 6, 6, 14);
  s.set_shadow({0, 0, 0, 0.25f}, 4.0f, {1, 2});
  auto* frame = area->add<eng::PanelContainer>(s);
  frame->set_mouse_filter(eng::MouseFilter::Ignore);
  // The frame is the picture plus its margins: 6 + 6 across and 6 + 14 down. A 150 x 100 picture
  // gives a 162 x 120 frame at (4, 6), inside a reserved area of 166 x 126.
  const glm::vec2 fsize = size + glm::vec2(12, 20);
  place_at(frame, {4, 6}, fsize);
  frame->set_pivot(fsize * 0.5f);
  frame->set_rotation_degrees(tilt);
  // The photo control is made without a texture, then its first child receives the real one
  // together with `keep`. That hands the shared picture to the control that draws it, so it lives
  // as long as it is shown.
  auto* pic = frame->add_child(UI::photo(eng::TexRef(), size, 2.0f));
  if (auto* tr = dynamic_cast<eng::TextureRect*>(pic->child_control(0)))
    tr->set_texture(tex, std::move(keep));
  if (tape) {
    auto* strip = area->add<eng::CustomDraw>([](eng::DrawList& dl, glm::vec2 sz) {
      dl.draw_rect({{0, 0}, sz}, {0.93f, 0.89f, 0.72f, 0.8f});
    });
    strip->set_name("Tape");
    // The tape is centred on the reserved area: for a 150 px picture it runs from 55 to 111, with
    // its middle at 83, half of 166. It starts 2 px above the area's top edge.
    place_at(strip, {size.x * 0.5f - 20.0f, -2.0f}, {56, 16});
    strip->set_pivot({28, 8});
    strip->set_rotation_degrees(-6.0f);
  }
  return area;
}

// The heading counts seen stages against all of them, then a row alternates cells and arrows. Seen
// and unseen cells take the same space, so finding a stage does not shift its neighbours.
std::unique_ptr<eng::Control> life_strip(const JournalEntry& e, float k) {
  auto strip = std::make_unique<eng::VBoxContainer>(4.0f);
  strip->set_name("LifeCycle");
  strip->set_mouse_filter(eng::MouseFilter::Ignore);
  const std::string head = tr("life_cycle") + "  ·  " +
                           Loc::format(tr("stages_n"), {e.seen_stages, int64_t(e.stages.size())});
  strip->add_child(hand(head, 26.0f * k, Panels::NB_INK, 700.0f))->set_name("Head");
  auto* row = strip->add<eng::HBoxContainer>(2.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  // More than three stages need narrower cells. Four take 4 x 92 for cells, 3 x 16 for arrows and
  // 6 x 2 for gaps, 428 px in all; three at 112 take 376.
  const float w = e.stages.size() > 3 ? 92.0f : 112.0f;
  constexpr std::array<float, 4> TILTS{-3.0f, 2.0f, -1.5f, 3.0f};
  const Art* art = Art::instance();
  for (size_t i = 0; i < e.stages.size(); ++i) {
    const JournalStage& st = e.stages[i];
    if (i > 0) {
      // The pen's arrow between two stages (no font of the game carries the arrow sign).
      auto* arrow = row->add<eng::CustomDraw>([](eng::DrawList& dl, glm::vec2 sz) {
        // The middle of the picture's height: the dashed box of an unseen stage starts at 8 and is
        // 58 tall, so the arrow points along y = 37.
        const float y = 8.0f + 29.0f;
        const glm::vec4 c = ink(0.5f);
        const glm::vec2 shaft[] = {{2.0f, y + 0.6f}, {8.0f, y - 0.5f}, {14.0f, y}};
        dl.draw_polyline(shaft, c, 1.8f, false, eng::LineJoin::Round, true);
        const glm::vec2 head[] = {{9.5f, y - 4.5f}, {14.0f, y}, {9.0f, y + 4.2f}};
        dl.draw_polyline(head, c, 1.8f, false, eng::LineJoin::Round, true);
        (void)sz;
      });
      arrow->set_name("Arrow");
      arrow->set_custom_minimum_size({16, 76});
      arrow->set_v_size_flags(eng::SIZE_SHRINK_BEGIN);
    }
    auto* cell = row->add<eng::VBoxContainer>(0.0f);
    cell->set_name("Stage_" + std::string(name_of(st.stage)));
    cell->set_mouse_filter(eng::MouseFilter::Ignore);
    cell->set_custom_minimum_size({w, 0});
    if (st.seen) {
      // A picture of (w - 16) x 50 makes the polaroid reserve w x 76, exactly the size of the
      // empty cell below. The texture comes from `Art`, so there is no picture to keep alive here;
      // without `Art` the frame stays blank. The tilts repeat from the fifth stage on.
      cell->add_child(polaroid(art ? art->photo(e.type, st.stage) : eng::TexRef(), nullptr,
                               {w - 16.0f, 50.0f}, TILTS[i % 4], false));
    } else {
      // `w` is captured by value because the drawing runs long after this function has returned.
      auto* empty = cell->add<eng::CustomDraw>([w](eng::DrawList& dl, glm::vec2) {
        dl.draw_dashed_rect({{6, 8}, {w - 14.0f, 58.0f}}, ink(0.35f), 1.5f, 6.0f, 4.0f);
      });
      empty->set_name("Empty");
      empty->set_custom_minimum_size({w, 76});
      auto* q = empty->add_child(hand("?", 34.0f, ink(0.35f), 700.0f));
      q->set_align(eng::TextAlign::Center);
      q->set_valign(eng::Label::VAlign::Center);
      place_at(q, {6, 8}, {w - 14.0f, 58.0f});
    }
    auto* name =
        cell->add_child(hand(st.name, 20.0f * k, st.seen ? Panels::NB_INK : ink(0.4f), 600.0f));
    name->set_name("Name");
    name->set_align(eng::TextAlign::Center);
    // A long stage name is cut at the cell's edge; widening the cell instead would push the whole
    // strip wider.
    name->set_overrun(eng::Label::Overrun::Clip);
    name->set_custom_minimum_size({w, 0});
    name->set_clip_children(true);
  }
  return strip;
}

// The big sticker of the head row, tilted -4 degrees; filled in without a pop when it is
// rendered after the page was written.
std::unique_ptr<eng::Control> big_sticker(const std::string& type, bool known) {
  auto area = std::make_unique<eng::Control>();
  area->set_name("BigSticker");
  area->set_mouse_filter(eng::MouseFilter::Ignore);
  area->set_custom_minimum_size(BIG_STICKER);
  auto* pic = area->add<eng::TextureRect>();
  pic->set_name("Sticker");
  pic->set_mouse_filter(eng::MouseFilter::Ignore);
  pic->set_stretch(eng::TextureRect::Stretch::KeepAspectCentered);
  place_at(pic, {0, 0}, BIG_STICKER);
  pic->set_pivot(BIG_STICKER * 0.5f);
  pic->set_rotation_degrees(-4.0f);
  if (!known) pic->set_material(silhouette_material());
  Art* art = Art::instance();
  if (!art) return area;
  if (eng::TexRef tex = art->sticker(type); tex.valid()) {
    pic->set_texture(tex);
  } else {
    // Every sticker that becomes ready sends this signal, so the handler passes over other
    // species, a picture already filled in, and a control no longer in the tree. The connection is
    // tied to `pic`, which the handler uses as a plain pointer.
    art->sticker_ready.connect(pic, [pic, type](const std::string& t) {
      if (t != type || pic->texture().valid() || !pic->is_inside_tree()) return;
      if (const Art* a = Art::instance()) pic->set_texture(a->sticker(type));
    });
  }
  return area;
}

// Appends the rows to `col` without clearing it; the caller empties it first. `k` scales the
// handwriting and the gap between facts, while sticker, stamp, icons and field photo keep their
// size, so shrinking gains room from the text.
void write_entry(eng::VBoxContainer* col, const JournalEntry& e, float k) {
  auto* head = col->add<eng::HBoxContainer>(12.0f);
  head->set_name("Head");
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  head->add_child(big_sticker(e.type, e.known));
  auto* side = head->add<eng::VBoxContainer>(2.0f);
  side->set_mouse_filter(eng::MouseFilter::Ignore);
  side->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  side->add_child(wrapped_hand(e.name, 46.0f * k, Panels::NB_INK, 700.0f, 0.0f))->set_name("Name");
  side->add_child(stamp(e.rarity_text, Panels::nb_rarity_ink(e.rarity)));
  side->add_child(wrapped_hand(e.description, 25.0f * k, Panels::INK_BLUE, 500.0f, 330.0f))
      ->set_name("Description");

  auto* body = col->add<eng::HBoxContainer>(10.0f);
  body->set_name("Body");
  body->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* facts = body->add<eng::VBoxContainer>(4.0f * k);
  facts->set_name("Facts");
  facts->set_mouse_filter(eng::MouseFilter::Ignore);
  facts->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  facts->add_child(fact("tree", e.where, k));
  facts->add_child(fact("sun", e.when, k));
  // A species not found yet ends here with its place and time, without photo or life-cycle strip.
  if (!e.known) return;
  facts->add_child(fact("leaf", e.eats, k));
  facts->add_child(fact("drop", e.climate, k));
  facts->add_child(fact("net", e.caught, k));
  if (!e.notes.empty()) facts->add_child(fact("camera", e.notes, k));
  // The field photo is read from its file each time the species is chosen.
  if (std::shared_ptr<eng::CanvasImage> pic = load_picture(e.photo_file)) {
    // `pic` goes in twice, as the texture to draw and as the owner that keeps it alive, because
    // the local pointer ends with this block.
    auto* p = body->add_child(polaroid(eng::TexRef::of(*pic), pic, {150, 100}, 4.0f, true));
    p->set_name("FieldPhoto");
    p->set_v_size_flags(eng::SIZE_SHRINK_BEGIN);
  }
  col->add_child(life_strip(e, k));
}

}  // namespace

// Collects the texts once, then writes the page, measures it and rewrites it smaller as needed.
// The type and the scale used are left on the column as meta values, the second for entry_scale to
// read.
void fill_entry(eng::VBoxContainer* column, const std::string& type) {
  if (!column) return;
  const GameState& gs = GameState::instance();
  // A folder set in the hooks takes the place of the user's data folder.
  std::string dir = Panels::hooks.data_dir.empty() ? eng::user_data_dir() : Panels::hooks.data_dir;
  const JournalEntry e = journal_entry(gs, Loc::global(), type, dir);
  column->set_meta("type", type);
  // Long languages: write the page again a size smaller until it fits; whatever still
  // does not fit is clipped by the paper.
  for (float k : SCALES) {
    // Each removed child is destroyed at once, since `gone` owns it, so the measurement below sees
    // only the page just written.
    while (column->child_count() > 0)
      std::unique_ptr<eng::Node> gone = column->remove_child(column->child(0));
    write_entry(column, e, k);
    column->set_meta("scale", k);
    // If 1.0 and 0.9 run over and 0.8 fits, the page is written three times and "scale" stays at
    // 0.8.
    if (column->minimum_height_for_width(ENTRY_W) <= ENTRY_H) break;
  }
}

// Gives back the size fill_entry settled on, or 1.0 for a null column or one that was not written
// yet. The stored value must stay a float, as it is read back by that type.
float entry_scale(eng::VBoxContainer* column) {
  const float* k = column ? column->meta<float>("scale") : nullptr;
  return k ? *k : 1.0f;
}

}  // namespace glim::journal
