/*
 * Checks that what the ranks send each other survives packing and unpacking: the search with its
 * database and settings, batches of found tiles, task assignments and lists of split-off parts.
 * Databases and tiles are compared by their effect, as the text lines a search or replay produces
 * in order, and tasks by a text form of their fields. Each kind of message also has damaged
 * variants, which must be refused with a fixed error text instead of being read as something else.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/ThrownText.h"
#include "common/TileFixtures.h"
#include "db/Database.h"
#include "mpi/SearchRows.h"
#include "mpi/TaskMessages.h"
#include "search/SearchEngine.h"
#include "search/TileBatch.h"

using namespace tilefixtures;
using testcommon::ThrownText;

namespace {

// Writes every tile it is handed as one text line: items, support, area.
class LineSink : public TileSink {
 public:
  void Take(const FoundTile& tile) override {
    std::string line;
    for (uint32_t item : tile.items) line += std::to_string(item) + " ";
    lines.push_back(line + "/" + std::to_string(tile.support) + "/" + std::to_string(tile.area));
  }
  std::vector<std::string> lines;
};

// Lines stay in the order the engine hands over its tiles, so comparing two results also compares
// their order.
std::vector<std::string> Mine(const Database& db, const SearchSettings& settings) {
  LineSink sink;
  SearchControl control;
  MakeSearchEngine("reference")->Run(db, settings, sink, control);
  return sink.lines;
}

// Items out of value order, an alphabet not ascending and codes beyond 16 bits: the unpacked
// database must hand the search the same top-level order as the one packed.
const Rows kRows = {{70000, 3, 9}, {3, 9}, {9, 70000}, {3, 70000, 5}, {5, 9, 3}, {9}};
const std::vector<uint32_t> kAlphabet = {9, 3, 70000, 5};

TEST(SearchMessage, UnpackedDatabaseMinesLikeThePackedOne) {
  const auto db = MakeDatabase(kRows, kAlphabet);
  SearchSettings settings;
  settings.minArea = 3;
  settings.minLength = 2;
  settings.maxLength = 3;
  settings.threads = 5;
  const UnpackedSearch unpacked = UnpackSearch(PackSearch(*db, settings, FindEngine("fast")));
  // Compares addresses: the unpacked search must refer to the very engine object that FindEngine
  // returns, not to an equal one.
  EXPECT_EQ(unpacked.engine, &FindEngine("fast"));
  EXPECT_EQ(unpacked.settings.minArea, 3u);
  EXPECT_EQ(unpacked.settings.minLength, 2u);
  EXPECT_EQ(unpacked.settings.maxLength, 3u);
  EXPECT_EQ(unpacked.settings.threads, 5u);
  const std::vector<std::string> expected = Mine(*db, settings);
  // Two empty results would compare equal and prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Mine(*unpacked.database, unpacked.settings), expected);
}

TEST(SearchMessage, CarriesAreasBeyond32Bits) {
  const auto db = MakeDatabase(kRows, kAlphabet);
  SearchSettings settings;
  // Cut to 32 bits this would arrive as 7, so a lost upper half cannot go unnoticed.
  settings.minArea = (uint64_t{1} << 32) + 7;
  EXPECT_EQ(UnpackSearch(PackSearch(*db, settings, FindEngine("fast"))).settings.minArea, settings.minArea);
}

TEST(SearchMessage, DamagedMessagesAreRefused) {
  const auto db = MakeDatabase(kRows, kAlphabet);
  // An engine that runs on one thread alone cannot be dealt out.
  EXPECT_EQ(ThrownText([&] { UnpackSearch(PackSearch(*db, {}, FindEngine("reference"))); }),
            "tiles-mpi - Search message names no engine that plans tasks.");
  std::vector<uint32_t> words = PackSearch(*db, SearchSettings{}, FindEngine("fast"));
  // Dropping a single word from the end must already be noticed.
  std::vector<uint32_t> cut(words.begin(), words.end() - 1);
  EXPECT_EQ(ThrownText([&] { UnpackSearch(cut); }), "tiles-mpi - Truncated search message.");
  words.push_back(0);
  EXPECT_EQ(ThrownText([&] { UnpackSearch(words); }),
            "tiles-mpi - Search message has trailing words.");
  // The extra word from the step above is still there, yet the error expected is about the first
  // word, so that word has to be checked before the length.
  words[0] = 0;
  EXPECT_EQ(ThrownText([&] { UnpackSearch(words); }), "tiles-mpi - Not a search message.");
}

// What the search hands on and what a chunk of tiles replays must be the same lines.
TEST(TileChunk, ReplaysTheTilesPackedOnAnotherRank) {
  const auto db = MakeDatabase(kRows, kAlphabet);
  SearchSettings settings;
  settings.minArea = 2;
  TileBatch packed;
  SearchControl control;
  MakeSearchEngine("reference")->Run(*db, settings, packed, control);
  // With more than one tile, the comparison below also covers their order.
  ASSERT_GT(packed.Count(), 1u);
  const TileBatch received(packed.Packed(), packed.Count(), false);
  EXPECT_EQ(received.Count(), packed.Count());
  LineSink replayed;
  received.HandTo(replayed);
  EXPECT_EQ(replayed.lines, Mine(*db, settings));
}

// Puts all the fields of a task into one string, so a single comparison covers them and a failure
// is readable. Route 3, 0, 7 with end 12 starts as "3,0,7, end 12", and each flag adds its word
// only when set.
std::string Describe(const SubtreeTask& task) {
  std::string text;
  for (uint32_t i : task.route) text += std::to_string(i) + ",";
  return text + " end " + std::to_string(task.end) + (task.endsCandidate ? " ends" : "") +
         (task.routeSearched ? " searched" : "");
}

const std::vector<SubtreeTask> kTasks = {
    {{0}, 1, true, false},                       // a planned top-level task
    {{3, 0, 7}, 12, false, true},                // a part split off a running walk
    {{118, 2}, UINT32_MAX, true, false},         // walks to the end of its level
};

TEST(TaskMessages, AssignmentsCarryTheirTask) {
  // The second id has bits in both 32-bit halves; were the upper one lost, it would come back as
  // 5.
  for (const uint64_t id : {uint64_t{0}, (uint64_t{1} << 40) + 5}) {
    for (const SubtreeTask& task : kTasks) {
      const std::optional<Assignment> read = ReadAssignment(AssignmentWords(Assignment{id, task}));
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->id, id);
      EXPECT_EQ(Describe(read->task), Describe(task));
      // The limit is worked out from the route length alone, so it must hold whatever the id, end
      // and flags are.
      EXPECT_LE(AssignmentWords(Assignment{id, task}).size(),
                MaxAssignmentWords(static_cast<uint32_t>(task.route.size())));
    }
  }
  // An assignment without a task is a message of its own and must read back as empty, not as an
  // error.
  EXPECT_FALSE(ReadAssignment(AssignmentWords(std::nullopt)).has_value());
}

TEST(TaskMessages, PartsKeepTheirOrder) {
  const std::vector<uint8_t> chunk = PartsChunk(uint64_t{1} << 33, kTasks);
  const mpiprotocol::ChunkHeader header = ReadChunkHeader(chunk);
  EXPECT_EQ(header.task, uint64_t{1} << 33);
  EXPECT_EQ(header.kind, mpiprotocol::ChunkKind::kParts);
  const std::vector<SubtreeTask> parts = ReadParts(chunk);
  // Stops the test on a wrong count, as the loop below indexes kTasks by the positions in `parts`.
  ASSERT_EQ(parts.size(), kTasks.size());
  for (size_t k = 0; k < parts.size(); ++k) EXPECT_EQ(Describe(parts[k]), Describe(kTasks[k]));
}

TEST(TaskMessages, DamagedMessagesAreRefused) {
  const std::string damaged = "tiles-mpi - Damaged task message.";
  // A valid message that the first three damages start from.
  const std::vector<uint32_t> words = AssignmentWords(Assignment{9, kTasks[1]});
  struct Damage {
    const char* name;
    std::vector<uint32_t> words;
  };
  // The order matters: entries 1 and 2 begin as undamaged copies and are spoiled by index below.
  std::vector<Damage> damages = {
      {"cut", {words.begin(), words.end() - 1}},
      {"trailing", words},
      {"flags", words},
      {"no route", {0, 9, 0, 0, 12, 0}},
      {"no task, trailing", {~0u, 0}},
  };
  damages[1].words.push_back(0);
  // A task has two flags, which the values 0 to 3 cover, so 4 sets a bit that belongs to neither.
  damages[2].words[3] = 4;
  for (const Damage& d : damages)
    EXPECT_EQ(ThrownText([&] { ReadAssignment(d.words); }), damaged) << d.name;

  std::vector<uint8_t> parts = PartsChunk(3, kTasks);
  // Takes off one byte, not a whole word, so the last part is incomplete.
  parts.pop_back();
  EXPECT_EQ(ThrownText([&] { ReadParts(parts); }), damaged);
  // One byte short of a header, so there is not enough to read even the task id and kind in full.
  const std::vector<uint8_t> shortChunk(sizeof(mpiprotocol::ChunkHeader) - 1);
  EXPECT_EQ(ThrownText([&] { ReadChunkHeader(shortChunk); }), "tiles-mpi - Malformed tile chunk.");
  std::vector<uint8_t> unknownKind;
  // The header is complete here and only its kind is unknown, which must be refused with the same
  // text as a short one.
  StartChunk(unknownKind, {3, static_cast<mpiprotocol::ChunkKind>(7), 0});
  EXPECT_EQ(ThrownText([&] { ReadChunkHeader(unknownKind); }), "tiles-mpi - Malformed tile chunk.");
}

}  // namespace
