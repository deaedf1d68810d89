// The three kinds of value the preference store keeps. The numbers are what the store file
// writes in its type column, so they never change.
#pragma once

#include <cstdint>

namespace mf {

enum class ValueType : uint8_t { Int = 1, Float = 2, String = 3 };

/// "int", "float" or "string" (the driver's spelling); static storage.
[[nodiscard]] constexpr const char* ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::Int: return "int";
    case ValueType::Float: return "float";
    case ValueType::String: return "string";
  }
  return "?";
}

}  // namespace mf
