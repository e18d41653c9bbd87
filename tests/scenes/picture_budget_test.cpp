// A screen shown again after its pictures were let go under a small budget looks the same.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/media/texture_cache.h"
#include "engine/platform/renderer.h"
#include "words_fixture.h"

namespace wf {
namespace {

// Draws the scene anew before reading the pixels back, so the picture shows the state at the call
// and not the last frame advanced. The result is empty when reading fails, so callers check it
// before use.
std::optional<engine::PixelImage> drawNow(test::AppHarness& app) {
  app.engine().director().drawScene();
  return app.engine().window().renderer().readPixels();
}

TEST(PictureBudgetTest, APictureLetGoIsDecodedAgainByNameAndDrawnTheSame) {
  struct Case {
    const char* what;
    std::size_t budget;
    bool letGo;
  };
  // The first case is the control: with nothing let go, the two pictures must match too, so a
  // difference in the second case alone points at the decoding.
  const Case cases[] = {
      {"the default budget keeps it", engine::TextureCache::kDefaultBudget, false},
      {"a budget of one byte lets it go", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::AppHarness app;
    ASSERT_TRUE(test::bootShipped(app));
    engine::TextureCache& cache = app.engine().textureCache();
    cache.setBudget(c.budget);
    const std::string name = wordPictureName(1, 2, 1);
    test::showNow(app, WordSence::createScene(1, 2, 1, false, false));
    app.frames(3);
    // Held weakly so that the test does not keep the texture alive itself; it expires once the
    // cache and the scene's nodes have both dropped it.
    std::weak_ptr<engine::Texture> first = cache.getTextureForKey(name);
    ASSERT_FALSE(first.expired());
    auto before = drawNow(app);
    ASSERT_TRUE(before.has_value());
    // The next card's pictures come in; the first card's are no longer drawn by anything.
    test::showNow(app, WordSence::createScene(1, 2, 2, false, false));
    app.frames(3);
    EXPECT_EQ(first.expired(), c.letGo);
    if (c.letGo) {
      // The lookup by key gives null for a dropped picture instead of loading it, so the non-null
      // result further down can only come from the card being built again.
      EXPECT_EQ(cache.getTextureForKey(name), nullptr);
    }
    test::showNow(app, WordSence::createScene(1, 2, 1, false, false));
    app.frames(3);
    ASSERT_NE(cache.getTextureForKey(name), nullptr) << "decoded again by name";
    auto after = drawNow(app);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->width, before->width);
    EXPECT_EQ(after->height, before->height);
    EXPECT_TRUE(after->rgba == before->rgba) << "the card looks different drawn again";
  }
}

}  // namespace
}  // namespace wf
