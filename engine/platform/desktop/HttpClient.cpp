#include "engine/platform/HttpClient.h"

#include <filesystem>

#include "engine/platform/desktop/HttpModule.h"

namespace eng {

HttpTransportFactory HttpClient::Factory() {
  // The program's real path: argv[0] may be a bare name found on PATH or a link.
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return HttpModule::Factory(ec ? std::vector<std::string>{} : HttpModule::CandidatesFor(self.string()));
}

}  // namespace eng
