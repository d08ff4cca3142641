// A secret in the collector's address never reaches the log or a warning.
#include <gtest/gtest.h>

#include "engine/sdk/RedactAddress.h"

namespace {

TEST(RedactAddress, UserInfoAndSecretLookingParametersGoTheRestStays) {
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {
      {"http://127.0.0.1:9/e", "http://127.0.0.1:9/e"},
      {"https://ann:hunter2@collect.example/e", "https://collect.example/e"},
      {"https://ann@collect.example", "https://collect.example"},
      {"http:https://u:p@h/e?password=hunter2&x=1", "http:https://h/e?password=***&x=1"},
      {"https://h/?query=INSERT&TOKEN=abc&api_key=k&X-Amz-Signature=s&auth=a&client_secret=c",
       "https://h/?query=INSERT&TOKEN=***&api_key=***&X-Amz-Signature=***&auth=***&client_secret=***"},
      {"https://h/e?%74oken=abc&user=ann&pwd=p#top", "https://h/e?%74oken=***&user=ann&pwd=***#top"},
      {"https://h/e?token&a=b@c", "https://h/e?token&a=b@c"},
      {"upload to https://u:p@h/e?key=1 failed (HTTP 401), kept",
       "upload to https://h/e?key=*** failed (HTTP 401), kept"},
      {"file", "file"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::RedactAddress(c.given), c.shown) << c.given;
}

}  // namespace
