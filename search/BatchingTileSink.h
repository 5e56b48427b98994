#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

#include "search/OrderedTileBuffer.h"
#include "search/TaskSplitter.h"
#include "search/TileBatch.h"
#include "search/TileSink.h"

// The sink one claimed task writes into: its tiles go to the buffer in batches of about
// `batchBytes`, and once the run is given up or halted they are dropped. The task splits off
// work through it, too.
class BatchingTileSink : public TileSink, public TaskSplitter {
 public:
  BatchingTileSink(OrderedTileBuffer& buffer, const OrderedTileBuffer::Claim& claim,
                   bool wantsRows, size_t batchBytes)
      : buffer(buffer), claim(claim), wantsRows(wantsRows), batchBytes(batchBytes), batch(wantsRows) {}

  void Take(const FoundTile& tile) override {
    if (dropped) return;
    batch.Take(tile);
    if (batch.Bytes() < batchBytes) return;
    const OrderedTileBuffer::Published published = buffer.Publish(claim, TakeBatch(), false);
    dropped = published == OrderedTileBuffer::Published::kDropped;
    yieldAsked = yieldAsked || published == OrderedTileBuffer::Published::kYield;
  }
  bool WantsRows() const override { return wantsRows; }
  Request Requested() const override {
    if (dropped || claim.GivenUp()) return Request::kStop;
    if (yieldAsked) return Request::kYield;
    return buffer.WantsTasks(claim.task) ? Request::kSplit : Request::kNone;
  }
  bool SplitOff(uint32_t count, std::vector<uint32_t>& numbers) override {
    return buffer.SplitOff(claim, count, numbers);
  }
  // Passes on the rest once the task has ended.
  void Finish() {
    if (!dropped) buffer.Publish(claim, TakeBatch(), true);
  }

 private:
  TileBatch TakeBatch() { return std::exchange(batch, TileBatch(wantsRows)); }

  OrderedTileBuffer& buffer;
  const OrderedTileBuffer::Claim claim;
  const bool wantsRows;
  const size_t batchBytes;
  TileBatch batch;
  bool dropped = false;
  bool yieldAsked = false;
};
