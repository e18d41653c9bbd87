#pragma once

#include <string>
#include <vector>

#include "engine/base/value.h"
#include "support/zip_writer.h"

namespace wf::test {

// An XML property list of a value (maps, texts, integers, reals, booleans).
std::string plistXml(const engine::Value& root);

// A real JPEG picture of the given size.
std::string jpegBytes(int width, int height);

// A catalogue "data" with every key of the eight books: 4 units of 2 words each.
engine::ValueMap goodCatalogueData();
// The whole catalogue file around a "data" map, with "metadata"/"format" = 1.
std::string catalogueXml(const engine::ValueMap& data);

// A textbook package for the id: pages 1 and 2 (160 x 120), page 2 the word page, one region
// each, page 1's recording by default name, page 2's a bare word recording "w1_1".
engine::ValueMap goodPackageDict();
std::vector<ZipFixtureEntry> packageEntries(int id, const engine::ValueMap& dict);

// Package 101 as raw archive bytes with `pages` pages from page 10000 on (no regions): the
// first page's entry holds a picture that inflates to over 1 MiB, and every later page's entry
// points at that same local header, so all of them share its data.
std::string sharedPagesPackage(int pages);

// Resources folder holding the catalogue, every word and interface file (empty files).
void writeResources(const std::string& dir, const engine::ValueMap& catalogueData);

}  // namespace wf::test
