/*
 * Connects to a TCP server and moves bytes over one owned descriptor, where -1 means closed. A
 * connection is made in non-blocking mode so that it can be timed, then switched to blocking mode
 * with the stored send and receive limit. Sending, receiving and connecting leave their outcome in
 * lastError_, which wouldBlock() reads, so it must be asked before the next operation overwrites
 * the code.
 */
#include "platform/socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <utility>

void ignoreBrokenPipeSignal() {
  static std::once_flag once;
  // The handler is process-wide; setting it once means later calls do not overwrite a handler
  // installed in between.
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

namespace {

// Waits for the events on one descriptor; answers the events seen, 0 on time-out, -1 on error.
int waitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  int result;
  do {
    result = ::poll(&entry, 1, timeoutMs);
  } while (result < 0 && errno == EINTR);
  // The events seen may include POLLERR, POLLHUP or POLLNVAL, which the system reports without
  // being asked.
  return result > 0 ? entry.revents : result;
}

// A non-blocking connect that gives up after the time limit; answers 0 or the error code.
int connectWithin(int fd, const addrinfo& address, int timeoutMs) {
  if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return 0;
  // EINPROGRESS is the normal start of a non-blocking connect; other codes are final.
  if (errno != EINPROGRESS) return errno;
  const int seen = waitFor(fd, POLLOUT, timeoutMs);
  if (seen == 0) return ETIMEDOUT;
  if (seen < 0) return errno;
  int error = 0;
  socklen_t length = sizeof error;
  // The descriptor turns writable when the attempt ends, whether it succeeded or not; SO_ERROR
  // tells which.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

}  // namespace

TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lastError_(other.lastError_), timeoutMs_(other.timeoutMs_) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  // Without this test a self-move would close the very descriptor it should keep.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    lastError_ = other.lastError_;
    timeoutMs_ = other.timeoutMs_;
  }
  return *this;
}

TcpSocket::~TcpSocket() {
  close();
}

ConnectStatus TcpSocket::connect(const std::string& host, int port, int timeoutMs) {
  close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* addresses = nullptr;
  const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses);
  if (resolved != 0) {
    // This is a resolver code, not an errno value, so the two must be read differently.
    lastError_ = resolved;
    return ConnectStatus::hostNotFound;
  }
  lastError_ = ECONNREFUSED;
  for (const addrinfo* address = addresses; address; address = address->ai_next) {
    const int fd =
        socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
    if (fd < 0) {
      lastError_ = errno;
      continue;
    }
    // The limit applies to each address separately: two silent addresses at 10000 ms can take 20
    // seconds.
    lastError_ = connectWithin(fd, *address, timeoutMs);
    if (lastError_ == 0) {
      fd_ = fd;
      break;
    }
    ::close(fd);
  }
  freeaddrinfo(addresses);
  if (fd_ < 0) return ConnectStatus::failed;
  setNonBlocking(false);
  // Applies the limit from an earlier setTimeout, which could only be stored while no descriptor
  // existed. It is separate from the connect limit passed in.
  setTimeout(timeoutMs_);
  return ConnectStatus::connected;
}

void TcpSocket::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

bool TcpSocket::setNonBlocking(bool on) {
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0) {
    lastError_ = errno;
    return false;
  }
  return true;
}

void TcpSocket::setTimeout(int timeoutMs) {
  timeoutMs_ = timeoutMs;
  if (fd_ < 0) return;
  // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 µs. Zero in
  // both fields switches the limit off.
  const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool TcpSocket::sendAll(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = ::send(fd_, bytes, size, MSG_NOSIGNAL);
    if (sent > 0) {
      // A send may accept only part of the data, so the loop goes on from the first unsent byte.
      bytes += sent;
      size -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The limit covers each wait for room, not the whole message.
      const int seen = waitFor(fd_, POLLOUT, timeoutMs_ > 0 ? timeoutMs_ : 10000);
      if (seen > 0) continue;
      lastError_ = seen == 0 ? ETIMEDOUT : errno;
      return false;
    }
    lastError_ = errno;
    return false;
  }
  lastError_ = 0;
  return true;
}

long TcpSocket::receive(void* buffer, std::size_t maxBytes) {
  ssize_t received;
  do {
    received = ::recv(fd_, buffer, maxBytes, 0);
  } while (received < 0 && errno == EINTR);
  lastError_ = received < 0 ? errno : 0;
  return static_cast<long>(received);
}

SocketReadiness TcpSocket::poll(int timeoutMs) const {
  SocketReadiness readiness;
  if (fd_ < 0) {
    readiness.failed = true;
    return readiness;
  }
  // Wait for data only: a connected socket is nearly always writable and would end the wait.
  const int incoming = waitFor(fd_, POLLIN, timeoutMs);
  const int outgoing = waitFor(fd_, POLLOUT, 0);
  if (incoming < 0 || outgoing < 0) {
    readiness.failed = true;
    return readiness;
  }
  // A hang-up or error counts as readable so that the caller goes on to receive and learns of it
  // there.
  readiness.readable = (incoming & (POLLIN | POLLHUP | POLLERR)) != 0;
  readiness.writable = (outgoing & POLLOUT) != 0;
  readiness.failed = ((incoming | outgoing) & (POLLERR | POLLNVAL)) != 0;
  return readiness;
}

bool TcpSocket::wouldBlock() const {
  // A blocking receive that runs into the setTimeout limit also ends with EAGAIN, so this is true
  // then as well.
  return lastError_ == EAGAIN || lastError_ == EWOULDBLOCK;
}
