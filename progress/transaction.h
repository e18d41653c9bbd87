#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"

namespace wf {

// One transaction of the child's record: every statement run through it is stored together at
// commit, or none is. Each event of the record (an answer, a card shown, a round ended) is one
// Transaction, so a killed run keeps whole events only.
//
// Made, it has begun (the write lock taken at once); a Transaction that is neither committed
// nor failed when it goes rolls back. After a failed run or query it is failed: later calls do
// nothing and return false, and commit rolls back. Not nested: one at a time per store.
class Transaction {
 public:
  explicit Transaction(engine::SettingsStore& store);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // False (with the reason in error()) once anything failed, the begin included.
  bool ok() const { return state_ == State::Open; }
  const std::string& error() const { return error_; }

  // One statement inside the transaction; false (error() set, the transaction failed) when it
  // could not run.
  bool run(const engine::SqlStatement& statement);
  bool runAll(const std::vector<engine::SqlStatement>& statements);
  // The rows of one query, read inside the transaction (so they see what it wrote).
  bool query(const engine::SqlStatement& statement, std::vector<engine::SqlRow>& rows);

  // Stores everything durably; false (error() set, nothing stored) otherwise.
  bool commit();

 private:
  enum class State { Open, Failed, Committed };
  bool fail(std::string why);

  engine::SettingsStore& store_;
  State state_ = State::Open;
  std::string error_;
};

// More statements of the same layer written inside an event's transaction (a table step added
// later writes its rows here): false with error() of the transaction set to fail the event.
using JoinedWrite = std::function<bool(Transaction& transaction)>;

}  // namespace wf
