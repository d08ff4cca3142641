/*
 * Turns the program's arguments into the settings a run starts with, in two stages. CLI11 first
 * checks each option by itself while parsing; the code after the parse then converts the values
 * held in locals and refuses combinations that no single option can judge. Most options are bound
 * straight to the struct's fields, so a field's initial value is also its default. FirstScene and
 * FramesToRun read those fields, so they describe the command line only once Parse has returned
 * -1.
 */
#include "engine/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <regex>

#include "engine/app/ScriptWords.h"

namespace eng {

// Each validator below returns an empty string to accept a value, or the message to show. CLI11
// raises that message as a ParseError, which becomes exit code 2. The checks after the parse also
// return 2, but by then the converted values are already in runtime, so a caller should not use
// the struct after any result other than -1.
int CommandLine::Parse(int argc, const char* const* argv, const std::string& versionNumber, std::ostream& out,
                       std::ostream& err) {
  CLI::App app{"Burrow: scavenge a house for 60 seconds, then keep four people alive in the shelter."};
  app.name("burrow");
  RuntimeOptions& o = runtime;
  std::string logLevel = "info";
  // Starts from the runtime's own default, so leaving out --analytics writes the same value back.
  std::string analytics = o.analytics;
  bool fresh = false;
  bool headless = false;
  std::string adsCap = "on";
  std::string version = "burrow " + versionNumber;

  // An empty value would silently mean the default.
  auto given =
      CLI::Validator([](std::string& v) { return v.empty() ? std::string("needs a value") : std::string(); }, "");
  app.set_version_flag("--version", version);
  app.add_flag("--headless", headless, "No window, silent audio, fixed frame time");
  app.add_option("--content", o.contentDir, "Folder with scenes/ and assets/ (default: found next to the program)")
      ->check(given);
  auto* scriptOpt = app.add_option("--script", script, "Play this script (see the words below)")->check(given);
  // CLI11's own number checks print their whole range (1.8e308 written out): say plainly what is wanted.
  // The number must also fit: CLI11 would turn 99999999999999999999 into another one unsaid.
  auto whole = [](auto zero) {
    return CLI::Validator(
        [](std::string& v) -> std::string {
          // n has the type of the option's own field, so the range test matches the variable the
          // number will be stored in.
          decltype(zero) n{};
          auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
          // The digit test is needed beside from_chars, which accepts a minus sign for signed
          // types: "-5" would parse completely, yet it must be refused because -1 means "not
          // given" in these fields.
          bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
          if (digits && ec == std::errc::result_out_of_range) return "'" + v + "' is too large";
          return digits && ec == std::errc() && end == v.data() + v.size()
                     ? std::string()
                     : "expected a whole number 0 or more, got '" + v + "'";
        },
        "N");
  };
  auto seconds0 = CLI::Validator(
      [](std::string& v) -> std::string {
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        // strtod stops at the first character it cannot read, so "12abc" leaves end at index 2 and
        // is refused. It also accepts "inf" and "nan", which is why isfinite is asked as well.
        return !v.empty() && end == v.c_str() + v.size() && std::isfinite(d) && d >= 0
                   ? std::string()
                   : "expected seconds 0 or more, got '" + v + "'";
      },
      "S");
  // CLI::Range lets NaN through (every comparison with it is false).
  auto finite = CLI::Validator(
      [](std::string& v) -> std::string {
        char* end = nullptr;
        // This looks only for NaN and infinity. Text that is no number reads as 0 here and passes
        // on to the CLI::Range check that accompanies this validator at each use.
        double d = std::strtod(v.c_str(), &end);
        return std::isfinite(d) ? std::string() : "expected a number, got '" + v + "'";
      },
      "");
  auto* framesOpt = app.add_option("--frames", frames, "Run N frames, then exit")->check(whole(frames));
  auto* secondsOpt = app.add_option("--seconds", seconds, "Run S seconds of game time, then exit")->check(seconds0);
  secondsOpt->excludes(framesOpt);
  auto* benchOpt =
      app.add_option("--bench-frames", benchFrames, "Run N frames, print min/median/max ms of each frame phase, exit")
          ->check(whole(benchFrames));
  // Frames, seconds and a script each decide how long a run lasts, so none of them may be combined
  // with a benchmark's own frame count.
  benchOpt->excludes(framesOpt)->excludes(secondsOpt)->excludes(scriptOpt);
  app.add_option("--dt", o.dt, "Headless frame time in seconds (default 1/60)")
      ->check(finite)
      ->check(CLI::Range(1e-6, 1.0));
  // A negative seed would wrap silently into another one.
  app.add_option("--seed", o.seed, "Seed of the random source (default 1)")->check(whole(o.seed));
  app.add_option("--data-dir", o.dataDir, "Folder for the store, settings, log and events")->check(given);
  app.add_option("--scene", scene, "First scene: build index or name (default 0)");
  // expected(1) lets each --watch take exactly one value, so it does not swallow the arguments
  // after it; TakeAll keeps the values of all repetitions.
  app.add_option("--watch", watch, "Print EXPR (a script expression) on one stdout line after every frame; repeatable")
      ->type_name("EXPR")
      ->check(given)
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--log-level", logLevel, "debug|info|warning|error|off (default info)")
      ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
  app.add_option("--analytics", analytics, "Analytics sink: file|http:URL|off (default file)")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            if (v == "file" || v == "off") return {};
            // "http:" is five characters long, so the size test demands something after the
            // prefix; "http:" alone is refused.
            if (v.rfind("http:", 0) == 0 && v.size() > 5) return {};
            return "expected file, http:URL or off, got '" + v + "'";
          },
          "file|http:URL|off"));
  // The option is kept in a variable because the check after the parse needs to know whether it
  // was given at all.
  auto* consentOpt =
      app.add_option("--consent", o.consent,
                     "Analytics answer of a scripted or headless run: yes|no (default: the player's own; none: "
                     "nothing is sent)")
          ->check(CLI::IsMember({"yes", "no"}));
  app.add_option("--ads", o.ads, "Ad SDK: auto|manual|off (default auto)")
      ->check(CLI::IsMember({"auto", "manual", "off"}));
  app.add_option("--ads-fill", o.adsFill, "Probability that an ad load succeeds (default 1)")
      ->check(finite)
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--ads-latency", o.adsLatency, "Seconds before an ad load completes (default 0.3)")
      ->check(finite)
      ->check(CLI::Range(0.0, 3600.0));
  app.add_option("--ads-cap", adsCap,
                 "on: interstitials fill as a real network caps them, none in the first minutes on a "
                 "device, then at most one each 3 minutes; off: every load may fill (default on)")
      ->check(CLI::IsMember({"on", "off"}));
  app.add_option("--culture", o.culture, "Culture for number and date formats (default from the environment)")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            // A language tag such as en-US, ru_RU.UTF-8 or de, or C / POSIX.
            static const std::regex kTag(
                R"(^(C|POSIX|[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,8})*(\.[A-Za-z0-9-]+)?(@\w+)?)$)");
            // regex_match must cover the whole value: "en-US" is a two-letter language and one
            // subtag, while "english" fails because at most three letters may come before a
            // separator.
            if (std::regex_match(v, kTag)) return {};
            return "expected a culture name such as en-US or ru-RU, got '" + v + "'";
          },
          "NAME"));
  auto* shotOpt = app.add_option("--screenshot", o.screenshotPath, "Write a PNG after --frames N frames")->check(given);
  // The picture is taken at the frame number given by --frames, so without that option there would
  // be no frame to assign below.
  shotOpt->needs(framesOpt);
  app.add_flag("--fresh", fresh, "Start with an empty store");
  app.footer("\n" + ScriptHelp());

  // CLI11 also reports --help and --version by throwing, with types derived from ParseError. They
  // must be caught before it, or asking for help would end as an error with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << version << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "burrow: " << e.what() << "\n" << app.help("", CLI::AppFormatMode::Normal);
    return 2;
  }

  static const std::map<std::string, LogLevel> kLevels = {{"debug", LogLevel::Debug},
                                                          {"info", LogLevel::Info},
                                                          {"warning", LogLevel::Warning},
                                                          {"error", LogLevel::Error},
                                                          {"off", LogLevel::Off}};
  // at() finds every name that gets here, since the option's IsMember list holds the same five
  // words as the map's keys.
  o.logLevel = kLevels.at(logLevel);
  o.analytics = analytics;
  o.freshStore = fresh;
  o.adsCap = adsCap == "on";
  o.headless = headless;
  if (!o.screenshotPath.empty()) o.screenshotFrame = frames;
  // Seconds beyond what a frame count holds would overflow it.
  if (seconds >= 0 && seconds / o.dt >= 9e18) {
    err << "burrow: --seconds: '" << seconds << "' is too large\n" << app.help("", CLI::AppFormatMode::Normal);
    return 2;
  }
  // Headless draws nothing, so there would be no picture to write.
  if (headless && !o.screenshotPath.empty()) {
    err << "burrow: --screenshot needs a window, not --headless\n" << app.help("", CLI::AppFormatMode::Normal);
    return 2;
  }
  // A player answers in the game: an option (or a link to the page) never answers for them.
  if (consentOpt->count() && !headless && script.empty()) {
    err << "burrow: --consent is for scripted and headless runs (with --script or --headless)\n"
        << app.help("", CLI::AppFormatMode::Normal);
    return 2;
  }
  // The --scene option has no check of its own, so an empty value gets this far.
  if (scene.empty()) {
    err << "burrow: --scene needs a build index or a name\n" << app.help("", CLI::AppFormatMode::Normal);
    return 2;
  }
  return -1;
}

SceneKey CommandLine::FirstScene() const {
  // At most nine digits count as an index: 999999999 fits an int, so stoi cannot overflow. "12"
  // becomes index 12, while "-1" or a ten-digit number is looked up as a name.
  bool digits = !scene.empty() && scene.size() < 10 && scene.find_first_not_of("0123456789") == std::string::npos;
  return digits ? SceneKey::Index(std::stoi(scene)) : SceneKey::Name(scene);
}

long long CommandLine::FramesToRun(long long fallback) const {
  // Negative means not given, so 0 is a real request: --frames 0 returns 0 and not the fallback.
  if (frames >= 0) return frames;
  // Whole frames until S seconds have passed, as the script's wait counts them.
  if (seconds >= 0) return static_cast<long long>(std::ceil(seconds / runtime.dt - 1e-9));
  return fallback;
}

}  // namespace eng
