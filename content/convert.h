#pragma once

#include <string>

namespace wf {

// Decimal text of the integer: a leading minus for negatives, no grouping or padding.
std::string int2str(const int& value);

// Leading white space, an optional sign and the longest run of decimal digits; the rest is
// ignored. No digits give 0; a value beyond int gives INT_MIN or INT_MAX.
int str2int(const std::string& text);

}  // namespace wf
