#include "engine/storage/configuration.h"

#include "engine/storage/plist.h"

namespace wf::engine {

namespace {

// The catalogue's format number: the integer 1, or the text "1" (catalogue integers may be
// written as digits). Text that merely starts with a 1 ("1 (draft)"), booleans and reals do not
// count.
bool isFormatOne(const Value& format) {
  if (format.type() == Value::Type::Int) return format.asInt() == 1;
  return format.type() == Value::Type::String && format.asString() == "1";
}

}  // namespace

bool Configuration::loadCatalogue(const std::string& path, std::string& error) {
  values_.clear();
  PlistResult r = readPlistFile(path);
  if (!r.ok) {
    error = r.error;
    return false;
  }
  if (r.root.type() != Value::Type::Map) {
    error = path + ": root is not a dictionary";
    return false;
  }
  const ValueMap& root = r.root.asValueMap();
  auto metadata = root.find("metadata");
  if (metadata == root.end() || metadata->second.type() != Value::Type::Map) {
    error = path + ": no \"metadata\" dictionary";
    return false;
  }
  const ValueMap& meta = metadata->second.asValueMap();
  auto format = meta.find("format");
  if (format == meta.end() || !isFormatOne(format->second)) {
    error = path + ": \"metadata\" does not hold \"format\" = 1";
    return false;
  }
  auto data = root.find("data");
  if (data == root.end() || data->second.type() != Value::Type::Map) {
    error = path + ": no \"data\" dictionary";
    return false;
  }
  values_ = data->second.asValueMap();
  return true;
}

const Value& Configuration::getValue(const std::string& key) const {
  static const Value kNull;
  auto it = values_.find(key);
  return it == values_.end() ? kNull : it->second;
}

}  // namespace wf::engine
