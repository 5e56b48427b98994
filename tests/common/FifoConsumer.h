#pragma once
#include <string>
#include <thread>

namespace testcommon {

// Reads a FIFO on a thread of its own from before a writer opens it until Text() is asked
// for; a writer that fails without opening it cannot leave the reader waiting.
class FifoConsumer {
 public:
  explicit FifoConsumer(const std::string& path);
  ~FifoConsumer();
  FifoConsumer(const FifoConsumer&) = delete;
  FifoConsumer& operator=(const FifoConsumer&) = delete;

  // Everything written to the FIFO, once every writer has closed it.
  std::string Text();

 private:
  int reading;
  // Held open so the reader sees no end of file before the real writer comes.
  int holding;
  std::string text;
  std::thread thread;
};

}  // namespace testcommon
