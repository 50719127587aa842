/*
 * Tests the TCP socket against a loopback server whose handler plays the peer: it echoes a
 * message, closes, or resets the connection. The tests connect, send and receive through TcpSocket
 * and use poll to wait for the peer's move. Between them they tell apart data, nothing waiting
 * yet, an orderly end and an error.
 */
#include "platform/socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <future>

#include "tests/platform/socket_test_server.h"

namespace {

// Reads until the expected number of bytes arrived or the connection ended.
std::string receiveAll(TcpSocket& socket, size_t expected) {
  std::string text;
  char buffer[256];
  while (text.size() < expected) {
    const long count = socket.receive(buffer, sizeof buffer);
    if (count <= 0) break;
    text.append(buffer, static_cast<size_t>(count));
  }
  return text;
}

}  // namespace

TEST(Socket, ExchangesMessagesAndPollsWithoutBlocking) {
  // Carries the message from the server's handler to the test, whose get() waits until the handler
  // has read it.
  std::promise<std::string> received;
  LoopbackServer server([&](int connection) {
    char bytes[8];
    std::string message;
    // TCP keeps no message boundaries, so the eight bytes may arrive in several pieces.
    while (message.size() < 8) {
      const ssize_t count = recv(connection, bytes, sizeof bytes, 0);
      if (count <= 0) break;
      message.append(bytes, static_cast<size_t>(count));
    }
    received.set_value(message);
    // The length is given because the message contains zero bytes; without it the string would end
    // at the first one.
    LoopbackServer::sendText(connection, std::string("\x06\x08\x00\x05\x00hi\x00", 8));
    char end;
    recv(connection, &end, 1, 0);  // waits until the client is done
  });

  TcpSocket socket;
  ASSERT_EQ(socket.connect("127.0.0.1", server.port()), ConnectStatus::connected);
  ASSERT_TRUE(socket.setNonBlocking(true));
  ASSERT_TRUE(socket.sendAll("\x06\x08\x00\x05\x00hi\x00", 8));
  EXPECT_EQ(received.get_future().get(), std::string("\x06\x08\x00\x05\x00hi\x00", 8));

  SocketReadiness readiness = socket.poll(5000);
  ASSERT_TRUE(readiness.readable);
  EXPECT_TRUE(readiness.writable);
  EXPECT_FALSE(readiness.failed);
  EXPECT_EQ(receiveAll(socket, 8), std::string("\x06\x08\x00\x05\x00hi\x00", 8));

  // Nothing more waiting: the poll answers at once and a receive would block.
  EXPECT_FALSE(socket.poll().readable);
  char byte;
  EXPECT_EQ(socket.receive(&byte, 1), -1);
  EXPECT_TRUE(socket.wouldBlock());
}

TEST(Socket, APeerThatClosesReadsAsEndOfConnection) {
  LoopbackServer server([](int connection) { LoopbackServer::sendText(connection, "bye"); });
  TcpSocket socket;
  ASSERT_EQ(socket.connect("localhost", server.port()), ConnectStatus::connected);
  socket.setTimeout(5000);
  // Asks for 100 bytes although 3 are sent, so the loop can finish only when the peer closes.
  EXPECT_EQ(receiveAll(socket, 100), "bye");
  // A closed connection counts as readable: the receive below returns at once with 0, unlike the
  // -1 of an open connection with nothing waiting.
  EXPECT_TRUE(socket.poll().readable);
  char byte;
  EXPECT_EQ(socket.receive(&byte, 1), 0);
}

TEST(Socket, ARefusedConnectionIsReported) {
  TcpSocket socket;
  EXPECT_EQ(socket.connect("127.0.0.1", LoopbackServer::closedPort(), 2000), ConnectStatus::failed);
  EXPECT_EQ(socket.lastError(), ECONNREFUSED);
  EXPECT_FALSE(socket.isOpen());
  // Polling a socket that never connected reports failure rather than waiting.
  EXPECT_TRUE(socket.poll().failed);
}

TEST(Socket, WritingToAClosedConnectionIsAnErrorNotASignal) {
  std::signal(SIGPIPE, SIG_DFL);  // the send itself must keep the signal away
  LoopbackServer server([](int connection) {
    char hello;
    recv(connection, &hello, 1, 0);  // the client is connected once its first byte is here
    // Lingering switched on with a time of zero makes the close drop the connection at once
    // instead of ending it in order.
    linger abort{1, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);  // closes with a reset
  });
  TcpSocket socket;
  ASSERT_EQ(socket.connect("127.0.0.1", server.port()), ConnectStatus::connected);
  socket.setTimeout(2000);
  ASSERT_TRUE(socket.sendAll("x", 1));
  const SocketReadiness reset = socket.poll(5000);
  ASSERT_TRUE(reset.readable) << "failed " << reset.failed;  // the reset has arrived
  const std::string block(65536, 'x');
  bool failed = false;
  // One send may still be accepted into a buffer, so it repeats until an error shows, with 100
  // rounds as the bound.
  for (int i = 0; i < 100 && !failed; ++i) failed = !socket.sendAll(block.data(), block.size());
  EXPECT_TRUE(failed) << "error " << socket.lastError();
  // Which error comes depends on whether the reset is reported itself or the send finds the
  // connection already shut.
  EXPECT_TRUE(socket.lastError() == EPIPE || socket.lastError() == ECONNRESET) << socket.lastError();
}
