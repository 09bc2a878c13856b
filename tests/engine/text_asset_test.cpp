// Text assets: the file's text as it stands (UTF-8, line ends included), one object per name, and
// nothing for a missing name or one that climbs out of the text folder.
#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/text_asset.h"

namespace {

using engine::TextAsset;

TEST(TextAsset, LoadsTheFileAsItStandsOncePerName) {
  engine::Content::SetRoot(VELLORIN_SOURCE_DIR "/tests/engine/fixtures/content-text");
  TextAsset::ClearCache();
  auto t = TextAsset::LoadAsset("greeting");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "第一行\r\n/second\n#\n");
  EXPECT_EQ(t->name, "greeting");
  EXPECT_EQ(TextAsset::LoadAsset("greeting"), t);
  for (const char* name : {"missing", "", "../text/greeting", "../../content-tiles/tiles/fixture_stone"})
    EXPECT_EQ(TextAsset::LoadAsset(name), nullptr) << name;
  engine::Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
  TextAsset::ClearCache();
}

}  // namespace
