/*
 * Feeds scene texts to the scene loader and checks what it reports and what it leaves untouched.
 * Two small components registered by the fixture give the texts fields, references, a method and a
 * click event to get wrong. Most texts are built around one object at the path Room/A, loaded from
 * memory under a made-up file name, and the resulting error is compared with the expected start.
 * The last test goes through the world's own scene loading and checks that a failed load keeps the
 * running scene and is logged.
 */
#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

// A component with one field of every kind the loader checks.
class Probe : public Component {
 public:
  int count = 0;
  float speed = 1.f;
  std::string label;
  Ref<GameObject> target;
  Ref<Probe> other;
  std::vector<Ref<GameObject>> list;
  // Does nothing; its int parameter is what the listener case with a text argument has to clash
  // with.
  void Hit(int) {}
  // The names given here are the ones scene texts must use and errors repeat, as in 'Probe.cont'
  // for a misspelt count.
  static void Reflect(TypeBuilder<Probe>& t) {
    t.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("target", &Probe::target)
        .Field("other", &Probe::other)
        .Field("list", &Probe::list)
        .Method("Hit", &Probe::Hit);
  }
};

// Carries the click event, so that listeners naming a wrong method or argument can be written in a
// scene text.
class Clicker : public Component {
 public:
  ClickEvent onClick;
  static void Reflect(TypeBuilder<Clicker>& t) { t.Field("onClick", &Clicker::onClick); }
};

struct Loader : ::testing::Test {
  static RuntimeOptions Options() {
    RuntimeOptions o = eng::RuntimeOptions::ForTests();
    return o;
  }
  Runtime rt{Options()};
  // Both types have to be registered before a text is loaded, or their names would be reported as
  // unknown components.
  void SetUp() override {
    Registry::Instance().Register<Probe>("Probe");
    Registry::Instance().Register<Clicker>("Clicker");
  }
  // Returns an empty string on success and the error otherwise. No file is opened under
  // "broken.json"; the name is there to be found in the messages.
  std::string Load(const std::string& text) {
    std::string err;
    return SceneFile::LoadInto(rt.world(), text, "broken.json", nullptr, err) ? "" : err;
  }
};

// Puts the fields on a Probe at Room/A. The extra text goes in after Room inside the same array,
// so it has to begin with a comma.
std::string Obj(const std::string& fields, const std::string& extra = "") {
  return R"({"objects":[{"name":"Room","children":[{"name":"A","components":[{"type":"Probe","fields":)" + fields +
         "}]}]}" + extra + "]}";
}

TEST_F(Loader, EveryMistakeIsOneErrorNamingFileObjectAndField) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  // Two root objects with one name, so that a reference to 'Twin' cannot be settled.
  const std::string twins = R"(,{"name":"Twin"},{"name":"Twin"})";
  std::vector<Case> cases{
      {"unknown component", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
       "broken.json: object 'A': unknown component 'Nope'"},
      {"unknown field", Obj(R"({"cont":1})"), "broken.json: object 'Room/A': field 'Probe.cont': unknown field"},
      {"text for a float", Obj(R"({"speed":"fast"})"),
       "broken.json: object 'Room/A': field 'Probe.speed': expected a number, got a text"},
      {"float for an int", Obj(R"({"count":1.5})"),
       "broken.json: object 'Room/A': field 'Probe.count': expected an integer, got a number"},
      {"int out of range", Obj(R"({"count":4294967296})"),
       "broken.json: object 'Room/A': field 'Probe.count': integer 4294967296 is out of the 32-bit range"},
      {"int past 64 bits unsigned", Obj(R"({"count":18446744073709551615})"),
       "broken.json: object 'Room/A': field 'Probe.count': integer 18446744073709551615 is out of the 32-bit range"},
      {"float past a float", Obj(R"({"speed":-1e39})"),
       "broken.json: object 'Room/A': field 'Probe.speed': number -1e+39 is out of the float range"},
      {"layer past 32 bits", R"({"objects":[{"name":"A","layer":4294967296}]})",
       "broken.json: object 'A': field 'layer': expected a layer number 0-31 or a layer name"},
      {"position past a float", R"({"objects":[{"name":"A","position":[1e300, 0, 0]}]})",
       "broken.json: object 'A': field 'position': number 1e+300 is out of the float range"},
      {"quaternion past a float", R"({"objects":[{"name":"A","rotation":{"x":0,"y":0,"z":0,"w":1e300}}]})",
       "broken.json: object 'A': field 'rotation': number 1e+300 is out of the float range"},
      {"dangling reference", Obj(R"({"target":"Room/Gone"})"),
       "broken.json: object 'Room/A': field 'Probe.target': no object at path 'Room/Gone'"},
      {"duplicate path as a reference", Obj(R"({"target":"Twin"})", twins),
       "broken.json: object 'Room/A': field 'Probe.target': the path 'Twin' names 2 objects"},
      {"reference to a component it lacks", Obj(R"({"other":"Room"})"),
       "broken.json: object 'Room/A': field 'Probe.other': object 'Room' has no component"},
      {"bad array element", Obj(R"({"list":["Room", 3]})"),
       "broken.json: object 'Room/A': field 'Probe.list[1]': expected an object path, got an integer"},
      {"unknown object key", R"({"objects":[{"name":"A","colour":"red"}]})",
       "broken.json: object 'A': field 'colour': unknown object key"},
      {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
       "broken.json:2:16: malformed JSON: syntax error while parsing object key"},
      {"number past a double", Obj(R"({"speed":1e999})"), "broken.json: malformed JSON: "},
      {"listener with an unknown method",
       R"({"objects":[{"name":"B","components":[{"type":"Probe"},{"type":"Clicker","fields":{"onClick":[{"object":"B","component":"Probe","method":"Miss"}]}}]}]})",
       "broken.json: object 'B': field 'Clicker.onClick': Probe has no button method 'Miss'"},
      {"listener with the wrong argument",
       R"({"objects":[{"name":"B","components":[{"type":"Probe"},{"type":"Clicker","fields":{"onClick":[{"object":"B","component":"Probe","method":"Hit","arg":"x"}]}}]}]})",
       "broken.json: object 'B': field 'Clicker.onClick': Probe.Hit takes an integer"},
  };
  // Children nested without end: refused with an error, not a blown stack.
  std::string deep = R"({"objects":[)";
  for (int i = 0; i < 100000; ++i) deep += R"({"name":"D","children":[)";
  for (int i = 0; i < 100000; ++i) deep += "]}";
  // Just the start of the path is given, so the test does not fix the depth at which the loader
  // gives up.
  cases.push_back({"bottomless children", deep + "]}", "broken.json: object 'D/D/D"});
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err = Load(c.text);
    // rfind with position 0 matches at the very start or not at all, so an expected message may be
    // a prefix, as in the cases that end in "malformed JSON: " or 'D/D/D.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
  }
}

TEST_F(Loader, ABrokenSceneLeavesTheRunningSceneAsItWas) {
  // A good scene comes first, so there is a live Probe that the failed loads could destroy.
  ASSERT_EQ(Load(Obj(R"({"count":2})")), "");
  auto* probe = rt.world().FindObjectOfType<Probe>();
  ASSERT_NE(probe, nullptr);
  BuildList list;
  list.Add({0, "broken", BURROW_FIXTURES "/missing-file.json"});
  rt.world().SetSceneSource(&list);
  // True says that the list has an entry 0, not that its file can be read. The frame after it
  // gives the load its chance to fail.
  EXPECT_TRUE(rt.world().LoadScene(SceneKey::Index(0), false));
  rt.world().Frame(0.02);
  // The same address means that the component was kept, not torn down and built again.
  EXPECT_EQ(rt.world().FindObjectOfType<Probe>(), probe);
  EXPECT_EQ(rt.log().Count("did not load"), 1);
  // An unknown name is turned down by the call itself, with no frame needed.
  EXPECT_FALSE(rt.world().LoadScene(SceneKey::Name("nowhere"), true));
  EXPECT_EQ(rt.log().Count("no scene named \"nowhere\""), 1);
  // The world was given the address of a local list, so the runtime's own list goes back in before
  // that one is destroyed.
  rt.world().SetSceneSource(&rt.buildList());
}

}  // namespace
