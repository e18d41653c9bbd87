/*
 * Runs statements between one begin and one commit, with state_ deciding whether a call reaches
 * the store. Open changes once, to Failed or Committed, and never back, so error_ keeps the first
 * failure's reason.
 */
#include "progress/transaction.h"

#include <utility>

namespace wf {

Transaction::Transaction(engine::SettingsStore& store) : store_(store) {
  std::string why;
  if (!store_.begin(why)) fail("cannot begin: " + why);
}

Transaction::~Transaction() {
  if (state_ == State::Open) store_.rollback();
}

bool Transaction::fail(std::string why) {
  // SQLite ends the transaction itself on some errors, such as a full disk, so the store is asked
  // first.
  if (state_ == State::Open && store_.inTransaction()) store_.rollback();
  if (state_ != State::Committed) state_ = State::Failed;
  error_ = std::move(why);
  return false;
}

bool Transaction::run(const engine::SqlStatement& statement) {
  if (!ok()) return false;
  std::string why;
  if (!store_.execute(statement, nullptr, why)) return fail(why);
  return true;
}

bool Transaction::runAll(const std::vector<engine::SqlStatement>& statements) {
  for (const engine::SqlStatement& s : statements)
    if (!run(s)) return false;
  // With an empty list, a failed transaction still gives false.
  return ok();
}

bool Transaction::query(const engine::SqlStatement& statement, std::vector<engine::SqlRow>& rows) {
  // Cleared before the state check, so a refused query leaves no earlier rows behind.
  rows.clear();
  if (!ok()) return false;
  std::string why;
  if (!store_.execute(statement, &rows, why)) return fail(why);
  return true;
}

bool Transaction::commit() {
  if (!ok()) return false;
  std::string why;
  // The store rolls back a commit that fails; nothing of the transaction is left.
  if (!store_.commit(why)) {
    state_ = State::Failed;
    error_ = why;
    return false;
  }
  state_ = State::Committed;
  return true;
}

}  // namespace wf
