#include "driver/ConsoleWatch.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>

#include "search/SearchControl.h"

ConsoleWatch::ConsoleWatch(SearchControl& control) {
  signal(SIGPIPE, SIG_IGN);
  if (pipe(wake) != 0) return;  // no watcher: a closed console then only fails its writes
  thread = std::thread([this, &control] { Watch(control); });
}

ConsoleWatch::~ConsoleWatch() {
  if (thread.joinable()) {
    const char leave = 0;
    (void)!write(wake[1], &leave, 1);
    thread.join();
  }
  for (int fd : wake)
    if (fd >= 0) close(fd);
}

void ConsoleWatch::Watch(SearchControl& control) {
  // A pipe's writing end reports POLLERR once its reader is gone, a socket POLLHUP; both are
  // reported without being asked for, so the console ends are polled for no event at all.
  pollfd ends[3] = {{STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}, {wake[0], POLLIN, 0}};
  for (;;) {
    if (poll(ends, 3, -1) < 0) continue;
    if (ends[2].revents != 0) return;
    for (int i = 0; i < 2; ++i) {
      // A console end that was never open is left out, or poll would report it forever.
      if ((ends[i].revents & POLLNVAL) != 0) ends[i].fd = -1;
      if ((ends[i].revents & (POLLERR | POLLHUP)) != 0) {
        closed.store(true);
        control.stopRequested.store(true);
        return;
      }
    }
  }
}
