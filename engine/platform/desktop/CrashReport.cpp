#include "engine/platform/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handler reads is set up before it can run: no allocation,
// no locale, no stdio once a signal has come.
struct State {
  bool installed = false;
  char dir[4096] = {};
  long utcOffset = 0;  // seconds, local time minus UTC, taken at install
  const LogSink* log = nullptr;
  struct sigaction previous[sizeof kSignals / sizeof kSignals[0]] = {};
  char altStack[64 * 1024];  // a stack overflow leaves no room on the thread's own stack
};
State gState;

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic fault)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGABRT:
      return "SIGABRT (aborted)";
  }
  return "fatal signal";
}

// Small writers that need neither the heap nor stdio.
struct Buffer {
  char text[4200];
  std::size_t n = 0;
  void Add(const char* s) {
    while (*s && n + 1 < sizeof text) text[n++] = *s++;
    text[n] = '\0';
  }
  void Digits(long value, int width) {
    char d[24];
    int k = 0;
    bool negative = value < 0;
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
      d[k++] = char('0' + v % 10);
      v /= 10;
    } while (v && k < 20);
    while (k < width) d[k++] = '0';
    if (negative) Add("-");
    while (k > 0 && n + 1 < sizeof text) text[n++] = d[--k];
    text[n] = '\0';
  }
};

// Local date and time as YYYYMMDD-HHMMSS, the stamp the store's moved-aside files carry.
void AddStamp(Buffer& b, std::time_t now) {
  long long t = static_cast<long long>(now) + gState.utcOffset;
  long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  long secs = static_cast<long>(t - days * 86400);
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  long long z = days + 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long day = static_cast<long>(doy - (153 * mp + 2) / 5 + 1);
  long month = static_cast<long>(mp < 10 ? mp + 3 : mp - 9);
  long year = static_cast<long>(yoe + era * 400 + (month <= 2));
  b.Digits(year, 4);
  b.Digits(month, 2);
  b.Digits(day, 2);
  b.Add("-");
  b.Digits(secs / 3600, 2);
  b.Digits(secs / 60 % 60, 2);
  b.Digits(secs % 60, 2);
}

void WriteAll(int fd, const char* text, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= std::size_t(w);
  }
}
void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

void OnFatalSignal(int sig) {
  Buffer path;
  path.Add(gState.dir);
  path.Add("/crash-");
  AddStamp(path, std::time(nullptr));
  path.Add(".txt");
  int fd = ::open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, PrivateFile::kFileMode);
  if (fd >= 0) {
    Buffer head;
    head.Add("burrow crashed: signal ");
    head.Digits(sig, 1);
    head.Add(" ");
    head.Add(SignalName(sig));
    head.Add("\n\nbacktrace:\n");
    WriteText(fd, head.text);
    void* frames[64];
    int depth = backtrace(frames, 64);
    backtrace_symbols_fd(frames, depth, fd);
    WriteText(fd, "\nlast log lines:\n");
    if (gState.log) gState.log->WriteRecent(fd);
    ::close(fd);
    // The marker tells the next start where the report is.
    Buffer marker;
    marker.Add(gState.dir);
    marker.Add("/");
    marker.Add(CrashReport::kUntoldFile);
    int m = ::open(marker.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, PrivateFile::kFileMode);
    if (m >= 0) {
      WriteText(m, path.text);
      ::close(m);
    }
    Buffer told;
    told.Add("burrow: crashed (signal ");
    told.Digits(sig, 1);
    told.Add("); report in ");
    told.Add(path.text);
    told.Add("\n");
    WriteText(STDERR_FILENO, told.text);
  }
  // Hand the signal on: a sanitizer's report, a core dump, the exit status.
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    if (kSignals[i] == sig) sigaction(sig, &gState.previous[i], nullptr);
  raise(sig);
}

}  // namespace

CrashReport::CrashReport(const std::string& dataDir, const LogSink& log) {
  if (gState.installed) return;
  std::snprintf(gState.dir, sizeof gState.dir, "%s", dataDir.c_str());
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  gState.utcOffset = local.tm_gmtoff;
  gState.log = &log;
  stack_t stack{};
  stack.ss_sp = gState.altStack;
  stack.ss_size = sizeof gState.altStack;
  sigaltstack(&stack, nullptr);
  // backtrace() loads libgcc on first use, which allocates: do it now, not in the handler.
  void* warm[1];
  backtrace(warm, 1);
  struct sigaction action {};
  action.sa_handler = &OnFatalSignal;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    sigaction(kSignals[i], &action, &gState.previous[i]);
  gState.installed = mInstalled = true;
}

CrashReport::~CrashReport() {
  if (!mInstalled) return;
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    sigaction(kSignals[i], &gState.previous[i], nullptr);
  gState.installed = false;
  gState.log = nullptr;
}

std::string CrashReport::TakeUntold(const std::string& dataDir) {
  fs::path marker = fs::path(dataDir) / kUntoldFile;
  std::error_code ec;
  if (!fs::is_regular_file(marker, ec)) return {};
  std::string report;
  std::getline(std::ifstream(marker), report);
  fs::remove(marker, ec);
  return report;
}

}  // namespace eng
