// The event letter (one button per choice) and the outcome letter that answers a choice.
#include <memory>

#include "engine/core/log.h"
#include "interface/panel_parts.h"
#include "interface/panels.h"
#include "interface/ui.h"

namespace glim {

// Having no pending event is normal and returns quietly, unlike a missing parent or game. A press
// on the dim closes the letter without choosing, and then `on_done` does not run.
void Panels::letter(eng::Control* parent, std::function<void()> on_done) {
  GameState* gs = GameState::instance_or_null();
  REFUSE_IF(!parent || !gs, , "no parent or game for the letter");
  const EventRecord& event = gs->pending_event();
  if (event.empty()) return;
  // The record is the catalogue's own row and outlives the letter.
  const EventRecord* ev = &event;

  Sheet s = letter_sheet(parent, 640.0f, true, 1.2f);
  auto* head = s.v->add<eng::HBoxContainer>(16.0f);
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* title = head->add_child(_hand(panel_text(Events::title_key(ev->id)), 46.0f, INK_BLUE, 700));
  title->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  title->set_wrap(true);
  head->add_child(_stamp(ev->icon));
  auto* body = s.v->add_child(_hand(panel_text(Events::body_key(ev->id)), 32.0f, INK_BLUE));
  body->set_wrap(true);
  body->set_custom_minimum_size({550.0f, 0.0f});
  _rule_under(s.paper, body);

  eng::Weak<eng::Control> overlay(s.overlay);
  eng::Weak<eng::Control> where(parent);
  // The buttons share one callback through this pointer, since it can be moved out of the
  // parameter only once.
  auto done = std::make_shared<std::function<void()>>(std::move(on_done));
  for (size_t i = 0; i < ev->choices.size(); ++i) {
    const EventChoice& c = ev->choices[i];
    std::string caption = panel_text(Events::choice_key(ev->id, c.k));
    if (c.risk > 0.0) caption += "  ·  " + panel_text("ev_risky");
    // The first choice in the event's list gets the highlighted style, so the order of that list
    // shows on screen.
    auto* b = s.row->add_child(UI::button(caption, i == 0 ? "primary" : "glass", 21.0f, {300, 68}));
    b->set_name("choice_" + c.k);
    // Judged once, as the letter opens.
    b->set_disabled(gs->data.coins < c.cost);
    const std::string k = c.k;
    b->pressed.connect(b, [ev, k, overlay, where, done]() {
      GameState* g = GameState::instance_or_null();
      if (!g) return;
      // Refused (answered elsewhere, or the coins no longer cover it): the letter stays.
      const GameState::EventOutcome out = g->choose_event(k);
      if (out.empty()) return;
      // From here on the choice has been accepted, so the sound and the closing never happen for a
      // refused one.
      panel_play(out.bad ? "catch_fail" : "coin");
      if (eng::Control* o = overlay.get()) o->queue_free();
      // The outcome letter hangs on the parent, because this letter's overlay is already queued to
      // go. If the parent has gone, the choice still stands, but no outcome is shown and `on_done`
      // is not called.
      if (eng::Control* p = where.get()) _letter_outcome(p, *ev, out, *done);
    });
  }
}

// Opened as not closable, so a press on the dim cannot skip `on_done`; the button is the way out.
// A bad outcome is written in red ink, any other in blue.
void Panels::_letter_outcome(eng::Control* parent, const EventRecord& event,
                             const GameState::EventOutcome& outcome,
                             std::function<void()> on_done) {
  REFUSE_IF(!parent, , "no parent for the outcome letter");
  Sheet s = letter_sheet(parent, 600.0f, false, 1.6f);
  auto* title =
      s.v->add_child(_hand(panel_text(Events::title_key(event.id)), 38.0f, INK_BLUE, 700));
  title->set_wrap(true);
  auto* text =
      s.v->add_child(_hand(panel_text(outcome.key), 30.0f, outcome.bad ? RED_INK : INK_BLUE));
  text->set_name("Outcome");
  text->set_wrap(true);
  text->set_custom_minimum_size({520.0f, 0.0f});
  _rule_under(s.paper, text);

  auto* ok = s.row->add_child(UI::button(panel_text("ok"), "primary", 22.0f, {240, 64}));
  ok->set_name("Ok");
  eng::Weak<eng::Control> overlay(s.overlay);
  // The handler owns the callback, as this function has long returned when the button is pressed.
  // An empty callback is allowed and simply leaves the letter closed.
  ok->pressed.connect(ok, [overlay, on_done = std::move(on_done)]() {
    if (eng::Control* o = overlay.get()) o->queue_free();
    if (on_done) on_done();
  });
}

}  // namespace glim
