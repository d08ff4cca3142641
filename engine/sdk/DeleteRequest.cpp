#include "engine/sdk/DeleteRequest.h"

#include <nlohmann/json.hpp>

namespace eng {

struct DeleteRequest::State {
  std::mutex mutex;
  std::vector<std::string> ids;
  std::size_t next = 0;
  bool running = false;
  std::optional<Outcome> outcome;
  Outcome building;
};

namespace {

enum class DeleteAnswer { Deleted, Pending, Refused };

// 200 {"deleted": true} once done; 202 {"deleted": false, "pending": true}
// when the collector keeps the request and carries it out later.
DeleteAnswer Judge(const HttpResponse& r) {
  if (r.status / 100 != 2) return DeleteAnswer::Refused;
  auto j = nlohmann::json::parse(r.body, nullptr, false);
  if (!j.is_object()) return DeleteAnswer::Refused;
  if (j.contains("deleted") && j["deleted"] == true) return DeleteAnswer::Deleted;
  if (r.status == 202 && j.contains("pending") && j["pending"] == true) return DeleteAnswer::Pending;
  return DeleteAnswer::Refused;
}

std::string Failure(const HttpResponse& r) {
  if (r.status == 0) return r.error.empty() ? "no answer" : r.error;
  if (r.status / 100 == 2) return "the collector did not confirm the delete";
  std::string text = "HTTP " + std::to_string(r.status);
  auto j = nlohmann::json::parse(r.body, nullptr, false);
  if (j.is_object() && j.contains("error") && j["error"].is_string()) {
    std::string message = j["error"].get<std::string>().substr(0, 120);
    for (char& c : message)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    text += ": " + message;
  }
  return text;
}

}  // namespace

DeleteRequest::DeleteRequest(HttpTransportFactory factory, std::string sinkUrl)
    : mFactory(std::move(factory)), mUrl(DeleteUrl(sinkUrl)), mState(std::make_shared<State>()) {}

DeleteRequest::~DeleteRequest() {
  if (mTransport) mTransport->Abort();
  if (mThread.joinable()) mThread.join();
  mTransport.reset();  // an asynchronous answer still on its way is dropped
}

std::string DeleteRequest::DeleteUrl(const std::string& sinkUrl) {
  std::string url = sinkUrl.substr(0, sinkUrl.find_first_of("?#"));
  auto authority = url.find("://");
  authority = authority == std::string::npos ? 0 : authority + 3;
  auto path = url.find('/', authority);
  if (path == std::string::npos) return url + "/delete";
  return url.substr(0, url.rfind('/') + 1) + "delete";
}

bool DeleteRequest::Start(std::vector<std::string> ids) {
  {
    std::lock_guard lock(mState->mutex);
    if (mState->running) return false;
    mState->running = true;
    mState->ids = std::move(ids);
    mState->next = 0;
    mState->outcome.reset();
    mState->building = {};
  }
  if (mThread.joinable()) mThread.join();
  if (!mTransport && mFactory) mTransport = mFactory();
  if (!mTransport) {
    std::lock_guard lock(mState->mutex);
    mState->running = false;
    mState->outcome = Outcome{{}, {}, "this build has no HTTP client"};
    return true;
  }
  if (mTransport->Blocking())
    mThread = std::thread([this] { SendNext(); });
  else
    SendNext();
  return true;
}

// Blocking: loops on this request's thread. Asynchronous: each answer sends the next.
void DeleteRequest::SendNext() {
  for (;;) {
    HttpRequest request;
    {
      std::lock_guard lock(mState->mutex);
      if (!mState->building.failure.empty() || mState->next >= mState->ids.size()) {
        mState->outcome = std::move(mState->building);
        mState->running = false;
        return;
      }
      request.body = nlohmann::json{{"install_id", mState->ids[mState->next]}}.dump();
    }
    request.url = mUrl;
    // A browser sends text/plain without a CORS preflight.
    request.contentType = mTransport->Blocking() ? "application/json" : "text/plain";
    request.timeoutSeconds = 10.0;
    bool blocking = mTransport->Blocking();
    mTransport->Post(std::move(request), [state = mState, this, blocking](HttpResponse response) {
      {
        std::lock_guard lock(state->mutex);
        switch (Judge(response)) {
          case DeleteAnswer::Deleted:
            state->building.deleted.push_back(state->ids[state->next++]);
            break;
          case DeleteAnswer::Pending:
            state->building.pending.push_back(state->ids[state->next++]);
            break;
          case DeleteAnswer::Refused:
            state->building.failure = Failure(response);
            break;
        }
      }
      if (!blocking) SendNext();
    });
    if (!blocking) return;
  }
}

std::optional<DeleteRequest::Outcome> DeleteRequest::Take() {
  std::lock_guard lock(mState->mutex);
  return std::exchange(mState->outcome, std::nullopt);
}

}  // namespace eng
