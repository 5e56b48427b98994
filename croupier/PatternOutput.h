#pragma once
#include <cstdint>

class Croupier;

// Shared base of the pattern writers: counts the patterns and shows progress.
class PatternOutput {
 public:
  explicit PatternOutput(Croupier* miner) : miner(miner) {}
  PatternOutput(const PatternOutput&) = delete;
  PatternOutput& operator=(const PatternOutput&) = delete;
  virtual ~PatternOutput() = default;

  virtual void SetHasSepNumRows(bool value) { hasSepNumRows = value; }
  virtual bool GetHasSepNumRows() const { return hasSepNumRows; }
  virtual void Finish() { finished = true; }
  // The search was stopped before its end: what was written is all there will be.
  void MarkInterrupted() { interrupted = true; }
  virtual bool IsFinished() const { return finished; }
  // True once Finish dropped the file of an interrupted run, which could not say it was cut
  // short.
  bool DroppedInterruptedFile() const { return droppedInterrupted; }
  // Prints a progress line every 10000 patterns; `patterns` were just written.
  void Tick(uint64_t patterns = 1);
  // True once a write has failed: nothing further can complete the output.
  virtual bool WriteFailed() const { return false; }

  uint64_t GetNumPatterns() const { return numPatterns; }

 protected:
  bool hasSepNumRows = false;
  bool finished = false;
  bool interrupted = false;
  bool droppedInterrupted = false;
  Croupier* miner;
  uint64_t numPatterns = 0;

 private:
  void PrintProgress(uint64_t tenThousands) const;

  // Patterns still to come before the next progress line.
  uint64_t progressCountdown = 10000;
};
