// The story letter of the current chapter with its to-do list, the closing letter after the
// last chapter, the hand-drawn tick box and the story row of the quests dialog.
#include <algorithm>
#include <array>
#include <memory>

#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/core/text_format.h"
#include "engine/ui/custom_draw.h"
#include "interface/panel_parts.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/story.h"

namespace glim {

namespace {

// Shows the story as a handwritten letter and lets the player finish a chapter from it.
// Panels::story reads the current chapter from the game state, notes it as seen and fills a sheet
// from letter_sheet with either the chapter's text and goals or the closing letter. Its Finish
// button claims the chapter, tells the caller and opens story again, which then reads the advanced
// state. The quests dialog enters the same path through _story_row, whose button closes that
// dialog before the letter opens.
std::string filled(std::string_view key, std::initializer_list<FormatArg> args) {
  return Loc::format(panel_text(key), args);
}

// Without a Loc the goal is worded from the null text source, so a line is still produced.
std::string goal_line(const ChapterGoal& goal) {
  if (const Loc* loc = Loc::global()) return Story::goal_text(goal, LocTextSource(*loc));
  return Story::goal_text(goal, null_text_source());
}

}  // namespace

void Panels::story(eng::Control* parent, std::function<void()> on_change) {
  GameState* gs = GameState::instance_or_null();
  REFUSE_IF(!parent || !gs, , "no parent or game for the story letter");
  Sheet s = letter_sheet(parent, STORY_WIDTH, true, -1.1f);

  const int64_t i = gs->chapter_index();
  const int64_t n = Story::COUNT;
  const Chapter& c = Story::chapter(i);
  // The letter of chapter i counts as seen from the moment it opens.
  if (!gs->data.story.is_object()) gs->data.story = eng::Json::object();
  // The maximum keeps the mark from going back: a stored 3 stays 3 when chapter 2 opens. The
  // default of -1 lets chapter 0 count as seen too.
  gs->data.story["seen"] = std::max(eng::json_get_int(gs->data.story, "seen", -1), i);

  if (c.empty()) {
    auto* end = s.v->add_child(_hand(panel_text(Story::END_LETTER_KEY), 30.0f, INK_BROWN));
    end->set_wrap(true);
    end->set_custom_minimum_size({790.0f, 0.0f});
    // Comes after add_child, since the rules are measured from the label's place inside the paper.
    _rule_under(s.paper, end);
  } else {
    // The index counts from zero, so chapter 0 of 8 reads as 1 of 8.
    auto* line =
        s.v->add_child(UI::label(UI::upper(filled("chapter_n", {i + 1, n})), 15.0f,
                                 {0.55f, 0.4f, 0.24f, 1.0f}, UI::Align::Left, false, true));
    line->set_name("ChapterLine");
    auto* title = s.v->add_child(_hand(panel_text(Story::title_key(c)), 40.0f, INK_BROWN, 700));
    title->set_wrap(true);
    auto* text = s.v->add_child(_hand(panel_text(Story::letter_key(c)), 30.0f, INK_BROWN));
    text->set_wrap(true);
    text->set_custom_minimum_size({790.0f, 0.0f});
    _rule_under(s.paper, text);
  }
  auto* sign = s.v->add_child(_hand(panel_text("signed"), 32.0f, INK_BROWN, 600));
  sign->set_align(eng::TextAlign::Right);

  if (!c.empty()) {
    auto* head = s.v->add<eng::HBoxContainer>(12.0f);
    head->set_name("Todo");
    head->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* todo = head->add_child(_hand(panel_text("todo"), 30.0f, INK_BROWN, 700));
    todo->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    head->add_child(_hand(filled("reward_n", {c.reward}), 28.0f, RED_INK, 600));
    for (const ChapterGoal& goal : c.goals) {
      // Progress beyond the need counts as done as well: 5 of 3 gets a tick, a faded text and a
      // green count.
      const auto [have, need] = gs->goal_progress(goal);
      const bool done = have >= need;
      auto* row = s.v->add<eng::HBoxContainer>(12.0f);
      row->set_name("Goal");
      row->set_mouse_filter(eng::MouseFilter::Ignore);
      row->add_child(_tick_box(done));
      auto* what = row->add_child(
          _hand(goal_line(goal), 28.0f, done ? UI::at_alpha(INK_BROWN, 0.55f) : INK_BROWN));
      // Taking the free width pushes the count to the row's right end and gives the wrapped text
      // its room.
      what->set_h_size_flags(eng::SIZE_EXPAND_FILL);
      what->set_wrap(true);
      auto* count = row->add_child(
          _hand(Loc::format("%d/%d", {have, need}), 26.0f, done ? INK_GREEN : INK_BROWN, 600));
      count->set_name("Count");
    }
  }

  eng::Weak<eng::Control> where(parent);
  eng::Weak<eng::Control> overlay(s.overlay);
  auto* book =
      s.row->add_child(UI::button(panel_text("open_collection"), "glass", 20.0f, {0, 64}, "book"));
  book->set_name("Collection");
  book->pressed.connect(book, [where]() {
    eng::Control* p = where.get();
    if (!p) return;
    if (hooks.notebook)
      hooks.notebook(p);
    else
      eng::log_info("[interface] the field journal is not available yet");
  });
  // A finished chapter offers Finish in place of Close; an unfinished one and the closing letter
  // get Close.
  if (!c.empty() && gs->chapter_done()) {
    auto* finish = s.row->add_child(
        UI::button(filled("finish_chapter", {c.reward}), "primary", 22.0f, {0, 64}, "coin"));
    finish->set_name("Finish");
    // The callback is moved in because nothing later in this function needs it; the handler then
    // copies it into the next letter.
    finish->pressed.connect(finish, [where, overlay, on_change = std::move(on_change)]() {
      GameState* g = GameState::instance_or_null();
      if (!g) return;
      // Pays once: a second press finds the chapter already claimed and the letter gone.
      if (eng::Control* o = overlay.get()) {
        if (o->is_queued_for_deletion()) return;
        // Deletion is queued and not immediate, because the pressed button lies inside this
        // overlay and its handler still uses its captures below.
        o->queue_free();
      }
      (void)g->claim_chapter();
      panel_play("coin");
      if (on_change) on_change();
      // Has to follow claim_chapter, since story reads the chapter index afresh. The parent is
      // used for the new letter because the old overlay is on its way out.
      if (eng::Control* p = where.get()) story(p, on_change);
    });
  } else {
    auto* close = s.row->add_child(UI::button(panel_text("close"), "glass", 20.0f, {160, 64}));
    close->set_name("Close");
    close->pressed.connect(close, [overlay]() {
      if (eng::Control* o = overlay.get()) o->queue_free();
    });
  }
}

std::unique_ptr<eng::Control> Panels::_tick_box(bool done) {
  auto box = std::make_unique<eng::CustomDraw>([done](eng::DrawList& dl, glm::vec2) {
    // The first corner is repeated at the end to close the outline, and the corners are slightly
    // off square to look drawn by hand.
    const std::array<glm::vec2, 5> edge{glm::vec2(3, 4), glm::vec2(22, 3), glm::vec2(23, 22),
                                        glm::vec2(4, 23), glm::vec2(3, 4)};
    dl.draw_polyline(edge, UI::at_alpha(INK_BROWN, 0.8f), 2.0f, false, eng::LineJoin::Round, true,
                     eng::LineCap::Round);
    if (!done) return;
    // Drawn after the outline so the tick lies over it; its tip at (25, 1) passes the box's edge
    // but stays within the 26 by 26 control.
    const std::array<glm::vec2, 3> tick{glm::vec2(6, 13), glm::vec2(11, 19), glm::vec2(25, 1)};
    dl.draw_polyline(tick, INK_GREEN, 3.2f, false, eng::LineJoin::Round, true, eng::LineCap::Round);
  });
  box->set_name(done ? "Ticked" : "Unticked");
  box->set_custom_minimum_size({26, 26});
  box->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  box->set_mouse_filter(eng::MouseFilter::Ignore);
  return box;
}

std::unique_ptr<eng::Button> Panels::_story_row(eng::Control* parent, std::function<void()> close,
                                                std::function<void()> on_change) {
  GameState* gs = GameState::instance_or_null();
  // With no game the index COUNT is asked for, so the row can be built without a state; done is
  // then false and the button stays plain.
  const Chapter& c = Story::chapter(gs ? gs->chapter_index() : Story::COUNT);
  const bool done = gs && gs->chapter_done();
  const std::string caption =
      panel_text("story") + "  ·  " +
      (c.empty() ? panel_text("story_done_sub") : panel_text(Story::title_key(c)));
  auto b = UI::button(caption, done ? "primary" : "glass", 20.0f, {0, 76}, "book");
  b->set_name("StoryRow");
  eng::Weak<eng::Control> where(parent);
  b->pressed.connect(b.get(),
                     [where, close = std::move(close), on_change = std::move(on_change)]() {
                       // The dialog holding this button goes first, then the letter opens on the
                       // parent, which outlives the dialog. This relies on close queuing the
                       // deletion, as the captures are still read on the next line.
                       if (close) close();
                       if (eng::Control* p = where.get()) story(p, on_change);
                     });
  return b;
}

}  // namespace glim
