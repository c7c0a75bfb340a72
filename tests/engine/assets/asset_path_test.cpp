// Resource paths from data stay inside the game folder.
#include "engine/assets/asset_path.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(ResourcePaths, PlainFormsAreNormalisedAndEscapesRefused) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: refused
  };
  // A ".." component is refused, not resolved: "assets/models/.." and "assets/./../x" would still
  // land inside the root, yet both expect nullptr.
  const Case cases[] = {
      {"assets/models/fern_02/fern_02_1k.gltf", "assets/models/fern_02/fern_02_1k.gltf"},
      {"./assets//models/./a.gltf", "assets/models/a.gltf"},
      {"res://assets/a.png", "assets/a.png"},
      {"assets/models/", "assets/models"},
      {"a..b/c...gltf", "a..b/c...gltf"},  // dots inside names are fine
      {"", nullptr},
      {".", nullptr},
      {"/etc/passwd", nullptr},
      {"res:///etc/passwd", nullptr},
      {"../save.json", nullptr},
      {"assets/../../x", nullptr},
      {"assets/models/..", nullptr},
      {"assets/./../x", nullptr},
  };
  for (const Case& c : cases) {
    auto got = normalize_resource_path(c.in);
    EXPECT_EQ(is_safe_resource_path(c.in), c.out != nullptr) << c.in;
    if (c.out) {
      // ASSERT rather than EXPECT, because the next line dereferences the optional, which is
      // undefined when it is empty.
      ASSERT_TRUE(got.has_value()) << c.in;
      EXPECT_EQ(*got, c.out) << c.in;
    } else {
      EXPECT_FALSE(got.has_value()) << c.in;
    }
  }
  // Kept out of the table: a const char* ends at the first NUL, so only "a" would be tested. The
  // explicit length 3 keeps the NUL and the "b".
  EXPECT_FALSE(is_safe_resource_path(std::string_view("a\0b", 3)));
}

TEST(ResourcePaths, ResolveJoinsUnderTheRootOnlyWhenSafe) {
  // value_or("?") turns a refusal into a plain mismatch.
  EXPECT_EQ(resolve_resource("/game/", "./assets/a.gltf").value_or("?"), "/game/assets/a.gltf");
  EXPECT_EQ(resolve_resource("/game", "assets/a.gltf").value_or("?"), "/game/assets/a.gltf");
  // An empty root counts as "."; joining with a bare slash would give the absolute "/a.gltf".
  EXPECT_EQ(resolve_resource("", "a.gltf").value_or("?"), "./a.gltf");
  EXPECT_EQ(resolve_resource("/", "a.gltf").value_or("?"), "/a.gltf");
  EXPECT_FALSE(resolve_resource("/game", "../home/save.json").has_value());
  EXPECT_FALSE(resolve_resource("/game", "/home/save.json").has_value());
}
