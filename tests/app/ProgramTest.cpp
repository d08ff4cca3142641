// The real burrow program: exit codes and one-line errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "Sanitized.h"
#include "tests/TestFolder.h"
#include "tests/app/Slurp.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int code = -1;
  std::string out, err;
};

struct ProgramTest : ::testing::Test {
  TestFolder folder{"program"};
  fs::path dir = folder.path();
  void SetUp() override {
    if (!fs::exists(BURROW_BINARY)) GTEST_SKIP() << "burrow is not built: " << BURROW_BINARY;
  }

  // Runs burrow with `args` (shell words, ours only) and a private data folder.
  Result Run(const std::string& args, const std::string& env = "") { return RunProgram(BURROW_BINARY, args, env); }
  Result RunProgram(const fs::path& program, const std::string& args, const std::string& env = "") {
    std::string cmd = env + " '" + program.string() + "' " + args + " >'" + (dir / "out").string() + "' 2>'" +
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
      // No display and no driver named: SDL's off-screen fallback is no window either.
      {"--fresh --content '" + std::string(BURROW_FIXTURES) + "/app/content' --data-dir '" + (dir / "d").string() +
           "' --scene room --frames 1",
       "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy", 3,
       "burrow: cannot open the window: no display found (use --headless to play without one)\n"},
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The content folder a run names in the start line of its log.
std::string ContentOfRun(const fs::path& data) {
  std::string first = Lines(Slurp(data / "log.txt")).at(0);
  auto from = first.find(": content ") + 10;
  return first.substr(from, first.find(", data ") - from);
}

TEST_F(ProgramTest, ContentIsFoundFromABuildOutsideTheTreeAndFromAnInstalledCopy) {
  // A program built outside the tree: nothing up its path holds scenes/, the build's source tree does.
  fs::create_directories(dir / "elsewhere");
  fs::copy_file(BURROW_BINARY, dir / "elsewhere" / "burrow");
  const std::string args = " --headless --frames 2 --fresh --analytics off --log-level error --data-dir ";
  Result outside = RunProgram(dir / "elsewhere" / "burrow", args + "'" + (dir / "d1").string() + "'");
  ASSERT_EQ(outside.code, 0) << outside.err;
  EXPECT_EQ(ContentOfRun(dir / "d1"), fs::weakly_canonical(BURROW_SOURCE_DIR).string());

  // An installed copy finds the content installed beside it, not the source tree.
  fs::path build = fs::path(BURROW_BINARY).parent_path().parent_path();
  std::string install = "cmake --install '" + build.string() + "' --prefix '" + (dir / "prefix").string() + "' >'" +
                        (dir / "install.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << Slurp(dir / "install.log");
  Result installed = RunProgram(dir / "prefix" / "bin" / "burrow", args + "'" + (dir / "d2").string() + "'");
  ASSERT_EQ(installed.code, 0) << installed.err;
  EXPECT_EQ(ContentOfRun(dir / "d2"), (dir / "prefix" / "share" / "burrow").string());
}

TEST_F(ProgramTest, TheLogFileBeginsEachRunWithAStartLineAndStampsEveryLine) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "settings.json") << R"({"loudness": 2})";  // one warning a run
  const std::string args = "--headless --frames 2 --analytics off --culture de-DE --content '" +
                           std::string(BURROW_FIXTURES) + "/app/content' --data-dir '" + (dir / "data").string() +
                           "' --scene room";
  Result first = Run(args);
  Result second = Run(args);
  ASSERT_EQ(second.code, 0) << second.err;
  // stderr keeps bare lines
  EXPECT_EQ(second.err,
            "[warning] " + (dir / "data" / "settings.json").string() + ": unknown setting 'loudness', ignored\n");

  std::vector<std::string> lines = Lines(Slurp(dir / "data" / "log.txt"));
  ASSERT_EQ(lines.size(), 4u) << Slurp(dir / "data" / "log.txt");
  Result asked = Run("--version");
  ASSERT_EQ(asked.code, 0) << asked.err;
  ASSERT_FALSE(asked.out.empty());
  std::string version = asked.out.substr(0, asked.out.size() - 1);  // "burrow VERSION"
  const std::string start = version + ": content " + std::string(BURROW_FIXTURES) + "/app/content, data " +
                            (dir / "data").string() + ", analytics off, culture de-DE";
  const std::regex stamped(R"(^ *\d+\.\d{3} \[(start|warning)\] (.*)$)");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, stamped)) << lines[i];
    if (i % 2 == 0) {
      EXPECT_EQ(m[1], "start");
      EXPECT_EQ(m[2], start);
    } else {
      EXPECT_EQ(m[1], "warning");
      EXPECT_NE(lines[i].find("unknown setting 'loudness'"), std::string::npos);
    }
  }
}

TEST_F(ProgramTest, WhatTheGameWritesIsPrivateWhateverTheUmask) {
  fs::path named = dir / "named";
  fs::create_directory(named);
  fs::permissions(named, fs::perms(0755));
  const std::string data = (named / "new" / "data").string();
  const std::string args = "--headless --fresh --frames 5 --log-level info --content '" + std::string(BURROW_FIXTURES) +
                           "/app/content' --scene room --consent yes --data-dir '" + data + "'";
  for (const char* sink : {"file", "http:http://127.0.0.1:9/e"}) {
    Result r = Run(args + " --analytics '" + sink + "'", "umask 0;");
    ASSERT_EQ(r.code, 0) << r.err;
  }
  EXPECT_EQ(fs::status(named).permissions() & fs::perms::all, fs::perms(0755)) << "a folder the player named";
  std::vector<std::string> seen;
  for (const auto& e : fs::recursive_directory_iterator(named / "new")) {
    auto mode = e.status().permissions() & fs::perms::all;
    EXPECT_EQ(mode, fs::perms(e.is_directory() ? 0700 : 0600)) << e.path();
    seen.push_back(e.path().filename().string());
  }
  for (const char* file :
       {"log.txt", "prefs.sqlite3", "events.jsonl", "analytics-queue.sqlite3", "analytics-install-id"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), file), seen.end()) << file;
}

TEST_F(ProgramTest, TheStartLineNamesTheCollectorWithoutItsSecrets) {
  Result r = Run("--headless --frames 2 --content '" + std::string(BURROW_FIXTURES) + "/app/content' --data-dir '" +
                 (dir / "data").string() +
                 "' --scene room --analytics 'http:http://ann:hunter2@127.0.0.1:9/e?password=hunter2'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::string log = Slurp(dir / "data" / "log.txt");
  EXPECT_NE(log.find(", analytics http:http://127.0.0.1:9/e?password=***, "), std::string::npos) << log;
  EXPECT_EQ((log + r.err).find("hunter2"), std::string::npos) << log << r.err;
}

TEST_F(ProgramTest, ACrashLeavesAReportAndTheNextStartSaysSoOnce) {
  std::ofstream(dir / "forever.script") << "echo ready\nframes 1000000000\n";
  const std::string data = (dir / "data").string();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t game = fork();
  if (game == 0) {
    dup2(out[1], STDOUT_FILENO);
    int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, STDERR_FILENO);
    ::umask(0);  // the report is private whatever the umask
    close(out[0]);
    std::string script = (dir / "forever.script").string();
    execl(BURROW_BINARY, "burrow", "--headless", "--fresh", "--analytics", "off", "--data-dir", data.c_str(),
          "--script", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char c;
  while (said.find("ready\n") == std::string::npos && read(out[0], &c, 1) == 1) said += c;  // running the script
  ASSERT_EQ(said, "ready\n") << Slurp(dir / "err");
  kill(game, SIGSEGV);
  int status = 0;
  waitpid(game, &status, 0);
  close(out[0]);
  EXPECT_TRUE(EndedBy(status, SIGSEGV)) << status;

  std::smatch m;
  std::string err = Slurp(dir / "err");
  ASSERT_TRUE(std::regex_search(err, m, std::regex("burrow: crashed \\(signal 11\\); report in (.*crash-.*\\.txt)\n")))
      << err;
  std::string report = m[1];
  EXPECT_EQ(fs::path(report).parent_path(), fs::path(data));
  EXPECT_EQ(fs::status(report).permissions() & fs::perms::all, fs::perms(0600));
  std::string text = Slurp(report);
  EXPECT_NE(text.find("signal 11 SIGSEGV"), std::string::npos) << text;
  EXPECT_NE(text.find("(main+"), std::string::npos) << "the game's frames are named\n" << text;

  const std::string again = "--headless --frames 1 --analytics off --data-dir '" + data + "'";
  Result next = Run(again);
  EXPECT_EQ(next.code, 0);
  EXPECT_EQ(next.err, "[warning] the last run crashed; its report is " + report + "\n");
  Result after = Run(again);
  EXPECT_EQ(after.err, "");
}

}  // namespace
