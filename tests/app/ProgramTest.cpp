// The real burrow program: exit codes and one-line errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Result {
  int code = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ProgramTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("burrow-program-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!fs::exists(BURROW_BINARY)) GTEST_SKIP() << "burrow is not built: " << BURROW_BINARY;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs burrow with `args` (shell words, ours only) and a private data folder.
  Result Run(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " '" + std::string(BURROW_BINARY) + "' " + args + " >'" + (dir / "out").string() + "' 2>'" +
                      (dir / "err").string() + "'";
    int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(dir / "out");
    r.err = Slurp(dir / "err");
    return r;
  }
  std::string Game(const std::string& more, const std::string& scene = "room") {
    return "--headless --fresh --log-level off --analytics off --content '" + std::string(BURROW_FIXTURES) +
           "/app/content' --data-dir '" + (dir / "data").string() + "' --scene " + scene + " " + more;
  }
  std::string Script(const char* name) { return "--script '" + std::string(BURROW_FIXTURES) + "/app/" + name + "'"; }
};

TEST_F(ProgramTest, ScriptOutcomesAreExitCodes) {
  Result pass = Run(Game(Script("pass.script")));
  EXPECT_EQ(pass.code, 0) << pass.err;
  EXPECT_EQ(pass.out, "ok\n");

  Result fail = Run(Game(Script("fail.script")));
  EXPECT_EQ(fail.code, 1) << fail.err;
  std::string file = std::string(BURROW_FIXTURES) + "/app/fail.script";
  EXPECT_EQ(fail.err,
            file + ":2: expected frame == 2, got 1\n" + file + ":3: expected scene.name ~ \"^ya\", got \"room\"\n");
  EXPECT_EQ(fail.out, "still running\n");

  Result error = Run(Game(Script("error.script")));
  EXPECT_EQ(error.code, 2);
  EXPECT_NE(error.err.find("/app/error.script:2: cannot load scene"), std::string::npos) << error.err;
  EXPECT_EQ(error.out, "before\n");

  // A scene that is listed but does not build is an error on the load line.
  std::ofstream(dir / "broken.script") << "load broken\necho after\n";
  Result broken = Run(Game("--script '" + (dir / "broken.script").string() + "'"));
  EXPECT_EQ(broken.code, 2);
  EXPECT_EQ(broken.err, dir.string() + "/broken.script:1: scene broken did not load: " + std::string(BURROW_FIXTURES) +
                            "/app/content/scenes/broken.json: object 'Shed': unknown component 'NoSuchThing'\n");
  EXPECT_EQ(broken.out, "");
}

TEST_F(ProgramTest, HeadlessRunsFramesAndStops) {
  EXPECT_EQ(Run(Game("--frames 5")).code, 0);
  EXPECT_EQ(Run(Game("--seconds 0.5")).code, 0);
  EXPECT_EQ(Run(Game("")).code, 0);
}

TEST_F(ProgramTest, StartFaultsAreOneLineErrors) {
  struct Case {
    std::string args;
    std::string env;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"--bogus", "", 2, "burrow: "},
      {Game("--script '" + (dir / "none.script").string() + "'"), "", 2, "none.script: no such file"},
      {Game("--script '" + dir.string() + "'"), "", 2, dir.string() + ": not a file"},
      {"--headless --content '" + (dir / "empty").string() + "'", "", 2, "no scenes/build.json there"},
      {Game("", "7"), "", 2, "burrow: "},
      {Game("", "cellar"), "", 2, "cellar"},
      {Game("", "broken"), "", 2, "burrow: scene broken did not load: "},  // even with the log off
      // No display: the window cannot open and the run says so.
      {"--fresh --content '" + std::string(BURROW_FIXTURES) + "/app/content' --data-dir '" + (dir / "d").string() +
           "' --scene room --frames 1",
       "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", 3, "burrow: "},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args, c.env);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
  }
}

TEST_F(ProgramTest, VersionAndHelp) {
  Result v = Run("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out.rfind("burrow ", 0), 0u);
  Result h = Run("--help");
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.out.find("Script words"), std::string::npos);
}

}  // namespace
