/*
 * Reads a parsed picture back into plain values for tests to compare: the cells drawn in each grey
 * and the text of each legend entry. Both look up a group by its id, so a picture without that
 * group makes them throw.
 */
#include "PictureReading.h"

#include <gtest/gtest.h>

namespace picturereading {

std::map<uint32_t, std::vector<pathcells::Cell>> CellsByGrey(const minixml::Element& svg) {
  std::map<uint32_t, std::vector<pathcells::Cell>> cells;
  for (const minixml::Element* path : svg.ChildWithId("cells").Descendants("path")) {
    const std::string stroke = path->Attribute("stroke");
    // The two hex digits after '#'; a grey repeats them three times, so "#808080" gives 128. A
    // path without a stroke makes substr throw.
    const std::string red = stroke.substr(1, 2);
    EXPECT_EQ(stroke, "#" + red + red + red) << "not a grey";
    const auto grey = static_cast<uint32_t>(std::stoul(red, nullptr, 16));
    for (const pathcells::Cell& cell : pathcells::CellsOfPath(path->Attribute("d")))
      cells[grey].push_back(cell);
  }
  return cells;
}

std::vector<std::string> LegendTexts(const minixml::Element& svg) {
  std::vector<std::string> texts;
  for (const minixml::Element* entry : svg.ChildWithId("legend").Descendants("text")) {
    std::string text;
    for (const minixml::Element* line : entry->Descendants("tspan"))
      text += (text.empty() ? "" : " ") + line->text;
    texts.push_back(text);
  }
  return texts;
}

}  // namespace picturereading
