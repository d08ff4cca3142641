#pragma once
// Whether this build runs under the address sanitizer, which takes over some
// fatal signals: it reports them and exits with a code instead of dying by them.

#if defined(__SANITIZE_ADDRESS__)
#define BURROW_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BURROW_TEST_SANITIZED 1
#endif
#endif

#ifdef BURROW_TEST_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

/// The process died of `sig`, or (sanitized) the sanitizer ended it with an error code.
inline bool EndedBy(int status, int sig) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == sig) || (kSanitized && WIFEXITED(status) && WEXITSTATUS(status));
}
