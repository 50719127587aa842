// URL downloads over HTTP and HTTPS, stepped from the frame routine.
//
// Nothing runs in the background: each step moves the transfer on and hands over at most one
// block (4096 bytes) of the body, so a download never holds up a frame. Only http and https
// addresses are fetched (redirects included), error statuses count as failures, and a body
// larger than the session's size cap is refused.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The settings every download shares: the agent name sent to servers and the size cap.
class DownloadSession {
 public:
  explicit DownloadSession(std::string agent = "Quiltex3d Viewer", std::size_t maxBytes = 256u << 20);

  // False when the transfer library could not be initialised; every download then fails.
  bool ready() const { return ready_; }
  const std::string& agent() const { return agent_; }
  std::size_t maxBytes() const { return maxBytes_; }

 private:
  std::string agent_;
  std::size_t maxBytes_;
  bool ready_;
};

enum class DownloadState { idle, reading, finished, failed };

// True for an http:// or https:// address with a host.
bool isDownloadableUrl(const std::string& url);

class UrlDownload {
 public:
  static constexpr std::size_t kBlockSize = 4096;

  UrlDownload();
  UrlDownload(const UrlDownload&) = delete;
  UrlDownload& operator=(const UrlDownload&) = delete;
  ~UrlDownload();

  // Starts fetching the address (any earlier transfer of this object is dropped). False, with
  // error() saying why, when the address is not downloadable or the transfer cannot start;
  // failures of the connection show up in later steps.
  bool open(const DownloadSession& session, const std::string& url);

  // Moves the transfer on and appends at most one block to bytes(); answers the state after
  // the step. Finished and failed are final.
  DownloadState step();

  // Ends the transfer; the bytes received stay.
  void close();

  DownloadState state() const { return state_; }
  const std::vector<char>& bytes() const { return bytes_; }
  std::vector<char> takeBytes();
  const std::string& url() const { return url_; }
  const std::string& error() const { return error_; }

 private:
  static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self);
  DownloadState finish(int result);  // the transfer library's result code
  void fail(const std::string& why);

  void* multi_ = nullptr;  // the transfer library's handles, kept out of this header
  void* easy_ = nullptr;
  DownloadState state_ = DownloadState::idle;
  std::vector<char> bytes_;
  std::size_t maxBytes_ = 0;
  bool blockTaken_ = false;
  bool paused_ = false;
  std::string url_;
  std::string error_;
  char detail_[256] = {};
};
