// The weekly wanted board, photos and moments.

#include "econ_fixture.h"
#include "state/wanted.h"

using namespace glim;

using namespace econ_test;

namespace {

// Adds a way to make fitting creatures, since the species asked for depends on the week and cannot
// be written into the tests.
class EconBoard : public EconTest {
 protected:
  // Puts a creature that fulfils request `i` of this week's board.
  int64_t put_match(size_t i, double happy = 80.0) {
    const Json& r = gs->board()["req"][i];
    // The bred flag is taken from the request, because the rare one refuses wild creatures. The
    // default mood of 80 clears the highest floor on the board, the 70 of the common request.
    return put_bug(r["type"].get<std::string>(), Stage::adult, happy, r["bred"].get<bool>());
  }
};

}  // namespace

TEST_F(EconBoard, OneBoardPerUtcWeek) {
  // 2027-06-13 is a Sunday.
  clock.t = civil(2027, 6, 13, 23, 59, 59);
  // A copy, so the changes made to the stored board below do not reach it.
  const Json sunday = gs->board();
  EXPECT_EQ(sunday["week"], Wanted::week_key(clock.t));
  ASSERT_EQ(sunday["req"].size(), 3u);
  // Marks the stored board directly. A board() that generated the requests on every call would
  // lose the mark.
  gs->data.board["req"][0]["done"] = true;
  EXPECT_EQ(gs->board()["req"][0]["done"], true);  // kept within the week

  // One second later, at midnight UTC on Monday, the new week starts and the done mark is gone.
  clock.t = civil(2027, 6, 14, 0, 0, 0);
  const Json monday = gs->board();
  EXPECT_NE(monday["week"], sunday["week"]);
  for (const Json& r : monday["req"]) EXPECT_EQ(r["done"], false);

  // Same week, same requests, for any player.
  auto other = make_game();
  // The requests follow from the week key alone, so a second game arrives at an equal board
  // without sharing any data.
  EXPECT_EQ(other->board(), monday);
}

TEST_F(EconBoard, UnusableBoardsAreMadeAnew) {
  const Json good = gs->board();
  const std::string week = good["week"].get<std::string>();
  // One broken shape each: not an object, no requests, one request instead of three, requests that
  // are not objects, and a week that is not a string.
  const Json bad[] = {
      Json(1),
      Json{{"week", week}},
      Json{{"week", week}, {"req", Json::array({good["req"][0]})}},
      Json{{"week", week}, {"req", Json::array({1, 2, 3})}},
      Json{{"week", 3}, {"req", good["req"]}},
  };
  for (const Json& b : bad) {
    gs->data.board = b;
    // Because a week always produces the same requests, the rebuilt board can be compared with the
    // good one as a whole.
    EXPECT_EQ(gs->board(), good) << b.dump();
  }
}

TEST_F(EconBoard, DeliveringToTheBoard) {
  gs->data.coins = 0;
  const int64_t common = put_match(0);
  // Just under the floor of 70, so mood is the one thing that separates it from the creature
  // above.
  const int64_t unhappy = put_match(0, 69.99);
  // Returns the index of the request the creature fits, or -1 for none; an empty Bug fits none.
  EXPECT_EQ(gs->wanted_for(gs->get_bug(common)), 0);
  EXPECT_EQ(gs->wanted_for(gs->get_bug(unhappy)), -1);
  EXPECT_EQ(gs->wanted_for(Bug{}), -1);

  // A refused delivery returns 0 and pays nothing: the wrong request, an index past either end, or
  // an id that no creature has.
  EXPECT_EQ(gs->deliver_wanted(1, common), 0);  // the wrong request
  EXPECT_EQ(gs->deliver_wanted(3, common), 0);
  EXPECT_EQ(gs->deliver_wanted(-1, common), 0);
  EXPECT_EQ(gs->deliver_wanted(0, 4242), 0);
  EXPECT_EQ(gs->data.coins, 0);

  // Connected only now, so that the creatures put in above are not counted and the delivery
  // accounts for exactly one signal.
  auto bugs = count(gs->bugs_changed);
  EXPECT_EQ(gs->deliver_wanted(0, common), 75);
  EXPECT_EQ(gs->data.coins, 75);
  EXPECT_TRUE(gs->get_bug(common).empty());
  EXPECT_EQ(gs->board()["req"][0]["done"], true);
  EXPECT_EQ(gs->stat_count("wanted"), 1);
  EXPECT_EQ(bugs->n, 1);

  // Delivered already: the next one is kept.
  const int64_t again = put_match(0);
  EXPECT_EQ(gs->wanted_for(gs->get_bug(again)), -1);
  EXPECT_EQ(gs->deliver_wanted(0, again), 0);
  EXPECT_FALSE(gs->get_bug(again).empty());

  // The rare request wants a bred creature.
  const int64_t rare = put_match(1);
  // Read before the delivery, which takes the creature out of the game.
  const std::string rare_type = gs->get_bug(rare).type;
  // Same species and a perfect mood: being wild is what makes the request turn it down.
  const int64_t wild = put_bug(rare_type, Stage::adult, 100, false);
  EXPECT_EQ(gs->wanted_for(gs->get_bug(wild)), -1);
  EXPECT_EQ(gs->deliver_wanted(1, rare), 250);
}

TEST_F(EconBoard, CreatureFittingTwoRequestsGoesToTheFirst) {
  // A hand-made board whose two first requests want the same species.
  gs->board();
  gs->data.board["req"][1] = gs->data.board["req"][0];
  // The second request pays more and still loses: order decides, not reward.
  gs->data.board["req"][1]["reward"] = 999;
  const int64_t id = put_match(0);
  EXPECT_EQ(gs->wanted_for(gs->get_bug(id)), 0);
}

// Only the first photo of a species pays. Later ones can raise the stars but never lower them, and
// a worse photo leaves the stored file as it was.
TEST_F(EconBoard, Photos) {
  auto changed = count(gs->coins_changed);
  gs->data.coins = 0;
  EXPECT_EQ(gs->record_photo("bee", 1, "photos/bee.png"), 20);
  EXPECT_EQ(gs->data.photos["bee"]["stars"], 1);
  EXPECT_EQ(gs->record_photo("bee", 3, "photos/bee.png"), 0);
  EXPECT_EQ(gs->data.photos["bee"]["stars"], 3);
  EXPECT_EQ(gs->record_photo("bee", 2, "photos/other.png"), 0);
  EXPECT_EQ(gs->data.photos["bee"]["stars"], 3);
  EXPECT_EQ(gs->data.photos["bee"]["file"], "photos/bee.png");
  // Every photo counts here, also the two that paid nothing, while the coin signal fired once.
  EXPECT_EQ(gs->stat_count("photos"), 3);
  EXPECT_EQ(gs->data.coins, 20);
  EXPECT_EQ(changed->n, 1);

  // Ratings outside 1-3 are clamped.
  EXPECT_EQ(gs->record_photo("ant", 9, "a.png"), 20);
  EXPECT_EQ(gs->data.photos["ant"]["stars"], 3);
  gs->record_photo("snail", -2, "s.png");
  EXPECT_EQ(gs->data.photos["snail"]["stars"], 1);
}

TEST_F(EconBoard, Moments) {
  gs->add_moment("mantis", "hunt");
  gs->add_moment("mantis", "hunt");
  gs->add_moment("mantis", "hatched");
  gs->add_moment("bee", "emerged");
  // Adds up all kinds of moment for the species: two hunts and one hatching.
  EXPECT_EQ(gs->moments_of("mantis"), 3);
  EXPECT_EQ(gs->moments_of("bee"), 1);
  EXPECT_EQ(gs->moments_of("ant"), 0);
  EXPECT_EQ(gs->stat_count("moments"), 4);
  // A stored entry of the wrong type is replaced, so counting starts again at 1 and nothing
  // throws.
  gs->data.moments["ant"] = "broken";
  gs->add_moment("ant", "hunt");
  EXPECT_EQ(gs->moments_of("ant"), 1);
}

TEST_F(EconBoard, HugeStoredCountsStayInRange) {
  // Each count still fits into 64 signed bits, but their sum of 1.84e19 would overflow and could
  // turn negative.
  gs->data.moments = Json{{"ant", {{"hunt", 9.2e18}, {"hatched", 9.2e18}}}};
  gs->add_moment("ant", "hunt");
  EXPECT_GT(gs->moments_of("ant"), 0);
  // 2^53 is the limit up to which a double holds every whole number exactly, and JSON numbers may
  // pass through doubles.
  EXPECT_LE(gs->moments_of("ant"), int64_t(1) << 53);
  gs->data.events["seen"] = Json{{"wallet", 9.2e18}};
  gs->data.events["pending"] = "wallet";
  // Answering the pending letter counts it as seen once more, on top of the huge stored value.
  gs->choose_event("no");
  EXPECT_GT(gs->data.events["seen"]["wallet"].get<int64_t>(), 0);
  gs->daily()["caught"] = 9.2e18;
  // A huge number of catches today lowers the reward to 8 and must not wrap round to a fresh day's
  // count.
  EXPECT_EQ(gs->catch_reward("ladybug"), 8);
}
