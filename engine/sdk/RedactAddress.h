#pragma once
// The collector's address as the log, the upload warnings and the page's
// console may show it: no user or password before the host, and the value of
// any query parameter whose name looks like a secret (password, token, key,
// secret, auth, signature, credential) replaced by "***".

#include <string>

namespace eng {

/// `text` with every address in it redacted; text without one comes back as it was.
std::string RedactAddress(const std::string& text);

}  // namespace eng
