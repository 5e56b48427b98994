#pragma once
#include <string>
#include <vector>

// A file a run reads or writes, with what it is to the run ("the dataset", "the picture").
struct RunFile {
  std::string role;
  std::string path;
};

// Throws one error line naming both files when an output is an input or another output
// (compared as files, so links and other spellings of a path count), before anything is
// written. Standard output and devices are no files to clash.
void RefuseClashingOutputs(const std::vector<RunFile>& inputs,
                           const std::vector<RunFile>& outputs);
