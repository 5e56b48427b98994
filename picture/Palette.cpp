/*
 * Computes tile colours by converting hue, saturation and lightness to RGB, with only the hue
 * depending on the index. The same index gives the same colour, so separate parts of a picture can
 * match by it.
 */
#include "picture/Palette.h"

#include <cmath>

#include "picture/SvgText.h"

// Each tile turns the colour wheel by the golden angle from the one before.
std::string TileColour(size_t index) {
  const double hue = std::fmod(static_cast<double>(index) * 137.508, 360.0) / 60.0;
  const double saturation = 0.8;
  const double lightness = 0.45;
  const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
  const double second = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
  const double base = lightness - chroma / 2;
  double rgb[3] = {0, 0, 0};
  // The sector, 0 to 5, picks which channel gets the full chroma and which the partial one; the
  // third stays at the base. Index 1 has hue 2.29, so green leads and blue follows: "#17cf4d".
  const int sector = static_cast<int>(hue);
  const int major[6] = {0, 1, 1, 2, 2, 0};
  const int minor[6] = {1, 0, 2, 1, 0, 2};
  rgb[major[sector]] = chroma;
  rgb[minor[sector]] = second;
  auto channel = [&](int i) { return static_cast<uint32_t>(std::lround((rgb[i] + base) * 255)); };
  return HexColour(channel(0), channel(1), channel(2));
}

std::string GreyColour(uint32_t grey) { return HexColour(grey, grey, grey); }
