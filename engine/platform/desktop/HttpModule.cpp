/*
 * Finds and loads the HTTP module when the first transport is asked for, then makes each transport
 * through the module's entry function. Copies of one factory share a Loader, so the outcome of
 * that single attempt, function or error text, holds for all later transports.
 */
#include "engine/platform/desktop/HttpModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/platform/desktop/curl/CurlTransport.h"

#ifndef BURROW_HTTP_MODULE_DIR
#define BURROW_HTTP_MODULE_DIR "../lib/burrow"
#endif

namespace fs = std::filesystem;

namespace eng {

namespace {

using Make = HttpTransport* (*)();

// Stands in for the client when its module did not load.
class MissingTransport : public HttpTransport {
 public:
  explicit MissingTransport(std::string why) : mWhy(std::move(why)) {}
  bool Blocking() const override { return true; }
  // Answers before returning, on the caller's thread, with the load error.
  void Post(HttpRequest, Done done) override {
    HttpResponse response;
    response.error = mWhy;
    done(std::move(response));
  }
  std::string Unavailable() const override { return mWhy; }

 private:
  std::string mWhy;
};

// Opened once, on the first transport; never closed (transports may outlive any owner).
struct Loader {
  std::vector<std::string> candidates;
  std::once_flag once;
  Make make = nullptr;
  std::string why;

  void Open() {
    std::string tried;
    for (const auto& path : candidates) {
      std::error_code ec;
      // Only a missing file moves the search on. The first file that exists decides: if it fails
      // to load or lacks the entry function, later candidates are not tried.
      if (!fs::exists(path, ec)) {
        tried += (tried.empty() ? "" : ", ") + path;
        continue;
      }
      // RTLD_NOW makes unresolved symbols fail here instead of at a later call.
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        const char* e = dlerror();
        why = "analytics: cannot load the HTTP client " + path + ": " + (e ? e : "unknown error");
        return;
      }
      make = reinterpret_cast<Make>(dlsym(handle, kCurlModuleEntry));
      if (!make) why = "analytics: " + path + " has no " + kCurlModuleEntry;
      return;
    }
    why = std::string("analytics: the HTTP client ") + kCurlModuleFile + " is missing (looked for " +
          (tried.empty() ? "no file" : tried) + ")";
  }
};

}  // namespace

HttpTransportFactory HttpModule::Factory(std::vector<std::string> candidates) {
  auto loader = std::make_shared<Loader>();
  loader->candidates = std::move(candidates);
  return [loader]() -> std::unique_ptr<HttpTransport> {
    std::call_once(loader->once, [&] { loader->Open(); });
    if (!loader->make) return std::make_unique<MissingTransport>(loader->why);
    return std::unique_ptr<HttpTransport>(loader->make());
  };
}

std::vector<std::string> HttpModule::CandidatesFor(const std::string& executable) {
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(fs::path(executable), ec);
  if (exe.empty()) return {};
  fs::path dir = exe.parent_path();
  // With the default folder, /opt/game/bin/burrow gives /opt/game/bin/libburrow_http.so, then
  // /opt/game/lib/burrow/libburrow_http.so.
  return {(dir / kCurlModuleFile).string(),
          (dir / BURROW_HTTP_MODULE_DIR / kCurlModuleFile).lexically_normal().string()};
}

}  // namespace eng
