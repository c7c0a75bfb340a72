/*
 * Builds the review and poll dialogs and plugs them into their services as hooks, so the services
 * call back into this code when they want to ask something. The review dialog passes the name of
 * the pressed button to a callback. The poll dialog gives the pick to the poll at once, then _why
 * rebuilds the same card as a free-text question, whose close, send and submit all end in one
 * shared finish step. While that card is open, a helper control slides it clear of the on-screen
 * keyboard.
 */
#include "interface/ask_dialogs.h"

#include <algorithm>

#include "engine/core/res_path.h"
#include "engine/core/utf8.h"
#include "engine/render/image.h"
#include "engine/ui/center_container.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/text_entry.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_root.h"
#include "interface/panel_parts.h"
#include "interface/ui.h"
#include "services/poll.h"
#include "services/review.h"

namespace glim {

namespace {

std::unique_ptr<eng::Label> wrapped(const std::string& text, float size, glm::vec4 color, bool bold,
                                    float min_w) {
  auto l = UI::label(text, size, color, UI::Align::Left, false, bold);
  l->set_wrap(true);
  l->set_custom_minimum_size({min_w, 0.0f});
  return l;
}

// The game's icon, loaded once for the run (a grey frame when it is missing).
eng::TexRef game_icon(std::shared_ptr<eng::CanvasImage>& keep) {
  // The lambda runs once, and a failed load is remembered as well, so a missing file is not tried
  // again. The caller then gets an invalid TexRef and has to draw something else. keep goes along
  // with the reference so that the pixels stay alive while it is in use.
  static std::shared_ptr<eng::CanvasImage> icon = [] {
    eng::Image img = eng::Image::load(eng::resource_path(AskDialogs::ICON));
    if (img.empty()) return std::shared_ptr<eng::CanvasImage>();
    auto c = std::make_shared<eng::CanvasImage>(img.width(), img.height(),
                                                eng::CanvasImage::Format::RGBA8);
    std::copy(img.data().begin(), img.data().end(), c->data());
    c->mark_changed();
    return c;
  }();
  keep = icon;
  return icon ? eng::TexRef::of(*icon) : eng::TexRef();
}

void review_dialog(eng::Control* root, std::function<void(const std::string&)> answer) {
  Panels::Modal m = Panels::modal(root, panel_text("rv_title"), AskDialogs::REVIEW_W, false);
  if (!m.content) return;
  auto* row = m.content->add<eng::HBoxContainer>(20.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  std::shared_ptr<eng::CanvasImage> keep;
  const eng::TexRef icon = game_icon(keep);
  if (icon.valid()) {
    auto* pic = row->add<eng::TextureRect>();
    pic->set_name("Icon");
    pic->set_custom_minimum_size({110, 110});
    pic->set_stretch(eng::TextureRect::Stretch::KeepAspectCentered);
    pic->set_texture(icon, keep);
    pic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  } else {
    // Without the app icon in this build: the game's leaf on a round green face.
    eng::StyleBox face;
    face.bg_color = UI::LEAF;
    face.set_radius(30.0f);
    face.border = eng::Sides();
    auto* disc = row->add<eng::PanelContainer>(face);
    disc->set_name("Icon");
    disc->set_custom_minimum_size({110, 110});
    disc->set_mouse_filter(eng::MouseFilter::Ignore);
    disc->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    auto* c = disc->add<eng::CenterContainer>();
    c->set_mouse_filter(eng::MouseFilter::Ignore);
    c->add_child(UI::icon("leaf", 64.0f, UI::LEAF_INK));
  }
  auto* col = row->add<eng::VBoxContainer>(8.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  col->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  col->set_alignment(eng::BoxContainer::Align::Center);
  col->add_child(wrapped(panel_text("rv_q"), 28.0f, UI::WHITE, true, 440.0f));
  col->add_child(wrapped(panel_text("rv_sub"), 18.0f, UI::SOFT, false, 440.0f));

  auto* buttons = m.content->add<eng::HBoxContainer>(12.0f);
  buttons->set_mouse_filter(eng::MouseFilter::Ignore);
  // Three buttons need the one callback, so it sits behind a shared pointer that each handler
  // copies. The handlers pass on "later", "no" or "yes" and leave the modal as it is.
  auto shared = std::make_shared<std::function<void(const std::string&)>>(std::move(answer));
  struct B {
    const char* key;
    const char* name;
    const char* kind;
    float size;
    const char* icon;
  };
  for (const B& b :
       {B{"rv_later", "later", "glass", 20.0f, ""}, B{"rv_no", "no", "glass", 20.0f, ""},
        B{"rv_yes", "yes", "primary", 22.0f, "star"}}) {
    auto* btn = buttons->add_child(UI::button(panel_text(b.key), b.kind, b.size, {0, 72}, b.icon));
    btn->set_name(std::string("Answer_") + b.name);
    btn->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    btn->pressed.connect(btn, [shared, a = std::string(b.name)] { (*shared)(a); });
  }
}

}  // namespace

void AskDialogs::dress(Review& review) {
  review.hooks.dialog = review_dialog;
  review.hooks.feedback = [](eng::Control* root) { Panels::feedback_note(root, "review"); };
  // Looked up once, here, so the review's layer must already be in its UI tree; otherwise open_url
  // returns false on each call. The hook keeps a plain pointer, so the UI root has to outlive it.
  eng::UiRoot* ui = review.layer() ? review.layer()->ui_root() : nullptr;
  review.hooks.open_url = [ui](const std::string& url) {
    return ui ? ui->platform().open_url(url) : false;
  };
}

void AskDialogs::dress(Poll& poll) {
  // The hook refers to the poll that stores it, so the poll must stay at the same address once
  // dressed.
  poll.hooks.dialog = [&poll](eng::Control* parent) { (void)poll_dialog(poll, parent); };
  poll.hooks.text = [](std::string_view key) { return panel_text(key); };
}

// Returns the vertical offset for the card, zero or negative, where negative moves it up. With a
// view 720 high, a keyboard of 300 and a field ending at 600, the result is -180 less the gap. A
// field already clear of the keyboard gives 0, as min stops the card from being pushed down.
float AskDialogs::lift_target(float keyboard, float view_h, float field_bottom) {
  if (keyboard <= 0.0f) return 0.0f;
  return std::min(0.0f, view_h - keyboard - KEYBOARD_GAP - field_bottom);
}

Panels::Modal AskDialogs::poll_dialog(Poll& poll, eng::Control* parent) {
  Panels::Modal m = Panels::modal(parent, panel_text("poll_title"), POLL_W, false);
  if (!m.content) return m;
  m.content->add_child(wrapped(panel_text("poll_q"), 28.0f, UI::WHITE, true, 660.0f));
  m.content->add_child(wrapped(panel_text("poll_sub"), 18.0f, UI::SOFT, false, 660.0f));
  auto* grid = m.content->add<eng::GridContainer>(2, 12.0f, 12.0f);
  grid->set_name("Picks");
  grid->set_mouse_filter(eng::MouseFilter::Ignore);
  Poll* p = &poll;
  for (const auto& [id, icon] : Poll::PICKS) {
    auto* chip = grid->add_child(UI::chip(icon, panel_text("poll_" + std::string(id))));
    chip->set_name("Pick_" + std::string(id));
    chip->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    chip->pressed.connect(chip, [p, m, pick = std::string(id)] {
      // The poll has the pick before the follow-up question appears, so closing that one without
      // text does not lose it.
      p->answer(pick);
      _why(*p, m, pick);
    });
  }
  auto* row = m.content->add<eng::HBoxContainer>(12.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* skip = row->add_child(UI::button(panel_text("poll_skip"), "glass", 20.0f, {0, 64}));
  skip->set_name("Skip");
  skip->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  eng::Weak<eng::Control> overlay(m.overlay);
  skip->pressed.connect(skip, [p, overlay] {
    p->answer("skip");
    if (eng::Control* o = overlay.get()) o->queue_free();
  });
  auto* other =
      row->add_child(UI::button(panel_text("poll_other"), "glass", 20.0f, {0, 64}, "mail"));
  other->set_name("Other");
  other->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  other->pressed.connect(other, [p, m] {
    p->answer("other");
    _why(*p, m, "other");
  });
  return m;
}

namespace {

// Keeps the free-text card above the on-screen keyboard while the dialog exists.
class KeyboardLift : public eng::Control {
 public:
  KeyboardLift(eng::TextEntry* field, eng::Control* centre) : _field(field), _centre(centre) {
    set_mouse_filter(eng::MouseFilter::Ignore);
    set_ui_processing(true);
  }

 protected:
  void _ui_process(double) override {
    eng::TextEntry* f = _field.get();
    eng::Control* c = _centre.get();
    eng::UiRoot* ui = ui_root();
    if (!f || !c || !ui) return;
    float target = 0.0f;
    const float k = ui->keyboard_height();
    if (k > 0.0f && f->has_focus()) {
      const float lift = c->offset(eng::SIDE_TOP);
      // Measured as if the card were not lifted: at an offset of -100, a bottom edge at 500 counts
      // as 600. Using the moved position would make the target change with every step of the
      // slide.
      const float bottom = f->global_rect().bottom() - lift;
      target = AskDialogs::lift_target(k, ui->canvas_size().y, bottom);
    }
    const float now = c->offset(eng::SIDE_TOP);
    // Covers a fixed share of the remaining way each frame. Without a keyboard or focus the target
    // is 0, so the same line also brings the card back down.
    const float next = now + (target - now) * AskDialogs::LIFT_RATE;
    if (std::abs(next - now) > 0.01f) {
      // Top and bottom take the same offset, which moves the container without resizing it.
      c->set_offset(eng::SIDE_TOP, next);
      c->set_offset(eng::SIDE_BOTTOM, next);
    }
  }

 private:
  eng::Weak<eng::TextEntry> _field;
  eng::Weak<eng::Control> _centre;
};

}  // namespace

void AskDialogs::_why(Poll& poll, const Panels::Modal& m, const std::string& pick) {
  eng::VBoxContainer* content = m.content;
  if (!content || !m.overlay || m.overlay->is_queued_for_deletion()) return;
  // Child 0 stays and the rest makes way for the new question. Removal is deferred, which keeps
  // the indexes valid during the loop and the pressed button alive while its handler, which owns
  // the string behind pick, is still running; hide takes the old controls out of sight meanwhile.
  for (size_t i = 1; i < content->child_control_count(); ++i) {
    content->child_control(i)->hide();
    content->child_control(i)->queue_free();
  }
  content->add_child(wrapped(panel_text(pick == "other" ? "poll_what" : "poll_why"), 26.0f,
                             UI::WHITE, true, 660.0f));
  auto* field = content->add<eng::TextEntry>(false);
  field->set_name("Field");
  field->set_placeholder(panel_text("poll_hint"));
  field->set_max_length(Poll::TEXT_MAX);
  field->set_custom_minimum_size({660, 72});
  field->set_font_size(24.0f);
  field->set_focusable(true);

  auto* row = content->add<eng::HBoxContainer>(12.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* close = row->add_child(UI::button(panel_text("close"), "glass", 20.0f, {0, 64}));
  close->set_name("Close");
  close->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* send = row->add_child(UI::button(panel_text("fb_send"), "primary", 22.0f, {0, 64}, "mail"));
  send->set_name("Send");
  send->set_h_size_flags(eng::SIZE_EXPAND_FILL);

  Poll* p = &poll;
  eng::Weak<eng::Control> overlay(m.overlay);
  eng::Weak<eng::TextEntry> wf(field);
  // Shared by all copies of finish, so whichever of close, send or submit comes first wins and the
  // poll is told once. The overlay may be gone by then, hence the weak pointer.
  auto done = std::make_shared<bool>(false);
  auto finish = [p, overlay, pick, done](const std::string& text) {
    eng::Control* o = overlay.get();
    if (*done || !o || o->is_queued_for_deletion()) return;
    *done = true;
    if (eng::UiRoot* ui = o->ui_root()) {
      // Focus and text input end while the overlay can still lead to its UI root.
      ui->set_focus(nullptr);
      ui->platform().stop_text_input();
    }
    o->queue_free();
    p->finish(pick, text);
  };
  close->pressed.connect(close, [finish] { finish(""); });
  send->pressed.connect(send, [finish, wf] {
    eng::TextEntry* f = wf.get();
    if (!f) return;
    // Blank text does not count as an answer: send returns the focus to the field and leaves the
    // card open, and submitting a blank field does nothing. Only close finishes with an empty
    // string.
    if (eng::utf8_trim(f->text()).empty()) {
      f->grab_focus();
      return;
    }
    finish(f->text());
  });
  field->text_submitted.connect(field, [finish](const std::string& t) {
    if (!eng::utf8_trim(t).empty()) finish(t);
  });
  // The card's centring container is the card's parent.
  eng::Control* card = content->parent_control();
  // The lift moves the centring container, not the card, because a container sets the position of
  // its own children. If either parent is missing, the card works without the lift.
  eng::Control* centre = card ? card->parent_control() : nullptr;
  if (centre) m.overlay->add<KeyboardLift>(field, centre);
}

}  // namespace glim
