#include "mpi/MpiSession.h"

#include <cstdlib>
#include <cstring>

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

}  // namespace

MpiSession::MpiSession(int& argc, char**& argv) {
  SkipDeviceDiscovery();
  PreferSharedMemoryOnOneMachine();
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  MPI_Comm_dup(MPI_COMM_WORLD, &dealing);
}

MpiSession::~MpiSession() {
  MPI_Comm_free(&dealing);
  MPI_Finalize();
}
