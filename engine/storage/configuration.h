#pragma once

#include <string>

#include "engine/base/value.h"

namespace wf::engine {

// The configuration dictionary holding the catalogue. Missing keys read as 0 or empty.
class Configuration {
 public:
  // Loads a catalogue file: root "metadata" must hold "format" = 1, and every entry of the root
  // "data" dictionary becomes an entry. Anything else leaves the dictionary empty (false, error
  // set).
  [[nodiscard]] bool loadCatalogue(const std::string& path, std::string& error);
  void clear() { values_.clear(); }

  const Value& getValue(const std::string& key) const;
  int getInt(const std::string& key) const { return getValue(key).asInt(); }
  std::string getString(const std::string& key) const { return getValue(key).asString(); }
  const ValueMap& getMap(const std::string& key) const { return getValue(key).asValueMap(); }
  const ValueMap& all() const { return values_; }
  void set(const std::string& key, Value value) { values_[key] = std::move(value); }

 private:
  ValueMap values_;
};

}  // namespace wf::engine
