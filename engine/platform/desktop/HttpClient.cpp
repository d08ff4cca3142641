#include "engine/platform/HttpClient.h"

#include "engine/sdk/CurlTransport.h"

namespace eng {

HttpTransportFactory HttpClient::Factory() { return &MakeCurlTransport; }

}  // namespace eng
