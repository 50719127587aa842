// A scripted session server on 127.0.0.1 for the multi-user tests.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/socket_test_server.h"

// The session server of one test: it sends its pieces with a pause between them, ends its side
// of the connection when asked to, and collects what the client sends until the client closes.
class SessionServer {
 public:
  explicit SessionServer(std::vector<std::string> pieces, bool endAfterSending = false)
      : server_([this, pieces, endAfterSending](int connection) {
          for (const std::string& piece : pieces) {
            LoopbackServer::sendText(connection, piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
          }
          if (endAfterSending) shutdown(connection, SHUT_WR);
          received_.set_value(readMessages(connection));
        }) {}

  int port() const { return server_.port(); }
  // The client's messages; call after the client closed the session.
  std::vector<std::string> received() { return received_.get_future().get(); }

 private:
  static std::vector<std::string> readMessages(int connection) {
    std::vector<std::string> messages;
    for (;;) {
      char head[3];
      if (recv(connection, head, 3, MSG_WAITALL) != 3) return messages;
      const size_t length = size_t(std::uint8_t(head[1]) | std::uint8_t(head[2]) << 8);
      std::string message(head, 3);
      message.resize(length < 3 ? 3 : length);
      if (length > 3 && recv(connection, message.data() + 3, length - 3, MSG_WAITALL) != ssize_t(length - 3))
        return messages;
      messages.push_back(message);
    }
  }

  std::promise<std::vector<std::string>> received_;
  LoopbackServer server_;
};
