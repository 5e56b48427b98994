/*
 * Checks two preparations for starting an MPI job: default environment variables and prompt
 * sending on loopback TCP links. The first test gives each case its own environment, calls
 * SetStartDefaults and reads two variables back. The second opens a real connection inside this
 * process; UnbatchLauncherLink is given no descriptor, so it has to find the sockets itself, and
 * both ends must change.
 */
#include "mpi/JobStart.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The variables the start defaults read and write, set as a case gives them (absent where
// not given) and restored afterwards.
class Environment {
 public:
  using Values = std::vector<std::pair<const char*, const char*>>;
  // Every listed variable is saved and cleared before the given ones are set, so nothing from the
  // caller's environment leaks into a case. The old values are copied into strings because the
  // text getenv points to may not survive later changes.
  explicit Environment(const Values& values) {
    for (const char* name : kNames) {
      const char* was = getenv(name);
      saved.emplace_back(name, was != nullptr ? std::optional<std::string>(was) : std::nullopt);
      unsetenv(name);
    }
    for (const auto& [name, value] : values) setenv(name, value, 1);
  }
  ~Environment() {
    // A variable that was absent is removed again instead of being set to empty, since the
    // defaults treat the two differently.
    for (const auto& [name, value] : saved)
      value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  static std::optional<std::string> Get(const char* name) {
    const char* value = getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }

  // Only these names are cleared and restored; a case that sets another one would leave it behind
  // for later tests.
  static constexpr const char* kNames[] = {"HWLOC_COMPONENTS", "OMPI_MCA_pml",
                                           "OMPI_COMM_WORLD_SIZE", "OMPI_COMM_WORLD_LOCAL_SIZE"};

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

// The defaults fill in what the user left unset, and nothing the user set, even empty.
TEST(StartDefaults, FillInOnlyWhatTheUserLeftUnset) {
  struct Case {
    const char* name;
    Environment::Values given;
    // nullopt expects the variable to be absent afterwards, while an empty string expects it to be
    // set but empty.
    std::optional<std::string> hwloc;
    std::optional<std::string> pml;
  };
  // The pml default depends on whether all ranks are local: 4 of 4 gives ob1, 2 of 4 leaves it
  // unset.
  const Case cases[] = {
      {"one machine", {{"OMPI_COMM_WORLD_SIZE", "4"}, {"OMPI_COMM_WORLD_LOCAL_SIZE", "4"}},
       "-pci,-linuxio", "ob1"},
      {"across machines", {{"OMPI_COMM_WORLD_SIZE", "4"}, {"OMPI_COMM_WORLD_LOCAL_SIZE", "2"}},
       "-pci,-linuxio", std::nullopt},
      {"not started by mpirun", {}, "-pci,-linuxio", std::nullopt},
      {"the user's settings",
       {{"OMPI_COMM_WORLD_SIZE", "2"}, {"OMPI_COMM_WORLD_LOCAL_SIZE", "2"},
        {"OMPI_MCA_pml", "ucx"}, {"HWLOC_COMPONENTS", ""}},
       "", "ucx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one iteration, so its destructor undoes what SetStartDefaults wrote before the
    // next case begins.
    const Environment environment(c.given);
    SetStartDefaults();
    EXPECT_EQ(Environment::Get("HWLOC_COMPONENTS"), c.hwloc);
    EXPECT_EQ(Environment::Get("OMPI_MCA_pml"), c.pml);
  }
}

struct Socket {
  int fd;
  explicit Socket(int fd) : fd(fd) {}
  ~Socket() {
    if (fd >= 0) close(fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
};

// If the option cannot be read, this records a test failure and returns false, as `on` stays 0.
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
  // The port was left at 0, so the system chose one in bind; this reads it back into `address` for
  // connect.
  ASSERT_EQ(getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  Socket client(socket(AF_INET, SOCK_STREAM, 0));
  // The listen backlog lets this finish before accept is called, so one thread can play both ends.
  ASSERT_EQ(connect(client.fd, reinterpret_cast<sockaddr*>(&address), length), 0);
  Socket server(accept(listener.fd, nullptr, nullptr));
  ASSERT_GE(server.fd, 0);
  // Without this check the expectations below could pass even if the call did nothing.
  ASSERT_FALSE(SendsAtOnce(client.fd));

  UnbatchLauncherLink();

  EXPECT_TRUE(SendsAtOnce(client.fd));
  EXPECT_TRUE(SendsAtOnce(server.fd));
}

}  // namespace
