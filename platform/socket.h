// TCP client sockets for the multi-user session and its plain HTTP requests.
//
// A socket is used from the main thread only: it connects (with a time limit, so a dead host
// never freezes the program), may then be switched to non-blocking mode and polled once per
// frame. A peer that goes away never ends the program through a broken-pipe signal.
#pragma once

#include <cstddef>
#include <string>

// Makes a write to a closed connection an error instead of a signal that ends the program.
// Called by the socket and download layers; safe to call any number of times.
void ignoreBrokenPipeSignal();

enum class ConnectStatus { connected, hostNotFound, failed };

struct SocketReadiness {
  bool readable = false;  // data waiting, or the connection ended (a receive then answers 0 or -1)
  bool writable = false;
  bool failed = false;  // an error is pending on the connection
};

class TcpSocket {
 public:
  TcpSocket() = default;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;
  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  ~TcpSocket();

  // Resolves the host (a name or a dotted address) and connects to the first of its addresses
  // that accepts within the time limit. The socket is left in blocking mode.
  ConnectStatus connect(const std::string& host, int port, int timeoutMs = 10000);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  bool setNonBlocking(bool on);
  // Time limit of blocking sends and receives (0: none).
  void setTimeout(int timeoutMs);

  // Sends every byte, waiting for room when the socket is non-blocking (at most the time
  // limit, or 10 s without one) so a message is never cut in half. False on any failure.
  bool sendAll(const void* data, std::size_t size);

  // Receives at most maxBytes: the count received, 0 when the peer closed the connection, or -1
  // on an error, or when a non-blocking socket has nothing waiting (wouldBlock() then says so).
  long receive(void* buffer, std::size_t maxBytes);

  // Checks the connection's state, waiting at most timeoutMs for data (0: answer at once).
  SocketReadiness poll(int timeoutMs = 0) const;

  // The system's error code of the last failed operation (the resolver's code after
  // hostNotFound), 0 after a success.
  int lastError() const { return lastError_; }
  bool wouldBlock() const;

 private:
  int fd_ = -1;
  int lastError_ = 0;
  int timeoutMs_ = 0;
};
