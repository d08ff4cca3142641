#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/Runtime.h"
#include "engine/app/ScriptRunner.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFile.h"

using namespace eng;

namespace {

struct Slot {
  std::string item;
  int amount = 0;
  static void Reflect(TypeBuilder<Slot>& t) { t.Field("item", &Slot::item).Field("amount", &Slot::amount); }
};

// A component with a field of every kind a script walks through.
class Crate : public Component {
 public:
  int count = 0;
  float weight = 1.5f;
  std::string label = "box";
  bool open = false;
  glm::vec3 spot{0.f, 1.f, 0.f};
  int enabled = 7;  // a game field named like the engine's flag
  std::vector<int> slots;
  std::vector<Slot> shelf;
  Ref<GameObject> owner;
  Ref<Crate> other;
  Ref<GameObject> missing;
  std::string lastCall;

  void Bump() { ++count; }
  void Add(int n) { count += n; }
  void Scale(float f) { weight *= f; }
  void Rename(std::string s) { label = std::move(s); }
  void Boom() { missing->SetActive(false); }
  static void Reflect(TypeBuilder<Crate>& t) {
    t.Field("count", &Crate::count)
        .Field("weight", &Crate::weight)
        .Field("label", &Crate::label)
        .Field("open", &Crate::open)
        .Field("spot", &Crate::spot)
        .Field("enabled", &Crate::enabled)
        .Field("slots", &Crate::slots)
        .Field("shelf", &Crate::shelf)
        .Field("owner", &Crate::owner)
        .Field("other", &Crate::other)
        .Field("missing", &Crate::missing)
        .Property("heavy", [](Crate& c) { return Value(c.weight > 2.f); })
        .Method("Bump", &Crate::Bump)
        .Method("Add", &Crate::Add)
        .Method("Scale", &Crate::Scale)
        .Method("Rename", &Crate::Rename)
        .Method("Boom", &Crate::Boom);
  }
};

class Lamp : public Component {
 public:
  float power = 1.f;
  static void Reflect(TypeBuilder<Lamp>& t) { t.Field("power", &Lamp::power); }
};

class Ghost : public Component {};

const char* kScene = R"({"objects":[
  {"name":"Shelf","components":[{"type":"Crate","fields":{"count":3,"label":"tins","slots":[10,20,30],
     "shelf":[{"item":"water","amount":2}],"owner":"Player","other":"Player"}}]},
  {"name":"Player","tag":"Player","position":[1,2,3],"components":[{"type":"Crate","fields":{"count":1}}]},
  {"name":"Attic","active":false,"components":[{"type":"Crate","fields":{"count":9}}]},
  {"name":"House","children":[{"name":"Kitchen","components":[{"type":"Lamp","fields":{"power":2}}]}]},
  {"name":"Hall","children":[{"name":"Kitchen","components":[{"type":"Lamp"}]}]}]})";

struct ScriptRunnerTest : ::testing::Test {
  static RuntimeOptions Options() {
    RuntimeOptions o = eng::RuntimeOptions::ForTests();
    o.ads = "manual";
    return o;
  }
  Runtime rt{Options()};
  std::ostringstream out, err;

  void SetUp() override {
    Registry::Instance().Register<Crate>("Crate");
    Registry::Instance().Register<Lamp>("Lamp");
    Registry::Instance().Register<Ghost>("Ghost");
    std::string e;
    ASSERT_EQ(rt.Start(e), 0) << e;
    ASSERT_TRUE(SceneFile::LoadInto(rt.world(), kScene, "house.json", nullptr, e)) << e;
  }
  int Run(const std::string& text) {
    out.str("");
    err.str("");
    ScriptRunner runner(rt, out, err);
    return runner.Run(text, "t.script");
  }
  /// Each line alone is a script error whose message contains the given text.
  struct ErrorCase {
    const char* line;
    const char* message;
  };
  void ExpectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
      EXPECT_EQ(Run(c.line), 2) << c.line;
      EXPECT_NE(err.str().find(c.message), std::string::npos) << c.line << "\n" << err.str();
    }
  }
  Crate& CrateOn(const std::string& path) { return *rt.world().FindObject(path)->GetComponent<Crate>(); }
};

TEST_F(ScriptRunnerTest, TargetsNameExactlyOneComponent) {
  struct Case {
    const char* script;
    int code;
    const char* message;  // part of stderr
  };
  const Case cases[] = {
      {"expect Crate@Shelf.count == 3", 0, ""},
      {"expect Crate@Attic.count == 9", 0, ""},  // inactive objects are found too
      {"expect Crate#0.count == 3\nexpect Crate#2.count == 9", 0, ""},
      {"expect Lamp@House/Kitchen.power == 2", 0, ""},
      {"expect Lamp#1.power == 1", 0, ""},
      {"expect Crate.count == 3", 2, "t.script:1: 3 Crate in the loaded scenes; name one with Crate@Object or Crate#N"},
      {"expect Ghost.enabled == true", 2, "t.script:1: no Ghost in the loaded scenes"},
      {"expect Lamp@Kitchen.power == 2", 2, "2 Lamp on objects named 'Kitchen'"},
      {"expect Crate#3.count == 0", 2, "Crate#3: there are 3 Crate"},
      {"expect Crate@Cellar.count == 0", 2, "no object named 'Cellar'"},
      {"expect Lamp@Shelf.power == 0", 2, "object 'Shelf' has no Lamp"},
      {"expect Nope.x == 0", 2, "unknown component type 'Nope'"},
      {"expect Crate#-1.count == 0", 2, "'#' needs an index"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), c.code) << c.script << "\n" << err.str();
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << "\n" << err.str();
  }
}

TEST_F(ScriptRunnerTest, AQuotedObjectNameMayHoldSpaces) {
  rt.world().CreateObject("Back Room").AddComponent<Lamp>().power = 3.f;
  EXPECT_EQ(Run("expect Lamp@\"Back Room\".power == 3"), 0) << err.str();
  EXPECT_EQ(Run("expect Lamp@\"Cellar Door\".power == 3"), 2);
  EXPECT_NE(err.str().find("no object named 'Cellar Door'"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, KeptObjectsAreTargetsToo) {
  GameObject& keeper = rt.world().CreateObject("Keeper");
  keeper.AddComponent<Ghost>();
  rt.world().DontDestroyOnLoad(keeper);
  EXPECT_EQ(Run("expect Ghost.gameObject.name == \"Keeper\""), 0) << err.str();
}

TEST_F(ScriptRunnerTest, PathsReachFieldsArraysRecordsAndReferences) {
  const char* script = R"(
expect Crate@Shelf.label == "tins"
expect Crate@Shelf.weight == 1.5
expect Crate@Shelf.slots.length == 3
expect Crate@Shelf.slots[2] == 30
expect Crate@Shelf.shelf[0].item == "water"
expect Crate@Shelf.shelf[0].amount == 2
expect Crate@Shelf.owner == "Player"
expect Crate@Shelf.owner.tag == "Player"
expect Crate@Shelf.owner.transform.position == (1, 2, 3)
expect Crate@Shelf.owner.transform.position.y == 2
expect Crate@Shelf.owner.transform.position.z > 2.5
expect Crate@Shelf.spot.y == 1
expect Crate@Shelf.other.count == 1
expect Crate@Shelf.other.gameObject.name == "Player"
expect Crate@Shelf.missing == absent
expect Crate@Shelf.heavy == false
expect Crate@Shelf.enabled == 7
expect Crate@Shelf.name == "Shelf"
expect Crate@Player.tag == "Player"
expect Crate@Attic.gameObject.active == false
expect Lamp@House/Kitchen.gameObject.activeInHierarchy == true
expect Lamp@House/Kitchen.transform.localScale == (1, 1, 1)
expect Lamp@House/Kitchen.enabled == true
)";
  EXPECT_EQ(Run(script), 0) << err.str();
}

TEST_F(ScriptRunnerTest, PathMistakesAreScriptErrors) {
  ExpectErrors({
      {"expect Crate@Shelf.slots[3] == 0", "Crate@Shelf.slots[3] is out of range (length 3)"},
      {"expect Crate@Shelf.slots[-1] == 0", "out of range"},
      {"expect Crate@Shelf.missing.name == 0", "Crate@Shelf.missing is an empty reference"},
      {"expect Crate@Shelf.nothing == 0", "Crate has no member 'nothing'"},
      {"expect Crate@Shelf.count.length == 0", "Crate@Shelf.count (int) has no member 'length'"},
      {"expect Crate@Shelf.slots.first == 0", "is an array"},
      {"expect Crate@Shelf.gameObject == 0", "is not a value"},
      {"expect Crate@Shelf.label[0] == 0", "is not an array"},
      {"expect Crate@Shelf.transform.up == 0", "a transform has no member 'up'"},
      {"expect Crate@Shelf.weight.x == 0", "Crate@Shelf.weight (float) has no member 'x'"},
      {"expect Crate@Shelf.transform.position.w == 0", "has no member 'w'"},
      {"expect Crate@Shelf.slots[x] == 0", "an index is"},
  });
}

TEST_F(ScriptRunnerTest, SetWritesFieldsFlagsAndTheStore) {
  const char* script = R"(
set Crate@Shelf.count 5
set Crate@Shelf.weight 2
set Crate@Shelf.label "jars"
set Crate@Shelf.slots[1] 21
set Crate@Shelf.shelf[0].item "rice"
set Crate@Shelf.other.count 4
set Crate@Shelf.owner "Shelf"
set Crate@Player.gameObject.active false
set Lamp@House/Kitchen.enabled false
set Lamp@House/Kitchen.transform.position (0, 5, 0)
set Lamp@House/Kitchen.transform.position.x 4
set Crate@Shelf.spot.z 4
set pref "Days" 12
)";
  ASSERT_EQ(Run(script), 0) << err.str();
  Crate& shelf = CrateOn("Shelf");
  EXPECT_EQ(shelf.count, 5);
  EXPECT_FLOAT_EQ(shelf.weight, 2.f);
  EXPECT_EQ(shelf.label, "jars");
  EXPECT_EQ(shelf.spot, glm::vec3(0.f, 1.f, 4.f));
  EXPECT_EQ(shelf.slots, (std::vector<int>{10, 21, 30}));
  EXPECT_EQ(shelf.shelf[0].item, "rice");
  EXPECT_EQ(CrateOn("Player").count, 4);
  EXPECT_EQ(shelf.owner.Get(), rt.world().FindObject("Shelf"));
  EXPECT_FALSE(rt.world().FindObject("Player")->activeSelf());
  auto* lamp = rt.world().FindObject("House/Kitchen")->GetComponent<Lamp>();
  EXPECT_FALSE(lamp->IsEnabled());
  EXPECT_EQ(lamp->transform().position(), glm::vec3(4.f, 5.f, 0.f));
  EXPECT_EQ(rt.prefs().GetInt("Days"), 12);
}

TEST_F(ScriptRunnerTest, SetRejectsWrongKindsAndReadOnlyValues) {
  ExpectErrors({
      {"set Crate@Shelf.count 1.5", "cannot set Crate@Shelf.count: expected a 32-bit integer"},
      {"set Crate@Shelf.count 3000000000", "expected a 32-bit integer"},
      {"set Crate@Shelf.open 1", "expected true or false"},
      {"set Crate@Shelf.heavy true", "read-only"},
      {"set Crate@Shelf.gameObject.activeInHierarchy true", "read-only"},
      {"set Crate@Shelf.transform.position.y \"up\"", "expected a number, got \"up\""},
      {"set Crate@Shelf.owner \"Nowhere\"", "no object at"},
      {"set pref \"Days\" 1.5", "the store keeps 32-bit integers"},
      {"set pref Days 1", "a store key is a \"text\" (\"Days\") or a PATH whose value is text"},
      {"set pref Crate@Shelf.count 1", "a store key is a text, got 3"},
      {"set Crate@Shelf.count $nothing", "no variable $nothing"},
  });
  EXPECT_EQ(CrateOn("Shelf").count, 3);
  EXPECT_FALSE(rt.prefs().HasKey("Days"));
}

TEST_F(ScriptRunnerTest, CallChecksTheArgumentKindAndContainsFaults) {
  const char* script = R"(
call Crate@Shelf.Bump
call Crate@Shelf.Add 4
call Crate@Shelf.Scale 2
call Crate@Shelf.Rename "jars"
call Crate@Shelf.other.Bump
call Crate@Shelf.Boom
expect Crate@Shelf.count == 8
)";
  ASSERT_EQ(Run(script), 0) << err.str();
  EXPECT_FLOAT_EQ(CrateOn("Shelf").weight, 3.f);
  EXPECT_EQ(CrateOn("Shelf").label, "jars");
  EXPECT_EQ(CrateOn("Player").count, 2);
  EXPECT_EQ(rt.log().Count("missing"), 1);  // the fault is logged, the run goes on

  ExpectErrors({
      {"call Crate@Shelf.Add", "Crate.Add takes an integer"},
      {"call Crate@Shelf.Add 1.5", "Crate.Add takes an integer, got 1.5"},
      {"call Crate@Shelf.Rename 3", "takes a text"},
      {"call Crate@Shelf.Bump 1", "takes no argument"},
      {"call Crate@Shelf.Scale \"x\"", "takes a number"},
      {"call Crate@Shelf.Fly", "Crate has no callable method 'Fly'"},
      {"call Crate@Shelf.missing.Bump", "empty reference"},
      {"call Crate@Shelf", "usage: call TARGET.Method"},
  });
}

TEST_F(ScriptRunnerTest, WaitRunsWholeFramesUntilTheTimeHasPassed) {
  struct Case {
    const char* script;
    std::int64_t frames;
  };
  const Case cases[] = {
      {"wait 0", 0},
      {"wait 0.001", 1},
      {"wait 1", 60},  // 60 summed frame times of 1/60 must not need a 61st
      {"wait 0.5\nwait 0.5", 60},
      {"frames 3\nwait 0.05", 6},
      {"frames 0", 0},
  };
  for (const Case& c : cases) {
    std::int64_t before = rt.world().time().frameCount;
    ASSERT_EQ(Run(c.script), 0) << c.script << err.str();
    EXPECT_EQ(rt.world().time().frameCount - before, c.frames) << c.script;
  }
  EXPECT_EQ(Run("wait -1"), 2);
  EXPECT_EQ(Run("frames 1.5"), 2);
}

TEST_F(ScriptRunnerTest, FailedExpectPrintsItsLineAndTheRunGoesOnToExitOne) {
  const char* script = "# counts\nexpect Crate@Shelf.count == 4\n\nexpect Crate@Shelf.label ~ \"^j\"\necho done\n";
  EXPECT_EQ(Run(script), 1);
  EXPECT_EQ(err.str(),
            "t.script:2: expected Crate@Shelf.count == 4, got 3\n"
            "t.script:4: expected Crate@Shelf.label ~ \"^j\", got \"tins\"\n");
  EXPECT_EQ(out.str(), "done\n");
}

TEST_F(ScriptRunnerTest, ScriptErrorStopsAtOnceAndExitsTwo) {
  EXPECT_EQ(Run("echo before\nexpect Crate@Shelf.count < \"x\"\necho after\n"), 2);
  EXPECT_EQ(err.str(), "t.script:2: < compares numbers only, got \"x\"\n");
  EXPECT_EQ(out.str(), "before\n");
}

TEST_F(ScriptRunnerTest, TheWholeScriptIsCheckedBeforeItsFirstLineRuns) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"set Crate@Shelf.count 5\njump 3\n", "t.script:2: unknown word 'jump' (burrow --help lists the words)\n"},
      {"set Crate@Shelf.count 5\nwait\n", "t.script:2: usage: wait SECONDS\n"},
      {"set Crate@Shelf.count 5\necho \"open\n", "t.script:2: unterminated text: \"open\n"},
      {"set Crate@Shelf.count 5\nexpect 3\n", "t.script:2: usage: expect EXPR OP VALUE\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), 2) << c.script;
    EXPECT_EQ(err.str(), c.error);
    EXPECT_EQ(CrateOn("Shelf").count, 3) << "nothing ran: " << c.script;
  }
}

TEST_F(ScriptRunnerTest, AByteOrderMarkIsNotPartOfTheFirstWord) {
  EXPECT_EQ(Run("\xEF\xBB\xBF"
                "echo saved by a text editor\n"),
            0)
      << err.str();
  EXPECT_EQ(out.str(), "saved by a text editor\n");
}

TEST_F(ScriptRunnerTest, LetKeepsTheValueOfThatMoment) {
  const char* script = R"(
let before Crate@Shelf.count
call Crate@Shelf.Add 2
expect $before == 3
expect Crate@Shelf.count == 5
let t time
let limit 4
expect $limit == 4.0
frames 6
expect time > $t
echo count was $before - label "is" Crate@Shelf.label
)";
  EXPECT_EQ(Run(script), 0) << err.str();
  EXPECT_EQ(out.str(), "count was 3 - label is Crate@Shelf.label\n");
}

TEST_F(ScriptRunnerTest, ExpressionsOverTheStoreTheClockAndTheLog) {
  rt.log().Write(LogLevel::Info, "the shelter door opens");
  rt.log().Write(LogLevel::Info, "the shelter door closes");
  rt.log().SetLevel(LogLevel::Off);  // quiet output still counts: trace lines are checked under --log-level off
  rt.log().Write(LogLevel::Debug, "a trace: shelter door step");
  const char* script = R"(
expect pref "Days" == absent
set pref "Days" 4
expect pref "Days" == 4
expect pref Crate@Player.gameObject.tag == absent
expect frame == 0
expect time == 0
frames 60
expect frame == 60
expect time == 1
expect log "shelter door" == 3
expect count "Crate" == 3
expect count "Lamp" == 2
expect events == 0
expect event -1 == absent
expect scene.name == "house.json"
expect urls == 0
expect sound 0 == absent
)";
  EXPECT_EQ(Run(script), 0) << err.str();
  EXPECT_EQ(Run("expect count \"Nope\" == 0"), 2);
}

TEST_F(ScriptRunnerTest, EulerAnglesAreEqualByTheTurnTheyMake) {
  const char* holds = R"(
set Crate@Player.transform.eulerAngles (10, -90, 0)
expect Crate@Player.transform.eulerAngles == (10, -90, 0)
expect Crate@Player.transform.eulerAngles == (370, 270, -360)
expect Crate@Player.transform.eulerAngles.y == -450
expect Crate@Player.transform.localEulerAngles != (10, 90, 0)
expect Crate@Player.transform.eulerAngles.y > 180
)";
  EXPECT_EQ(Run(holds), 0) << err.str();
  // Only angles: a position of 270 is not -90.
  EXPECT_EQ(Run("set Crate@Player.transform.position (0, 270, 0)\n"
                "expect Crate@Player.transform.position.y == -90"),
            1);
  EXPECT_EQ(Run("expect Crate@Player.transform.eulerAngles == (10, 90, 0)"), 1);
}

TEST_F(ScriptRunnerTest, PlacePutsTheObjectAheadOfAnotherOne) {
  ASSERT_EQ(Run("set Crate@Player.transform.eulerAngles (0, 90, 0)\nplace Crate@Shelf ahead Crate@Player 2"), 0)
      << err.str();
  // Turned right by 90 degrees, the player faces +x.
  glm::vec3 p = rt.world().FindObject("Shelf")->transform().position();
  EXPECT_NEAR(p.x, 3.f, 1e-4);
  EXPECT_NEAR(p.y, 2.f, 1e-4);
  EXPECT_NEAR(p.z, 3.f, 1e-4);
  EXPECT_EQ(Run("place Crate@Shelf behind Crate@Player 2"), 2);
}

TEST_F(ScriptRunnerTest, DumpAndEchoPrintToTheOutput) {
  rt.prefs().SetInt("Water", 3);
  ASSERT_EQ(Run("echo \"a \\\"b\\\"\"\ndump prefs\ndump scene"), 0) << err.str();
  std::string text = out.str();
  EXPECT_EQ(text.rfind("a \"b\"\nWater = 3\n", 0), 0u) << text;
  EXPECT_NE(text.find("  Attic (inactive) [Crate]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    Kitchen [Lamp]\n"), std::string::npos) << text;
  EXPECT_EQ(Run("dump everything"), 2);
}

}  // namespace
