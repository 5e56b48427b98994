#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

// A choice of config/Registry.h as the settings table shows it.
struct RegisteredChoice {
  std::string_view name;
  std::string_view description;  // empty: the name alone
};

// How a text lists the choices: `lead`, then each name (with ", " and its description when
// `described` and it has one), `separator` between two, then `tail`.
struct ChoiceListing {
  std::string_view lead;
  std::string_view separator;
  std::string_view tail;
  bool described;
};

// Writes the listing to `out`, or only counts its characters when `out` is null; returns the
// count.
constexpr size_t WriteChoiceList(std::span<const RegisteredChoice> choices,
                                 const ChoiceListing& listing, char* out) {
  size_t size = 0;
  const auto put = [&](std::string_view text) {
    for (const char ch : text) {
      if (out != nullptr) out[size] = ch;
      ++size;
    }
  };
  put(listing.lead);
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) put(listing.separator);
    put(choices[i].name);
    if (listing.described && !choices[i].description.empty()) {
      put(", ");
      put(choices[i].description);
    }
  }
  put(listing.tail);
  return size;
}

// The listing as text made at compile time, so that the settings table can hold it.
template <const auto& kChoices, const ChoiceListing& kListing>
class ChoiceText {
  static constexpr size_t kSize = WriteChoiceList(kChoices, kListing, nullptr);
  static constexpr std::array<char, kSize> kChars = [] {
    std::array<char, kSize> chars{};
    WriteChoiceList(kChoices, kListing, chars.data());
    return chars;
  }();

 public:
  static constexpr std::string_view kText{kChars.data(), kSize};
};
