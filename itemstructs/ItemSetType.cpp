/*
 * Translates representation codes to text and back through one table, and picks a representation
 * that suits an alphabet size. Codes without a row get a fixed word, and names without a row give
 * ItemSetTypeUnknown.
 */
#include "itemstructs/ItemSetType.h"

namespace {

struct TypeNames {
  ItemSetType type;
  const char* name;
  const char* description;
};

// Lookup order of StringToItemSetType.
constexpr TypeNames kTypeNames[] = {
    {ItemSetTypeUint8, "uint8", "uint8 value arrays"},
    {ItemSetTypeUint16, "uint16", "uint16 value arrays"},
    {ItemSetTypeUint32, "uint32", "uint32 value arrays"},
    {ItemSetTypeBAI32, "bai32", "32bit bitmap array"},
    {ItemSetTypeBM64, "bm64", "64bit bitmap"},
    {ItemSetTypeBM128, "bm128", "128bit bitmap"},
    {ItemSetTypeBM256, "bm256", "256bit bitmap"},
};

// Null for a code without a row, such as ItemSetTypeUint, so callers must check the result.
const TypeNames* FindType(ItemSetType type) {
  for (const TypeNames& entry : kTypeNames) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string ItemSetTypeToString(ItemSetType type) {
  const TypeNames* entry = FindType(type);
  return entry ? entry->name : "ufo";
}

std::string ItemSetTypeToDescription(ItemSetType type) {
  const TypeNames* entry = FindType(type);
  return entry ? entry->description : "aliens";
}

ItemSetType StringToItemSetType(const std::string& name) {
  for (const TypeNames& entry : kTypeNames) {
    if (name == entry.name) return entry.type;
  }
  return ItemSetTypeUnknown;
}

ItemSetType ChooseItemSetType(uint32_t alphabetSize, ItemSetType preferred) {
  const uint32_t n = alphabetSize;
  switch (preferred) {
    case ItemSetTypeUint:
    case ItemSetTypeUint8:
    case ItemSetTypeUint16:
    case ItemSetTypeUint32:
      // A requested value array only ever widens, never turns into a bitmap.
      if (preferred <= ItemSetTypeUint8 && n < 255) return ItemSetTypeUint8;
      // The comparisons rely on the enum order Uint, Uint8, Uint16, Uint32. Uint8 asked for with n
      // = 300 fails the test above and becomes Uint16 here.
      if (preferred <= ItemSetTypeUint16 && n < 65535) return ItemSetTypeUint16;
      return ItemSetTypeUint32;
    case ItemSetTypeBM64:
      // A bitmap that is too small gives way to the bitmap array, not to a wider bitmap: n = 64
      // gives BAI32.
      return n < 64 ? ItemSetTypeBM64 : ItemSetTypeBAI32;
    case ItemSetTypeBM128:
      return n < 128 ? ItemSetTypeBM128 : ItemSetTypeBAI32;
    case ItemSetTypeBM256:
      return n < 256 ? ItemSetTypeBM256 : ItemSetTypeBAI32;
    case ItemSetTypeBAI32:
      return ItemSetTypeBAI32;
    default:
      // With no usable preference the size decides: 126 gives BM128, 127 gives BAI32, 2048 gives
      // Uint16 and 65535 gives Uint32.
      if (n < 127) return ItemSetTypeBM128;
      if (n < 2048) return ItemSetTypeBAI32;
      return n < 65535 ? ItemSetTypeUint16 : ItemSetTypeUint32;
  }
}
