// Text the game reads as JSON and text it writes out. A NUL byte used to end whatever the JSON
// library read (`[...]\0anything` was a whole, valid script and the rest silently dropped); every
// reader must refuse it. Text quoted from outside is cut to fit between characters, and writing
// JSON that holds bytes which are not UTF-8 must never throw (the library's default does).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/json_file.h"
#include "engine/core/utf8.h"
#include "engine/input/input_script.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Whether `s` is text nlohmann's strict writer takes (whole UTF-8 characters only).
bool IsWholeUtf8(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

TEST(JsonText, ANulByteAnywhereIsAnErrorThatSaysWhere) {
  struct Case {
    std::string text;
    size_t byte;  // 1-based
  };
  const Case cases[] = {
      {"{\"v\":1,\"type\":\"hello\"}\0garbage"s, 23},
      {"[1, 2]\0"s, 7},
      {"\0[1]"s, 1},
      {"{\"name\": \"a\0b\"}"s, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    const engine::JsonDocument doc = engine::ParseJsonText(c.text, "a-file.json");
    EXPECT_FALSE(doc);
    EXPECT_EQ(doc.byte, c.byte);
    EXPECT_NE(doc.error.find("a-file.json"), std::string::npos) << doc.error;
    EXPECT_NE(doc.error.find("NUL byte at byte " + std::to_string(c.byte)), std::string::npos) << doc.error;
  }
  EXPECT_TRUE(engine::ParseJsonText("{\"name\": \"a\\u0000b\"}", "escaped.json")) << "written as \\u0000 it is text";
}

TEST(JsonText, AnInputScriptWithANulByteIsRefusedNamingTheFile) {
  const fs::path file = fs::temp_directory_path() / ("vellorin-nul-script-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file, std::ios::binary) << "[{\"frame\": 1, \"down\": \"Space\"}]\0[{\"frame\": 2, \"up\": 7}]"s;
  try {
    (void)engine::InputScript::Load(file.string());
    ADD_FAILURE() << "the script was read";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.file, file.string());
    EXPECT_NE(std::string(e.what()).find("NUL byte at byte 32"), std::string::npos) << e.what();
  }
  fs::remove(file);
}

TEST(JsonText, APrefixCutToABytesBoundEndsBetweenCharacters) {
  // One, two, three and four bytes a character, so that a bound falls inside each kind.
  const std::string text = "aé中😀aé中😀";
  for (size_t bound = 0; bound <= text.size() + 1; ++bound) {
    SCOPED_TRACE(bound);
    const std::string cut = engine::utf8::PrefixBytes(text, bound);
    EXPECT_LE(cut.size(), bound);
    EXPECT_TRUE(IsWholeUtf8(cut));
    EXPECT_EQ(text.compare(0, cut.size(), cut), 0) << "a beginning of the text";
    const size_t next = cut.size() < text.size() ? engine::utf8::SequenceLength(static_cast<unsigned char>(text[cut.size()])) : 0;
    EXPECT_TRUE(cut.size() == text.size() || cut.size() + next > bound) << "the longest such beginning";
  }
}

TEST(JsonText, WritingTextThatIsNotUtf8NeverThrows) {
  const nlohmann::json line = {{"event", "trainer"}, {"reason", "action [\"\xc3"s}};
  EXPECT_THROW((void)line.dump(), nlohmann::json::type_error) << "the library's own default";
  std::string written;
  ASSERT_NO_THROW(written = engine::DumpJson(line));
  EXPECT_NE(written.find("action [\\\"\xef\xbf\xbd"), std::string::npos) << written;
  EXPECT_TRUE(IsWholeUtf8(engine::DumpJson(line, 2)));
}

}  // namespace
