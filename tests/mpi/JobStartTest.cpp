#include "mpi/JobStart.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Socket {
  int fd;
  explicit Socket(int fd) : fd(fd) {}
  ~Socket() {
    if (fd >= 0) close(fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
};

bool SendsAtOnce(int fd) {
  int on = 0;
  socklen_t length = sizeof on;
  EXPECT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &length), 0);
  return on != 0;
}

// Both ends of a TCP connection over 127.0.0.1, as a rank's link to its process manager is.
TEST(LauncherLink, LoopbackConnectionsSendAtOnce) {
  Socket listener(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener.fd, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(listener.fd, 1), 0);
  ASSERT_EQ(getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  Socket client(socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_EQ(connect(client.fd, reinterpret_cast<sockaddr*>(&address), length), 0);
  Socket server(accept(listener.fd, nullptr, nullptr));
  ASSERT_GE(server.fd, 0);
  ASSERT_FALSE(SendsAtOnce(client.fd));

  UnbatchLauncherLink();

  EXPECT_TRUE(SendsAtOnce(client.fd));
  EXPECT_TRUE(SendsAtOnce(server.fd));
}

}  // namespace
