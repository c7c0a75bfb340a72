/*
 * Checks the JSON helpers: parsing with a success flag, typed reads that take a default, and the
 * two dump forms. A parse yields a Json that the json_get_ functions read without throwing, even
 * when the parse failed or a member has the wrong type. Dump tests compare exact text and then
 * parse it again, so writer and reader are held to each other.
 */
#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using eng::Json;

TEST(Json, MalformedInputNeverThrowsAndReportsFailure) {
  const char* cases[] = {"",           "{",         "[1,2",           "{\"a\":}",
                         "nul",        "{\"a\" 1}", "\"unterminated", "[1,]x",
                         "{\"a\":1}}", "\xff\xfe"};
  for (const char* text : cases) {
    // Starts as the opposite of the expected result, so a parse that left the flag untouched would
    // fail the test.
    bool ok = true;
    Json j = eng::json_parse(text, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_TRUE(j.is_discarded()) << text;
    // Reads on a failed parse still give the defaults.
    EXPECT_EQ(eng::json_get_int(j, "a", 7), 7);
  }
}

TEST(Json, DeepNestingIsRefusedWithoutOverflow) {
  // A parser that recurses once per bracket would need 200000 nested calls here and could exhaust
  // the stack. The input has to be refused by its depth.
  std::string deep(200000, '[');
  bool ok = true;
  EXPECT_TRUE(eng::json_parse(deep, &ok).is_discarded());
  EXPECT_FALSE(ok);

  // Brackets inside strings do not count toward the depth.
  std::string in_string = "{\"k\":\"" + std::string(5000, '[') + "\"}";
  Json j = eng::json_parse(in_string, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(eng::json_get_string(j, "k").size(), 5000u);

  // Sets a lower bound for the depth limit: 100 levels must parse, while the 200000 above must
  // not.
  std::string fine = std::string(100, '[') + std::string(100, ']');
  eng::json_parse(fine, &ok);
  EXPECT_TRUE(ok);
}

TEST(Json, ParseKeepsKeyOrder) {
  bool ok = false;
  Json j = eng::json_parse(R"({"z":1,"a":2,"m":3})", &ok);
  ASSERT_TRUE(ok);
  // The keys are deliberately out of alphabetical order. A sorted map would give "amz" here.
  std::string order;
  for (auto it = j.begin(); it != j.end(); ++it) order += it.key();
  EXPECT_EQ(order, "zam");
}

TEST(Json, NumbersReadAsIntOrFloatAlike) {
  // The extreme members test saturation: u is 2^64 - 1, above the int64 maximum, and 1e300 lies
  // far outside the range, so both clamp instead of wrapping.
  Json j = eng::json_parse(R"({"i":3,"f":3.0,"h":2.5,"n":-2.5,"big":1e300,"neg":-1e300,
                               "u":18446744073709551615,"s":"4","b":true,"nul":null})");
  EXPECT_DOUBLE_EQ(eng::json_get_number(j, "i", -1), 3.0);
  EXPECT_DOUBLE_EQ(eng::json_get_number(j, "f", -1), 3.0);
  EXPECT_EQ(eng::json_get_int(j, "i", -1), 3);
  EXPECT_EQ(eng::json_get_int(j, "f", -1), 3);
  EXPECT_EQ(eng::json_get_int(j, "h", -1), 3);  // half away from zero
  // -2.5 goes to -3, away from zero; rounding half to even would give -2.
  EXPECT_EQ(eng::json_get_int(j, "n", -1), -3);
  EXPECT_EQ(eng::json_get_int(j, "big", -1), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(eng::json_get_int(j, "neg", -1), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(eng::json_get_int(j, "u", -1), std::numeric_limits<int64_t>::max());
  // Other types and missing keys give the default; no conversion from text or bool.
  EXPECT_EQ(eng::json_get_int(j, "s", -1), -1);
  EXPECT_EQ(eng::json_get_int(j, "b", -1), -1);
  EXPECT_EQ(eng::json_get_int(j, "nul", -1), -1);
  EXPECT_EQ(eng::json_get_int(j, "missing", -1), -1);
  EXPECT_DOUBLE_EQ(eng::json_get_number(j, "s", 0.5), 0.5);

  // NaN has no integer value, so the default 9 comes back. -0.4 is a valid number that rounds to 0
  // and must not be mistaken for a missing one.
  EXPECT_EQ(eng::json_as_int(Json(std::nan("")), 9), 9);
  EXPECT_EQ(eng::json_as_int(Json(-0.4), 9), 0);
}

TEST(Json, TypedReadsOnWrongShapes) {
  Json j = eng::json_parse(R"({"o":{"x":1},"a":[1,2],"s":"hi","b":false})");
  EXPECT_EQ(eng::json_get_string(j, "s", "d"), "hi");
  EXPECT_EQ(eng::json_get_string(j, "o", "d"), "d");
  EXPECT_FALSE(eng::json_get_bool(j, "b", true));
  EXPECT_TRUE(eng::json_get_bool(j, "s", true));
  EXPECT_EQ(eng::json_get_int(eng::json_get_object(j, "o"), "x", 0), 1);
  EXPECT_EQ(eng::json_get_array(j, "a").size(), 2u);
  // Wrong types give the static empties, never the member of the other kind.
  EXPECT_TRUE(eng::json_get_object(j, "a").is_object());
  EXPECT_TRUE(eng::json_get_object(j, "a").empty());
  EXPECT_TRUE(eng::json_get_array(j, "o").is_array());
  EXPECT_TRUE(eng::json_get_array(j, "o").empty());
  // A non-object receiver gives defaults everywhere.
  Json arr = Json::array({1, 2});
  EXPECT_EQ(eng::json_get_int(arr, "x", 5), 5);
  EXPECT_TRUE(eng::json_get_object(Json(3), "x").empty());
  EXPECT_EQ(eng::json_find(arr, "x"), nullptr);
}

TEST(Json, DumpUsesTabsAndReplacesInvalidUtf8) {
  Json j = Json::object();
  // Neither byte can occur in UTF-8, so each one is dumped as its own U+FFFD (EF BF BD).
  j["name"] = std::string("ok\xff\xfe");
  j["list"] = Json::array({1});
  const std::string text = eng::json_dump(j);
  EXPECT_EQ(text, "{\n\t\"name\": \"ok\xEF\xBF\xBD\xEF\xBF\xBD\",\n\t\"list\": [\n\t\t1\n\t]\n}");
  EXPECT_EQ(eng::json_dump_compact(j), "{\"name\":\"ok\xEF\xBF\xBD\xEF\xBF\xBD\",\"list\":[1]}");
  // What was dumped parses back.
  bool ok = false;
  Json back = eng::json_parse(text, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(back["list"][0], 1);
}

TEST(Json, FloatsRoundTripExactly) {
  Json j = Json::object();
  j["t"] = 1767139200.123456;
  j["x"] = 0.1;
  Json back = eng::json_parse(eng::json_dump(j));
  // The comparison is exact, not within a tolerance, so the dump has to write enough digits to
  // identify the same double again.
  EXPECT_EQ(eng::json_get_number(back, "t"), 1767139200.123456);
  EXPECT_EQ(eng::json_get_number(back, "x"), 0.1);
}
