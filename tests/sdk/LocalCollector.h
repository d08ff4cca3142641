#pragma once
// A tiny HTTP collector on 127.0.0.1 for upload tests and benchmarks: one
// thread, one request per connection, answers with the status that the test
// sets (or that a judge gives for each body), and keeps every request body
// it accepted. It can also hang: read requests and never answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

class LocalCollector {
 public:
  /// Listens on `port` (0: any free one).
  explicit LocalCollector(int port = 0) {
    mListen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port));
    if (::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(mListen, 16) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
    mPort = ntohs(addr.sin_port);
    mThread = std::thread([this] { Serve(); });
  }
  ~LocalCollector() {
    {
      std::lock_guard lock(mMutex);
      mStop = true;
    }
    mReleased.notify_all();
    if (mThread.joinable()) mThread.join();
    ::close(mListen);
  }
  int Port() const { return mPort; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/events"; }
  /// The answer to the next requests; `times` of them, then 200.
  void Answer(int status, int times = 1 << 30) {
    std::lock_guard lock(mMutex);
    mStatus = status;
    mTimes = times;
  }
  /// Every line of every body answered with 2xx.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
  }
  /// Answers each body with the judge's (status, message) instead.
  void Judge(std::function<std::pair<int, std::string>(const std::string& body)> judge) {
    std::lock_guard lock(mMutex);
    mJudge = std::move(judge);
  }
  /// From now on reads each request and never answers it (until Release).
  void Hang() {
    std::lock_guard lock(mMutex);
    mHang = true;
  }
  void Release() {
    {
      std::lock_guard lock(mMutex);
      mHang = false;
    }
    mReleased.notify_all();
  }
  /// Every line of every request read, answered or not.
  std::vector<std::string> Seen() const {
    std::lock_guard lock(mMutex);
    return mSeen;
  }
  int Requests() const { return mRequests; }
  std::string LastContentType() const {
    std::lock_guard lock(mMutex);
    return mContentType;
  }
  /// The path of every request read, in order.
  std::vector<std::string> Paths() const {
    std::lock_guard lock(mMutex);
    return mPaths;
  }

 private:
  void Serve() {
    while (!mStop) {
      pollfd p{mListen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(mListen, nullptr, nullptr);
      if (c < 0) continue;
      Handle(c);
      ::close(c);
    }
  }
  void Handle(int c) {
    std::string data;
    char buf[65536];
    std::size_t headerEnd = std::string::npos, length = 0;
    while (true) {
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) break;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      data.append(buf, std::size_t(n));
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        length = Header(data.substr(0, headerEnd), "content-length:").empty()
                     ? 0
                     : std::stoul(Header(data.substr(0, headerEnd), "content-length:"));
      }
    }
    ++mRequests;
    int status;
    std::string message;
    {
      std::unique_lock lock(mMutex);
      std::string body = data.substr(headerEnd + 4, length);
      auto target = data.find(' ');
      mPaths.push_back(data.substr(target + 1, data.find(' ', target + 1) - target - 1));
      std::vector<std::string> lines;
      std::size_t at = 0;
      for (std::size_t nl; (nl = body.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(body.substr(at, nl - at));
      if (at < body.size()) lines.push_back(body.substr(at));  // a body that is not NDJSON
      mSeen.insert(mSeen.end(), lines.begin(), lines.end());
      if (mHang) {
        mReleased.wait(lock, [this] { return !mHang || mStop; });
        return;  // closed without an answer
      }
      if (mJudge) {
        std::tie(status, message) = mJudge(body);
      } else {
        status = mTimes > 0 ? mStatus : 200;
        if (mTimes > 0) --mTimes;
      }
      mContentType = Header(data.substr(0, headerEnd), "content-type:");
      if (status / 100 == 2) mLines.insert(mLines.end(), lines.begin(), lines.end());
    }
    std::string reply = "HTTP/1.1 " + std::to_string(status) +
                        " X\r\nContent-Length: " + std::to_string(message.size()) + "\r\nConnection: close\r\n\r\n" +
                        message;
    ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
  }
  static std::string Header(const std::string& head, const std::string& name) {
    std::string lower;
    for (char ch : head) lower += char(std::tolower(static_cast<unsigned char>(ch)));
    auto at = lower.find("\r\n" + name);
    if (at == std::string::npos) return {};
    at += 2 + name.size();
    auto end = lower.find("\r\n", at);
    std::string v = head.substr(at, end - at);
    while (!v.empty() && v.front() == ' ') v.erase(0, 1);
    return v;
  }

  int mListen = -1;
  int mPort = 0;
  std::atomic<bool> mStop{false};
  std::atomic<int> mRequests{0};
  mutable std::mutex mMutex;
  int mStatus = 200;
  int mTimes = 0;
  std::vector<std::string> mLines;
  std::vector<std::string> mSeen;
  std::vector<std::string> mPaths;
  std::function<std::pair<int, std::string>(const std::string&)> mJudge;
  bool mHang = false;
  std::condition_variable mReleased;
  std::string mContentType;
  std::thread mThread;
};
