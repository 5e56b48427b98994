#include "search/NodeRowItems.h"

#include "search/TileCandidates.h"

void NodeRowItems::Reset(uint32_t rows) {
  numRows = rows;
  below = nullptr;
  entries.clear();
  narrowed.clear();
  saved.clear();
  followers.clear();
  followerStarts.clear();
  frames.clear();
}

void NodeRowItems::DropFrom(uint32_t depth) {
  while (!frames.empty() && frames.back().depth >= depth) {
    const Frame& frame = frames.back();
    if (frame.overWholeRows)
      entries.clear();
    else
      for (size_t i = saved.size(); i-- > frame.savedSize;) entries[saved[i].row] = saved[i].entry;
    saved.resize(frame.savedSize);
    narrowed.resize(frame.narrowedSize);
    followers.resize(frame.followersSize);
    followerStarts.resize(frame.followerStartsSize);
    frames.pop_back();
  }
}

void NodeRowItems::Narrow(uint32_t depth, const TileCandidates& level,
                          std::span<const uint32_t> rows, const std::vector<uint32_t>& rowCounts) {
  // A level replaces the one narrowed at its depth before it.
  DropFrom(depth);
  // A level of every row over whole ones, as the top level is, saves no entries: dropping it
  // makes every row whole again.
  const bool overWholeRows = frames.empty() && rows.size() == numRows;
  if (entries.empty()) entries.assign(numRows, Entry{});
  frames.push_back(
      {depth, narrowed.size(), saved.size(), followers.size(), followerStarts.size(), overWholeRows});
  size_t end = narrowed.size();
  for (uint32_t r : rows) {
    if (!overWholeRows) saved.push_back({r, entries[r]});
    entries[r] = {static_cast<uint32_t>(end), 0};
    end += rowCounts[r];
  }
  // The levels below stack their rows on the first one's: room for as many again spares
  // copying it when they come, and room not written takes no memory.
  if (frames.size() == 1) {
    narrowed.reserve(2 * end);
    followers.reserve(2 * end);
  }
  narrowed.resize(end);
  // Candidate after candidate, so that each row lists them ascending; a candidate's place in
  // the row tells how many follow it there.
  size_t follower = followers.size();
  followers.resize(follower + (end - frames.back().narrowedSize));
  for (uint32_t j = 0; j < level.count; ++j) {
    followerStarts.push_back(follower);
    for (uint32_t r : level.Rows(j)) {
      Entry& entry = entries[r];
      const uint32_t place = entry.length++;
      narrowed[entry.start + place] = j;
      followers[follower++] = rowCounts[r] - 1 - place;
    }
  }
  followerStarts.push_back(follower);
}
