#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

#include "search/OrderedTileBuffer.h"
#include "search/TaskSplitter.h"
#include "search/TileBatch.h"
#include "search/TileSink.h"

// The sink one running task writes into: its tiles go to the buffer in batches of about
// `batchBytes`, as the text of `text` when given, and once the run has halted they are
// dropped. The task splits off work through it, too.
class BatchingTileSink : public TileSink, public TaskSplitter {
 public:
  BatchingTileSink(OrderedTileBuffer& buffer, uint32_t task, bool wantsRows, size_t batchBytes,
                   const TileTextSink* text)
      : buffer(buffer), task(task), wantsRows(wantsRows), batchBytes(batchBytes), text(text),
        batch(NewBatch()) {}

  void Take(const FoundTile& tile) override {
    if (dropped) return;
    batch.Take(tile);
    if (batch.Full(batchBytes)) dropped = !buffer.Publish(task, TakeBatch(), false);
  }
  bool WantsRows() const override { return wantsRows; }
  Request Requested() const override {
    if (dropped || buffer.Halted()) return Request::kStop;
    return buffer.WantsTasks(task) ? Request::kSplit : Request::kNone;
  }
  bool SplitOff(uint32_t count, std::vector<uint32_t>& numbers) override {
    return buffer.SplitOff(task, count, numbers);
  }
  void AddWork(uint64_t done) override { batch.AddWork(done); }
  // Passes on the rest once the task has ended.
  void Finish() {
    if (!dropped) buffer.Publish(task, TakeBatch(), true);
  }

 private:
  TileBatch NewBatch() const { return TileBatch(wantsRows, text, batchBytes); }
  TileBatch TakeBatch() { return std::exchange(batch, NewBatch()); }

  OrderedTileBuffer& buffer;
  const uint32_t task;
  const bool wantsRows;
  const size_t batchBytes;
  const TileTextSink* text;
  TileBatch batch;
  bool dropped = false;
};
