// The entry point of libburrow_http.so. The desktop program loads this module
// only when analytics go over HTTP, so libcurl and its TLS, Kerberos and LDAP
// libraries stay out of every other run's start-up.
#include "engine/platform/desktop/curl/CurlTransport.h"

extern "C" __attribute__((visibility("default"))) eng::HttpTransport* burrow_http_transport() {
  return new eng::CurlTransport();
}
