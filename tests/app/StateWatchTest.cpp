/*
 * Registers watch expressions against a small UI scene and checks the line of JSON printed for
 * them. Add either accepts an expression or rejects it with a message; Print then evaluates the
 * accepted ones against the running Runtime and writes to a string stream. The fixture starts the
 * runtime and loads the scene before a test adds anything, and its Line helper turns one print
 * into a JSON object keyed by expression text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/Runtime.h"
#include "engine/app/StateWatch.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

namespace {

// A shown button on a 400x200 canvas, one hidden, and a text that would break a line if printed raw.
const char* kScene = R"({"objects":[
  {"name":"Canvas","components":[{"type":"Canvas","fields":{"referenceResolution":[400,200]}},
     {"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[400,200]}}],
   "children":[
     {"name":"Go","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0,0],
        "pivot":[0.5,0.5],"anchoredPosition":[100,50],"sizeDelta":[80,40]}},{"type":"Image"},{"type":"Button"}]},
     {"name":"Gone","active":false,"components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"}]},
     {"name":"Note","components":[{"type":"RectTransform"},{"type":"Text","fields":{"text":"two\nlines \"quoted\""}}]}
   ]}]})";

struct StateWatchTest : ::testing::Test {
  // Declaration order matters: watch is built from rt and out, so both must exist before it and be
  // destroyed after it.
  Runtime rt{RuntimeOptions::ForTests()};
  std::ostringstream out;
  StateWatch watch{rt, out};

  void SetUp() override {
    std::string e;
    ASSERT_EQ(rt.Start(e), 0) << e;
    ASSERT_TRUE(SceneFile::LoadInto(rt.world(), kScene, "hud.json", nullptr, e)) << e;
    // The screen is as large as the canvas's reference resolution, so one canvas unit is one pixel
    // and the expected positions need no scaling.
    rt.ui().SetScreenSize(400, 200);
  }
  nlohmann::json Line() {
    // Drops the previous print, so each call parses one line alone. The 6 below is the length of
    // the prefix "watch " that precedes the JSON.
    out.str("");
    watch.Print();
    std::string text = out.str();
    EXPECT_EQ(text.rfind("watch ", 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    return nlohmann::json::parse(text.substr(6));
  }
};

TEST_F(StateWatchTest, MistakesAreNamedAtTheStart) {
  struct Case {
    const char* expression;
    const char* message;
  };
  const Case cases[] = {
      {"", "missing expression"},
      {"Crate.count extra", "unknown expression 'Crate.count'"},
      {"pref", "usage: pref KEY"},
      {"screen \"A\" \"B\"", "usage: screen OBJECT-PATH"},
      {"$left", "no variables outside a script"},
      {"screen \"Canvas/Go", "--watch 'screen \"Canvas/Go': "},
      {"time\nframe", "one expression, on one line"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(watch.Add(c.expression, error)) << c.expression;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.expression << ": " << error;
  }
  // A rejected expression must leave nothing behind, or Print would go on to evaluate it.
  EXPECT_TRUE(watch.Empty());
  out.str("");
  watch.Print();
  EXPECT_EQ(out.str(), "");  // nothing asked, nothing printed
}

TEST_F(StateWatchTest, EachFrameIsOneLineOfJsonByExpression) {
  for (const char* e : {"frame", "Text@Canvas/Note.text", "screen \"Canvas/Go\"", "screen \"Canvas/Gone\"",
                        "Button@Canvas/Gone.interactable", "Nothing@Here.at", "pref \"k\""}) {
    std::string error;
    ASSERT_TRUE(watch.Add(e, error)) << error;
  }
  rt.Frame();
  nlohmann::json line = Line();
  EXPECT_EQ(line["frame"], 1);
  EXPECT_EQ(line["Text@Canvas/Note.text"], "two\nlines \"quoted\"");
  // The centre, where a finger would press it, in window pixels with y down.
  ASSERT_TRUE(line["screen \"Canvas/Go\""].is_array()) << line.dump();
  EXPECT_FLOAT_EQ(line["screen \"Canvas/Go\""][0].get<float>(), 100.f);
  // The button sits 50 units up from the bottom edge of a canvas 200 high, so with y down its
  // centre is at 200 - 50 = 150.
  EXPECT_FLOAT_EQ(line["screen \"Canvas/Go\""][1].get<float>(), 150.f);
  // Hidden, absent, or not found this frame: null, and the line goes on.
  EXPECT_TRUE(line["screen \"Canvas/Gone\""].is_null());
  EXPECT_TRUE(line["Nothing@Here.at"].is_null());
  EXPECT_TRUE(line["pref \"k\""].is_null());
  EXPECT_EQ(line["Button@Canvas/Gone.interactable"], true);  // a hidden object's fields still read
  rt.Frame();
  EXPECT_EQ(Line()["frame"], 2);
}

}  // namespace
