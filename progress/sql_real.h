#pragma once

#include <variant>

#include "engine/storage/settings_store.h"

namespace wf {

// The number of a column as a double: a real as it is, an integer converted, 0 for text or null
// (sqlInt's rule for the columns that store seconds and factors as reals).
inline double sqlReal(const engine::SqlValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return static_cast<double>(engine::sqlInt(v));
}

}  // namespace wf
