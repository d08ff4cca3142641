// The shipped menu's consent wiring: a first start shows our notice and never
// the dialog; the notice opens the dialog; each answer button records the
// dialog's keys and, through its second listener, the SDK's own answer.

#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/sdk/AnalyticsHub.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/flow/ConsentNotice.h"
#include "tests/TestFolder.h"

using namespace eng;

namespace {

// The object that carries the ConsentNotice component; the tests reach its children by adding
// "/Notice", "/Deletion" or "/Detail".
constexpr const char* kNotice = "Canvas/Menu/Main/ConsentNotice";

struct ShippedMenu : ::testing::Test {
  // Held by pointer so that SetUp can run again within a test and replace the runtime with a new
  // one.
  std::unique_ptr<Runtime> rt;

  void SetUp() override {
    // The scene names its components by type, so they have to be registered before LoadFirstScene.
    game::RegisterGameComponents();
    RuntimeOptions o = RuntimeOptions::ForTests();
    o.contentDir = BURROW_SOURCE_DIR;
    // On a repeated SetUp the new runtime is built first, and the assignment then destroys the old
    // one, so two exist for a moment.
    rt = std::make_unique<Runtime>(o);
    std::string err;
    ASSERT_EQ(rt->Start(err), 0) << err;
    ASSERT_TRUE(rt->LoadFirstScene(SceneKey::Index(0), err)) << err;
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame();
  }
  // Hidden parents count, so a child of an inactive panel is not shown. A path that finds nothing
  // gives false as well, so an EXPECT_FALSE depends on the path being spelled right.
  bool Shown(const std::string& path) {
    GameObject* o = rt->world().FindObject(path);
    return o && o->activeInHierarchy();
  }
  // Goes through the UI and not straight to the handler, so the button's own listeners are tested
  // too. A failed ASSERT leaves only this helper; the calling test goes on.
  void Click(const std::string& path) {
    std::string why;
    ASSERT_TRUE(rt->ui().ClickAt(path, why)) << path << ": " << why;
    Frames(1);
  }
  // The object and its Text must both exist, since neither pointer is checked.
  std::string Label(const std::string& path) { return rt->world().FindObject(path)->GetComponent<Text>()->text; }
};

TEST_F(ShippedMenu, AFirstStartShowsTheNoticeAndTheDialogOnlyWhenAsked) {
  EXPECT_TRUE(Shown(std::string(kNotice) + "/Notice"));
  EXPECT_FALSE(Shown("Canvas/Consent"));
  Frames(600);
  EXPECT_FALSE(Shown("Canvas/Consent")) << "the dialog never opens by itself";
  EXPECT_EQ(rt->analytics().Consent(), ConsentAnswer::None);
  Click(std::string(kNotice) + "/Notice/Open");
  EXPECT_TRUE(Shown("Canvas/Consent/Main"));
  // The dialog takes the place of the menu, which is hidden for as long as it is open.
  EXPECT_FALSE(Shown("Canvas/Menu"));
  Click("Canvas/Consent/Main/Close");
  EXPECT_TRUE(Shown(std::string(kNotice) + "/Notice")) << "closing is no answer";
}

TEST_F(ShippedMenu, EachAnswerButtonRecordsTheDialogsKeysAndTheSdksAnswer) {
  struct Case {
    const char* button;
    ConsentAnswer answer;
    const char* deletion;
  };
  for (const Case& c : {Case{"Yes", ConsentAnswer::Yes, ""}, Case{"No", ConsentAnswer::No, ""},
                        Case{"Delete", ConsentAnswer::No, "Your data on this device is deleted."}}) {
    SCOPED_TRACE(c.button);
    // Each case needs a new runtime: once an answer is given the notice is gone, and the next case
    // would have no Open button to click.
    SetUp();
    Click(std::string(kNotice) + "/Notice/Open");
    Click(std::string("Canvas/Consent/Main/") + c.button);
    // The keys hold 1 for "No" and "Delete" too. They say that the question was answered; which
    // answer it was is known from Consent().
    EXPECT_EQ(Prefs::GetInt("result_gdpr"), 1);
    EXPECT_EQ(Prefs::GetInt("result_gdpr_sdk"), 1);
    EXPECT_EQ(rt->analytics().Consent(), c.answer);
    EXPECT_FALSE(Shown("Canvas/Consent"));
    EXPECT_TRUE(Shown("Canvas/Menu/Main"));
    EXPECT_FALSE(Shown(std::string(kNotice) + "/Notice")) << "answered";
    EXPECT_EQ(Label(std::string(kNotice) + "/Deletion"), c.deletion);
    // The reporter's record still holds every event, whatever the answer.
    EXPECT_EQ(rt->analytics().Events().front().name, "start_analytics");
  }
}

// A collector whose database is down: it keeps each delete for later.
class KeepsDeletesForLater : public HttpTransport {
 public:
  bool Blocking() const override { return false; }
  // Answers within the call and sends nothing. The 202 with "pending" set is what turns the
  // deletion state into Pending.
  void Post(HttpRequest, Done done) override {
    HttpResponse r;
    r.status = 202;
    r.body = R"({"deleted": false, "pending": true})";
    done(r);
  }
};

TEST_F(ShippedMenu, ADeleteTheCollectorKeepsForLaterSaysItWillBeDone) {
  TestFolder folder("menu-delete");
  std::string err, warning;
  // Set before Configure, so that the "http:" target given there is served by this transport and
  // the address is never contacted.
  rt->analytics().SetHttpTransportFactory([] { return std::make_unique<KeepsDeletesForLater>(); });
  ASSERT_TRUE(rt->analytics().Configure("http:http://127.0.0.1:9/events", folder.path().string(), err, warning)) << err;
  Click(std::string(kNotice) + "/Notice/Open");
  Click("Canvas/Consent/Main/Yes");  // an install id the collector may hold rows of
  // The first answer has hidden the notice and its Open button, so the dialog is reopened through
  // the component.
  rt->world().FindObject(kNotice)->GetComponent<game::ConsentNotice>()->OpenPrivacyChoices();
  Frames(1);
  Click("Canvas/Consent/Main/Delete");
  // One frame more than the one Click already ran, before the deletion state and its labels are
  // read.
  Frames(1);
  EXPECT_EQ(rt->analytics().Deletion().state, DataDeletion::State::Pending);
  EXPECT_EQ(Label(std::string(kNotice) + "/Deletion"), "Deleted here; our server will delete it too.");
  EXPECT_EQ(Label(std::string(kNotice) + "/Detail"), "It keeps your request and carries it out later.");
}

}  // namespace
