/*
 * Collects what is written to a FIFO on a background thread. Text() drops the object's own write
 * end, joins the thread and only then reads the result.
 */
#include "FifoConsumer.h"

#include <fcntl.h>
#include <unistd.h>

namespace testcommon {

// Opening to read without blocking needs no writer, and the write end then finds a reader.
FifoConsumer::FifoConsumer(const std::string& path)
    : reading(open(path.c_str(), O_RDONLY | O_NONBLOCK)), holding(open(path.c_str(), O_WRONLY)) {
  fcntl(reading, F_SETFL, 0);
  thread = std::thread([this] {
    char block[4096];
    ssize_t got;
    while ((got = read(reading, block, sizeof(block))) > 0)
      text.append(block, static_cast<size_t>(got));
  });
}

FifoConsumer::~FifoConsumer() { Text(); }

std::string FifoConsumer::Text() {
  if (holding >= 0) close(holding);
  holding = -1;
  if (thread.joinable()) thread.join();
  if (reading >= 0) close(reading);
  reading = -1;
  return text;
}

}  // namespace testcommon
