#pragma once

#include <vector>

#include "engine/storage/settings_store.h"

namespace wf {

// The numbered steps of the app's own tables in the stored settings database. A new table or
// column is a new step at the end; a step that has shipped is never edited, so every database
// in the field moves forward through the same steps.
const std::vector<engine::Migration>& storedSchema();

}  // namespace wf
