#pragma once
// Asks the collector to delete the rows of some install ids: one POST of
// {"install_id": ID} to its delete address per id, in order. The desktop's
// blocking transport runs on a thread of this request's own; the browser's
// answers in a later frame. The outcome is taken on the main thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdk/HttpTransport.h"

namespace eng {

class DeleteRequest {
 public:
  struct Outcome {
    std::vector<std::string> deleted;  // ids the collector confirmed
    std::vector<std::string> pending;  // ids the collector took and will delete once it can
    std::string failure;               // why the first other id was not taken: empty when all were
  };

  /// `sinkUrl`: the address the http sink posts to; the delete address sits beside it.
  DeleteRequest(HttpTransportFactory factory, std::string sinkUrl);
  /// Ends what is in flight; its outcome is never taken.
  ~DeleteRequest();
  DeleteRequest(const DeleteRequest&) = delete;
  DeleteRequest& operator=(const DeleteRequest&) = delete;

  /// Sends the requests; false when one is still on its way.
  bool Start(std::vector<std::string> ids);
  /// The outcome, once every id has been answered (then it is taken once).
  std::optional<Outcome> Take();

  /// "delete" resolved against the sink's address: http://h/p/events -> http://h/p/delete.
  static std::string DeleteUrl(const std::string& sinkUrl);

 private:
  struct State;
  void SendNext();

  HttpTransportFactory mFactory;
  std::string mUrl;
  std::unique_ptr<HttpTransport> mTransport;
  std::shared_ptr<State> mState;
  std::thread mThread;
};

}  // namespace eng
