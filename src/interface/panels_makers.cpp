// The two letters between the makers and the player: the welcome letter and the feedback
// note, both in blue ink.
#include <cstdint>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/text_entry.h"
#include "engine/ui/ui_root.h"
#include "interface/panel_parts.h"
#include "interface/panels.h"
#include "interface/ui.h"

namespace glim {

// Not closable by the dim, so the player leaves through the play button, which is where the letter
// is marked as seen.
void Panels::team_letter(eng::Control* parent, std::function<void()> on_play) {
  REFUSE_IF(!parent, , "no parent for the welcome letter");
  Sheet s = letter_sheet(parent, 760.0f, false, 0.9f);
  auto* head = s.v->add<eng::HBoxContainer>(16.0f);
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* title = head->add_child(_hand(panel_text("team_hello"), 46.0f, INK_BLUE, 700));
  title->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  title->set_wrap(true);
  head->add_child(_stamp("mail"));
  auto* body = s.v->add_child(_hand(panel_text("team_body"), 29.0f, INK_BLUE));
  body->set_wrap(true);
  body->set_custom_minimum_size({680.0f, 0.0f});
  _rule_under(s.paper, body);
  auto* sign = s.v->add_child(_hand(panel_text("team_sign"), 32.0f, INK_BLUE, 600));
  sign->set_align(eng::TextAlign::Right);

  eng::Weak<eng::Control> where(parent);
  auto* write =
      s.row->add_child(UI::button(panel_text("team_write"), "glass", 24.0f, {0, 76}, "mail"));
  write->set_name("Write");
  // Opens the note over the same parent and leaves this letter open beneath it, so the player
  // returns here when the note closes.
  write->pressed.connect(write, [where]() {
    if (eng::Control* p = where.get()) feedback_note(p, "welcome");
  });
  auto* play =
      s.row->add_child(UI::button(panel_text("team_play"), "primary", 26.0f, {260, 76}, "play"));
  play->set_name("Play");
  eng::Weak<eng::Control> overlay(s.overlay);
  // The seen mark is set and saved before the letter goes and before `on_play` runs, so whatever
  // that starts already finds it set. Without a game the marking is skipped, but the letter still
  // closes and play goes on.
  play->pressed.connect(play, [overlay, on_play = std::move(on_play)]() {
    if (GameState* gs = GameState::instance_or_null()) {
      gs->data.welcome_seen = true;
      (void)gs->save();
    }
    panel_track("welcome_letter_done");
    if (eng::Control* o = overlay.get()) o->queue_free();
    if (on_play) on_play();
  });
  panel_track("welcome_letter_shown");
}

// `chars` measures the whole trimmed text, not the part sent: a note of 2000 code points gives a
// `text` of 1500 and a `chars` of 2000, which shows that it was cut.
eng::Json Panels::feedback_props(std::string_view text, const std::string& source) {
  const std::string trimmed = eng::utf8_trim(text);
  if (trimmed.empty()) return nullptr;
  eng::Json props = eng::Json::object();
  // Counted and cut by code point, so a cut never splits a character.
  props["text"] = eng::utf8_truncate(trimmed, FEEDBACK_SENT);
  props["source"] = source;
  props["chars"] = int64_t(eng::utf8_length(trimmed));
  return props;
}

namespace {

// What the note's handlers share.
struct Note {
  // Weak handles, because the dim's handler inside the overlay owns this struct; strong ones would
  // form a cycle.
  eng::Weak<eng::Control> overlay;
  eng::Weak<eng::TextEdit> box;
  // Far enough back that a fresh note does not look as if it had just lost the focus: at frame 0
  // the difference is 1000, well above the limit of 3 in typing().
  int64_t lost_at = -1000;  // frame at which the box last lost the focus
  bool sent = false;

  int64_t frame() const {
    eng::Control* o = overlay.get();
    return o && o->tree() ? int64_t(o->tree()->frame()) : 0;
  }
  // Typing: the box has the focus, the on-screen keyboard shows, or the focus has just gone.
  bool typing() const {
    eng::TextEdit* b = box.get();
    if (!b) return false;
    const eng::UiRoot* root = b->ui_root();
    // A press beside the box can take its focus before the press handler runs, so has_focus()
    // alone would already say no. The grace covers that: focus lost at frame 100 still counts as
    // typing through frame 102 and no longer at 103.
    return b->has_focus() || (root && root->keyboard_height() > 0.0f) || frame() - lost_at < 3;
  }
  // A press beside the box: ends the typing first; only then may a press on the dim close
  // a note that holds nothing.
  void pressed_beside(bool on_dim) {
    // Once sent, the overlay fades and frees itself, so presses must not cut the thanks short.
    if (sent) return;
    eng::TextEdit* b = box.get();
    if (typing()) {
      if (b) b->release_focus();
      // Stamped here as well, since the box may not have had the focus, for instance when only the
      // on-screen keyboard was showing.
      lost_at = frame();
      return;
    }
    if (!on_dim) return;
    // Written text is never dropped by a stray press on the dim; the close button is needed for
    // that. Spaces alone count as nothing written.
    if (b && !eng::utf8_trim(b->text()).empty()) return;
    if (eng::Control* o = overlay.get()) o->queue_free();
  }
};

}  // namespace

// The sheet is opened as not closable because the note puts its own handler on the dim, which
// first ends the typing and spares a written text.
void Panels::feedback_note(eng::Control* parent, const std::string& source) {
  REFUSE_IF(!parent, , "no parent for the feedback note");
  Sheet s = letter_sheet(parent, 720.0f, false, -1.3f);
  auto note = std::make_shared<Note>();
  note->overlay = eng::Weak<eng::Control>(s.overlay);

  auto* dear = s.v->add_child(_hand(panel_text("fb_dear"), 40.0f, INK_BLUE, 700));
  dear->set_wrap(true);
  auto* box = s.v->add<eng::TextEdit>();
  box->set_name("Note");
  box->set_custom_minimum_size({640.0f, 250.0f});
  box->set_draw_style(false);
  box->set_font(_hand_font(500));
  box->set_font_size(30.0f);
  box->set_colors(INK_BLUE, INK_BLUE, UI::at_alpha(INK_BLUE, 0.4f), UI::at_alpha(INK_BLUE, 0.2f));
  box->set_placeholder(panel_text("fb_placeholder"));
  note->box = eng::Weak<eng::TextEdit>(box);
  // The dim's handler keeps the one strong reference that outlives this function, so the shared
  // state lasts as long as the dim. The other handlers lock a weak one and do nothing once it is
  // gone.
  std::weak_ptr<Note> wn = note;
  box->focus_exited.connect(box, [wn]() {
    if (auto n = wn.lock()) n->lost_at = n->frame();
  });

  // Presses beside the box: on the dim, or on the paper around it.
  if (auto* dim = dynamic_cast<PressPanel*>(s.dim))
    dim->set_on_press([note]() { note->pressed_beside(true); });
  if (auto* holder = dynamic_cast<PaperHolder*>(s.holder))
    holder->set_on_press([wn]() {
      if (auto n = wn.lock()) n->pressed_beside(false);
    });

  auto* close = s.row->add_child(UI::button(panel_text("close"), "glass", 24.0f, {180, 76}));
  close->set_name("Close");
  // Closes whatever the box holds, without asking, even when there is unsent text.
  close->pressed.connect(close, [wn]() {
    auto n = wn.lock();
    if (eng::Control* o = n ? n->overlay.get() : nullptr) o->queue_free();
  });
  auto* send =
      s.row->add_child(UI::button(panel_text("fb_send"), "primary", 26.0f, {240, 76}, "mail"));
  send->set_name("Send");
  eng::Weak<eng::VBoxContainer> v(s.v);
  eng::Weak<eng::HBoxContainer> row(s.row);
  send->pressed.connect(send, [wn, source, v, row]() {
    auto n = wn.lock();
    eng::TextEdit* b = n ? n->box.get() : nullptr;
    // `sent` blocks a second press while the buttons are waiting to be freed, so one note is
    // reported once.
    if (!n || !b || n->sent) return;
    const eng::Json props = feedback_props(b->text(), source);
    if (props.is_null()) {
      b->grab_focus();  // the on-screen keyboard comes up
      return;
    }
    panel_track("feedback", props);
    n->sent = true;
    if (eng::VBoxContainer* col = v.get()) {
      // Counts down so that the index stays valid whether or not a child leaves the list at once.
      // The thanks are added after the loop, or they would be freed too.
      for (size_t i = col->child_control_count(); i-- > 0;) col->child_control(i)->queue_free();
      col->add_child(_hand(panel_text("fb_thanks"), 40.0f, INK_BLUE, 700));
      auto* sub = col->add_child(_hand(panel_text("fb_thanks_sub"), 30.0f, INK_BLUE));
      sub->set_wrap(true);
      sub->set_custom_minimum_size({640.0f, 0.0f});
    }
    if (eng::HBoxContainer* r = row.get())
      for (size_t i = r->child_control_count(); i-- > 0;) r->child_control(i)->queue_free();
    eng::Control* o = n->overlay.get();
    if (!o) return;
    eng::Weak<eng::Control> ow(o);
    // The steps run one after another: the thanks stay for 2.2 s, fade over 0.3 s, and the overlay
    // is freed after about 2.5 s. Closing it earlier is harmless to the callbacks, which check
    // their weak handle.
    auto tw = o->create_tween();
    tw->tween_interval(2.2);
    tw->tween_float(
        [ow](const float& a) {
          if (eng::Control* x = ow.get()) x->set_alpha(a);
        },
        1.0f, 0.0f, 0.3);
    tw->tween_callback([ow]() {
      if (eng::Control* x = ow.get()) x->queue_free();
    });
  });

  eng::Json props = eng::Json::object();
  props["source"] = source;
  panel_track("feedback_opened", props);
}

}  // namespace glim
