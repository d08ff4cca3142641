/*
 * Copies text through unchanged except for addresses, where it drops the user part and masks the
 * query values whose names LooksSecret picks out. RedactAddress finds "://", takes the address up
 * to a blank, a quote or the end of the text, and resumes searching from there. After the scheme,
 * u:p@h/x?token=1&b=2 comes out as h/x?token=***&b=2.
 */
#include "engine/sdk/RedactAddress.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace eng {

namespace {

// The words match anywhere in the name, so "monkey" counts as secret because it holds "key".
bool LooksSecret(std::string_view name) {
  std::string plain;  // lower case, percent escapes read: "%54oken" is a token too
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands, so stoi gets only valid digits.
    if (name[i] == '%' && i + 2 < name.size() && std::isxdigit((unsigned char)name[i + 1]) &&
        std::isxdigit((unsigned char)name[i + 2])) {
      plain += char(std::stoi(std::string(name.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      plain += name[i];
    }
  }
  std::transform(plain.begin(), plain.end(), plain.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  static constexpr std::string_view kWords[] = {"pass", "pwd", "token", "key", "secret", "auth", "sig", "cred"};
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](std::string_view w) { return plain.find(w) != std::string::npos; });
}

}  // namespace

std::string RedactAddress(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t scheme; (scheme = text.find("://", at)) != std::string::npos;) {
    std::size_t host = scheme + 3;
    std::size_t end = text.find_first_of(" \t\n'\"", host);
    if (end == std::string::npos) end = text.size();
    std::string_view url(text.data() + host, end - host);
    out.append(text, at, host - at);
    std::size_t authorityEnd = std::min(url.find_first_of("/?#"), url.size());
    // The last '@' before the path ends the user part, so a password holding an '@' goes whole.
    std::size_t userEnd = url.substr(0, authorityEnd).rfind('@');
    std::size_t from = userEnd == std::string_view::npos ? 0 : userEnd + 1;
    std::size_t query = url.find('?', authorityEnd);
    std::size_t fragment = std::min(url.find('#', authorityEnd), url.size());
    // A '?' behind the '#' is part of the fragment and starts no parameters.
    if (query == std::string_view::npos || query > fragment) {
      out.append(url.substr(from));
    } else {
      out.append(url.substr(from, query + 1 - from));
      std::string_view params = url.substr(query + 1, fragment - query - 1);
      // With <=, a trailing '&' leads to one more pass over an empty parameter, which adds
      // nothing.
      for (std::size_t p = 0; p <= params.size();) {
        std::size_t amp = std::min(params.find('&', p), params.size());
        std::string_view param = params.substr(p, amp - p);
        std::size_t eq = param.find('=');
        if (eq != std::string_view::npos && LooksSecret(param.substr(0, eq)))
          out.append(param.substr(0, eq + 1)).append("***");
        else
          out.append(param);
        if (amp < params.size()) out += '&';
        p = amp + 1;
      }
      out.append(url.substr(fragment));
    }
    at = end;
  }
  out.append(text, at, std::string::npos);
  return out;
}

}  // namespace eng
