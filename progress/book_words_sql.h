#pragma once

namespace wf {

// The book's words as a table `w (unit, word)`, from the JSON array of wordKeysJson bound as
// parameter 2 (parameter 1 being the book). A read joins it to a table's key (book, unit, word),
// so it looks up each of the book's words once: bounded by the book, not by the table. Joins
// are written `w CROSS JOIN table` (SQLite keeps that order): the other order walks the table's
// rows and searches the unindexed word list for each.
inline constexpr const char* kBookWords =
    "WITH w (unit, word) AS (SELECT DISTINCT json_extract(value, '$[0]'), "
    "json_extract(value, '$[1]') FROM json_each(?2)) ";

}  // namespace wf
