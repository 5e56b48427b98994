#pragma once
#include "search/TileSink.h"

// Hands each tile to two sinks in turn; rows are filled when either wants them.
class TileSinkPair : public TileSink {
 public:
  TileSinkPair(TileSink& first, TileSink& second) : first(first), second(second) {}
  void Take(const FoundTile& tile) override {
    first.Take(tile);
    second.Take(tile);
  }
  bool WantsRows() const override { return first.WantsRows() || second.WantsRows(); }

 private:
  TileSink& first;
  TileSink& second;
};
