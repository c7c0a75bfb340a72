// The species card.
#include "interface/bug_card.h"

#include "art/art.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/bug_db.h"

namespace glim {

namespace {

// Builds the species card as one tree of widgets and hands it to the caller. The text and photo
// lookups fall back to the key itself and to an empty texture, so create() gets through without
// either service. Both forms share the panel, column, photo frame and rarity colour, then part:
// the big one returns early, the small one goes on to its centred tag row. A connection for a late
// stage photo can outlast the call, so it holds the frame weakly.
std::string text_of(std::string_view key) {
  const Loc* loc = Loc::global();
  return loc ? loc->t(key) : std::string(key);
}

eng::TexRef photo_of(std::string_view type, Stage stage) {
  const Art* art = Art::instance();
  return art ? art->photo(type, stage) : eng::TexRef{};
}

// Shows the stage photo in the frame once the studio has rendered the stage photos.
void swap_in_stage_photo(eng::Control* frame, const std::string& type, Stage stage) {
  Art* art = Art::instance();
  if (!art || stage == Stage::adult || art->stages_done) return;
  eng::Weak<eng::Control> f(frame);
  // The handler needs its own connection id to disconnect, but connect() returns that id only
  // after the handler is made. The shared int bridges the gap: captured first, filled in
  // afterwards.
  auto id = std::make_shared<int>(0);
  *id = art->stages_ready.connect(frame, [f, type, stage, id]() {
    Art* a = Art::instance();
    if (a) a->stages_ready.disconnect(*id);
    if (eng::Control* fr = f.get()) UI::set_photo(fr, photo_of(type, stage));
  });
}

}  // namespace

glm::vec4 BugCard::rarity_color(std::string_view rarity) {
  for (const RarityColour& r : RARITY_COL)
    if (r.rarity == rarity) return r.color;
  // Unknown names land on entry 0, so the common colour has to stay first in RARITY_COL.
  return RARITY_COL[0].color;
}

std::unique_ptr<eng::PanelContainer> BugCard::create(const std::string& type, bool big,
                                                     const std::string& footnote, Stage stage) {
  const SpeciesRow& row = BugDB::info(type);
  const glm::vec4 rcol = rarity_color(name_of(row.rarity));
  auto card =
      UI::glass_panel(big ? 40.0f : 26.0f, {0.05f, 0.07f, 0.06f, 0.5f}, big ? 20.0f : 10.0f);
  card->set_name("BugCard");
  auto* col = card->add<eng::VBoxContainer>(big ? 14.0f : 8.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);

  auto* frame = col->add_child(UI::photo(
      photo_of(type, stage), big ? glm::vec2(400, 300) : glm::vec2(176, 160), big ? 28.0f : 18.0f));
  frame->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  swap_in_stage_photo(frame, type, stage);

  auto rarity_tag = [&]() { return UI::tag(UI::upper(text_of(name_of(row.rarity))), rcol); };

  if (big) {
    auto* block = col->add<eng::MarginContainer>(eng::Sides(8, 0, 8, 6));
    block->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* inner = block->add<eng::VBoxContainer>(6.0f);
    inner->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* head = inner->add<eng::HBoxContainer>(12.0f);
    head->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* name = head->add_child(UI::title(text_of(type), 40.0f));
    name->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    auto* tag = head->add_child(rarity_tag());
    tag->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    auto* desc =
        inner->add_child(UI::label(text_of("desc_" + type), 24.0f, UI::SOFT, UI::Align::Left));
    desc->set_wrap(true);
    // The wrapped text needs a width to break against; the zero height leaves the number of lines
    // open.
    desc->set_custom_minimum_size({380.0f, 0.0f});
    return card;
  }

  auto* name = col->add_child(UI::label(text_of(type), 22.0f, UI::WHITE));
  name->set_font(UI::font_semibold());
  auto* tags = col->add<eng::HBoxContainer>(6.0f);
  tags->set_mouse_filter(eng::MouseFilter::Ignore);
  tags->set_alignment(eng::BoxContainer::Align::Center);
  if (stage == Stage::adult) {
    tags->add_child(rarity_tag());
  } else {
    // The key is declared outside the branches because src lives only until the end of its block.
    std::string key;
    if (const Loc* loc = Loc::global()) {
      LocTextSource src(*loc);
      key = BugDB::stage_key(type, stage, &src);
    } else {
      key = BugDB::stage_key(type, stage, nullptr);
    }
    tags->add_child(UI::tag(UI::upper(text_of(key)), STAGE_TAG));
  }
  // The footnote is shown as passed in, neither translated nor put in capitals like the tag before
  // it.
  if (!footnote.empty()) tags->add_child(UI::tag(footnote, FOOTNOTE_TAG));
  return card;
}

}  // namespace glim
