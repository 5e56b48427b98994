/*
 * Draws the matrix, its tiles and a legend as one SVG text. The writer's constructor fixes the
 * whole geometry first: the layout orders the matrix, the grid bins it, and from the cell size
 * follow the label space, the matrix position and the wrapped legend. Render then appends the
 * parts in painting order, so later ones lie on top. RenderSvgPicture repeats this with fewer
 * cells while the text is too large.
 */
#include "picture/SvgPicture.h"

#include <algorithm>

#include "picture/CellGrid.h"
#include "picture/CellShades.h"
#include "picture/MatrixLayout.h"
#include "picture/Palette.h"
#include "picture/SvgText.h"
#include "picture/TextAppend.h"
#include "picture/TileRects.h"

namespace {

constexpr double kMargin = 16;
constexpr double kCaptionBottom = 44;
constexpr double kLabelFontSize = 11;
constexpr double kLabelCharWidth = 0.6 * kLabelFontSize;
constexpr double kLabelGap = 4;
// Column labels only where each item has a column of its own wide enough for a line of text.
constexpr double kNarrowestLabelledColumn = 12;
constexpr double kMatrixPixels = 1000;  // the longer side of the matrix at most
constexpr double kLargestCell = 24;
constexpr double kFontSize = 13;
constexpr double kCharWidth = 0.6 * kFontSize;  // monospace advance
constexpr double kLineHeight = 17;
constexpr double kSwatch = 12;
constexpr double kLegendIndent = 20;
constexpr double kMinimumWidth = 560;

std::string Counted(uint32_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string ItemList(const std::vector<std::string>& labels) {
  std::string text;
  for (const std::string& label : labels) Append(text, text.empty() ? "" : " ", label);
  return text;
}

// The legend line of a tile, numbered from 1.
std::string LegendText(const PictureTile& tile, size_t index) {
  std::string text;
  Append(text, std::to_string(index + 1), ". area ", std::to_string(tile.area), ", support ",
         std::to_string(tile.support), ", items: ", ItemList(tile.labels));
  return text;
}

// Serves one rendering: it refers to the caller's data, which must outlive it, and Render gives
// its output text away.
class SvgPictureWriter {
 public:
  SvgPictureWriter(const PictureData& data, uint32_t maxCells)
      : data(data), layout(ArrangeMatrix(data)), grid(CountCells(data, layout, maxCells)) {
    // At least 1, so that an empty side does not divide by zero. With 50 columns a cell is 20
    // pixels wide; with 10 it stops at 24.
    const double cols = std::max<uint32_t>(1, grid.items.cells);
    const double rows = std::max<uint32_t>(1, grid.rows.cells);
    cellWidth = std::min(kLargestCell, kMatrixPixels / cols);
    cellHeight = std::min(kLargestCell, kMatrixPixels / rows);
    width = std::max(kMinimumWidth, 2 * kMargin + cellWidth * grid.items.cells);
    // One item per cell also lets WriteItemLabels use a position as a column. The width limit
    // allows up to 83 columns, where a cell is 12.05 pixels wide.
    labelled = !data.itemLabels.empty() && grid.items.perCell == 1 &&
               cellWidth >= kNarrowestLabelledColumn;
    // Labels stand upright, so the longest one sets the height to reserve: 10 characters take 66
    // pixels plus the gap, moving the matrix top from 44 to 114.
    matrixTop = kCaptionBottom + (labelled ? LongestLabel() * kLabelCharWidth + kLabelGap : 0);
    legendTop = matrixTop + cellHeight * grid.rows.cells + 2 * kLineHeight;
    // At the minimum width of 560 there are 508 pixels for text, which is 65 characters. The
    // unescaped text is wrapped, so an entity such as "&amp;" counts as the single character
    // shown.
    const auto legendChars = static_cast<size_t>((width - 2 * kMargin - kLegendIndent) / kCharWidth);
    for (size_t t = 0; t < data.tiles.size(); ++t)
      legendLines.push_back(Wrapped(LegendText(data.tiles[t], t), legendChars));
  }

  std::string Render() {
    // The height stands in the opening tag, so the legend has to be wrapped before anything is
    // written.
    size_t lineCount = 0;
    for (const auto& lines : legendLines) lineCount += lines.size();
    const std::string w = Number(width);
    const std::string h = Number(legendTop + kLineHeight * lineCount + kMargin);
    Append(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", w, "\" height=\"", h,
           "\" viewBox=\"0 0 ", w, " ", h, "\" font-family=\"monospace\" font-size=\"",
           Number(kFontSize), "\">\n<title>", Escaped(data.title), "</title>\n",
           "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
    WriteCaption();
    WriteItemLabels();
    WriteCells();
    WriteTiles();
    WriteLegend();
    out += "</svg>\n";
    return std::move(out);
  }

 private:
  // Lets cells and tile fills be written in whole cell numbers. One unit is a cell's width across
  // and its height down, so a horizontal line of stroke width 1 fills its cell row.
  std::string MatrixTransform() const {
    std::string text;
    Append(text, "translate(", Number(kMargin), ",", Number(matrixTop), ") scale(",
           Number(cellWidth), ",", Number(cellHeight), ")");
    return text;
  }

  void WriteCaption() {
    Append(out, "<text x=\"", Number(kMargin), "\" y=\"", Number(kMargin + kFontSize), "\">",
           Escaped(data.title), ": ", std::to_string(grid.rows.count), " rows x ",
           std::to_string(grid.items.count), " items");
    if (grid.rows.perCell > 1 || grid.items.perCell > 1)
      Append(out, "; a cell holds ", Counted(grid.rows.perCell, "row"), " x ",
             Counted(grid.items.perCell, "item"), ", darker is denser");
    out += "</text>\n";
  }

  size_t LongestLabel() const {
    size_t longest = 0;
    // Counts bytes, so a label with multibyte characters reserves more room than it needs.
    for (const std::string& label : data.itemLabels) longest = std::max(longest, label.size());
    return longest;
  }

  // Each label reads upwards from just above its column.
  void WriteItemLabels() {
    if (!labelled) return;
    Append(out, "<g id=\"item-labels\" font-size=\"", Number(kLabelFontSize), "\">\n");
    for (uint32_t position = 0; position < grid.items.count; ++position) {
      // After the turn the baseline is vertical; a third of the font size to the right roughly
      // centres the letters on the column. The rotation is about the label's own start, so x and y
      // remain picture coordinates.
      const std::string x = Number(kMargin + (position + 0.5) * cellWidth + kLabelFontSize / 3);
      const std::string y = Number(matrixTop - kLabelGap);
      Append(out, "<text x=\"", x, "\" y=\"", y, "\" transform=\"rotate(-90 ", x, " ", y, ")\">",
             Escaped(data.itemLabels[layout.itemAt[position]]), "</text>\n");
    }
    out += "</g>\n";
  }

  void WriteCells() {
    // The frame is drawn outside the scaled group, in pixels, so its line is equally thick on all
    // sides.
    Append(out, "<rect x=\"", Number(kMargin), "\" y=\"", Number(matrixTop), "\" width=\"",
           Number(cellWidth * grid.items.cells), "\" height=\"",
           Number(cellHeight * grid.rows.cells), "\" fill=\"none\" stroke=\"#999999\"/>\n",
           "<g id=\"cells\" transform=\"", MatrixTransform(),
           "\" fill=\"none\" stroke-width=\"1\" shape-rendering=\"crispEdges\">\n");
    for (const ShadePath& path : CellShadePaths(grid))
      Append(out, "<path stroke=\"", GreyColour(path.grey), "\" d=\"", path.data, "\"/>\n");
    out += "</g>\n";
  }

  // Translucent fills in cell units over the cells, then an outline of each block in pixels,
  // since a stroke in the matrix's stretched units would be thicker one way than the other.
  void WriteTiles() {
    // Computed once and used for both passes, so the outlines match the fills exactly.
    std::vector<std::vector<CellRect>> rects;
    for (const PictureTile& tile : data.tiles) rects.push_back(TileRects(tile, layout, grid));
    Append(out, "<g id=\"tiles\" transform=\"", MatrixTransform(), "\" fill-opacity=\"0.45\">\n");
    for (size_t t = 0; t < rects.size(); ++t) {
      // The title holds the tile's legend line, which browsers show as a tooltip. Ids count from 1
      // like the legend, while TileColour takes the index from 0, here and for the outline and
      // swatch alike.
      Append(out, "<g class=\"tile\" id=\"tile-", std::to_string(t + 1), "\" fill=\"",
             TileColour(t), "\">\n<title>", Escaped(LegendText(data.tiles[t], t)), "</title>\n");
      for (const CellRect& rect : rects[t])
        Append(out, "<rect x=\"", std::to_string(rect.col), "\" y=\"", std::to_string(rect.row),
               "\" width=\"", std::to_string(rect.cols), "\" height=\"", std::to_string(rect.rows),
               "\"/>\n");
      out += "</g>\n";
    }
    // A second pass after all the fills, so that no tile's fill covers another's outline. This
    // group is only moved, not scaled, hence the multiplication by the cell size.
    Append(out, "</g>\n<g id=\"outlines\" transform=\"translate(", Number(kMargin), ",",
           Number(matrixTop), ")\" fill=\"none\" stroke-width=\"1.5\">\n");
    for (size_t t = 0; t < rects.size(); ++t) {
      Append(out, "<g class=\"outline\" stroke=\"", TileColour(t), "\">\n");
      for (const CellRect& rect : rects[t])
        Append(out, "<rect x=\"", Number(rect.col * cellWidth), "\" y=\"",
               Number(rect.row * cellHeight), "\" width=\"", Number(rect.cols * cellWidth),
               "\" height=\"", Number(rect.rows * cellHeight), "\"/>\n");
      out += "</g>\n";
    }
    out += "</g>\n";
  }

  void WriteLegend() {
    out += "<g id=\"legend\">\n";
    // The baseline of the next line; it runs on through all entries, so a wrapped entry pushes the
    // following ones down.
    double y = legendTop;
    for (size_t t = 0; t < legendLines.size(); ++t) {
      const std::string colour = TileColour(t);
      Append(out, "<g class=\"legend-entry\">\n<rect x=\"", Number(kMargin), "\" y=\"",
             Number(y - kSwatch + 1), "\" width=\"", Number(kSwatch), "\" height=\"",
             Number(kSwatch), "\" fill=\"", colour, "\" fill-opacity=\"0.6\" stroke=\"", colour,
             "\"/>\n<text>");
      // SVG text does not wrap by itself, so each line gets its own absolute position.
      for (const std::string& line : legendLines[t]) {
        Append(out, "<tspan x=\"", Number(kMargin + kLegendIndent), "\" y=\"", Number(y), "\">",
               Escaped(line), "</tspan>");
        y += kLineHeight;
      }
      out += "</text>\n</g>\n";
    }
    out += "</g>\n";
  }

  const PictureData& data;
  // Must stay declared before the grid: members are initialised in this order, and CountCells
  // reads the layout.
  MatrixLayout layout;
  CellGrid grid;
  double cellWidth = 1;
  double cellHeight = 1;
  double width = kMinimumWidth;
  bool labelled = false;
  double matrixTop = kCaptionBottom;
  double legendTop = 0;
  std::vector<std::vector<std::string>> legendLines;
  std::string out;
};

}  // namespace

std::string RenderSvgPicture(const PictureData& data, const PictureLimits& limits) {
  uint32_t maxCells = limits.maxCells;
  std::string svg = SvgPictureWriter(data, maxCells).Render();
  // The limit goes 1000, 750, 562, 421 and so on down to 1, never 0. At 1 the loop ends even if
  // the text is still too large, as a long legend can make it.
  while (svg.size() > limits.maxBytes && maxCells > 1) {
    maxCells = maxCells * 3 / 4;
    svg = SvgPictureWriter(data, maxCells).Render();
  }
  return svg;
}
