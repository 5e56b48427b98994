#include "mpi/JobStart.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/NumberParse.h"

namespace {

// Open MPI has every rank discover the machine with hwloc, and that discovery reads the
// configuration space of each PCI device: on a virtual machine the kernel serialises those
// reads, and four ranks spent about 0.1 s of their start in them here. The transports find
// their devices themselves (the device tree only ranks network cards by nearness), and
// tiles-mpi places nothing by device, so a rank asks hwloc for processors and memory only.
// A HWLOC_COMPONENTS the user sets, even empty, is kept as it is.
void SkipDeviceDiscovery() { setenv("HWLOC_COMPONENTS", "-pci,-linuxio", 0); }

// When mpirun has put every rank on this machine, shared memory carries every message, and
// the point-to-point layer over it (ob1) needs no probing of network libraries, which took
// four ranks 0.2 s of their start here. A job across machines is left to Open MPI's choice,
// and so is a layer the user names (OMPI_MCA_pml, which `mpirun --mca pml` also sets).
void PreferSharedMemoryOnOneMachine() {
  const char* ranks = getenv("OMPI_COMM_WORLD_SIZE");
  const char* ranksHere = getenv("OMPI_COMM_WORLD_LOCAL_SIZE");
  if (ranks != nullptr && ranksHere != nullptr && std::strcmp(ranks, ranksHere) == 0)
    setenv("OMPI_MCA_pml", "ob1", 0);
}

bool IsLoopback(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
  }
  if (address.ss_family == AF_INET6) {
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&v6) ||
           (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
  }
  return false;
}

bool IsLoopbackStream(int fd) {
  int type = 0;
  socklen_t typeLength = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM)
    return false;
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 &&
         IsLoopback(peer);
}

}  // namespace

void SetStartDefaults() {
  SkipDeviceDiscovery();
  PreferSharedMemoryOnOneMachine();
}

// A rank talks to the process manager on its machine (mpirun or its daemon) over a TCP
// connection to the loopback address, in small requests that each wait for a reply. With
// Nagle's algorithm on, a request written while the one before is unacknowledged waits for
// the manager's delayed acknowledgement, 40 ms on Linux: MPI_Finalize paid that on every
// run here. Open MPI's own TCP links between ranks already send at once; only links to the
// loopback are touched, which no rank on another machine uses.
void UnbatchLauncherLink() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const ParsedNumber fd =
        ParseNumber(entry.path().filename().string(), number_rules::kDigits32);
    if (!fd.Ok() || !IsLoopbackStream(static_cast<int>(fd.value))) continue;
    const int on = 1;
    setsockopt(static_cast<int>(fd.value), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
}
