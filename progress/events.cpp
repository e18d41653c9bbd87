/*
 * Stores learning events, one transaction per call. The functions gather an event's rows, run them
 * through a Transaction, and leave the ending to finish, which adds the caller's joined rows and
 * commits. Most go through storeRows; storeAnswer opens its own transaction because its notebook
 * write also yields a result for the caller.
 */
#include "progress/events.h"

#include <vector>

#include "progress/notebook_store.h"
#include "progress/record_store.h"

namespace wf {

namespace {

// The transaction's end: `also`'s rows, then the commit; the error of the first failure.
bool finish(Transaction& transaction, const JoinedWrite& also, std::string& error) {
  // `also` is skipped once the transaction has failed. If `also` returns false while the
  // transaction is still ok, the general text is set and nothing is committed; if its own SQL
  // failed, control falls to commit, whose error is more exact.
  if (transaction.ok() && also && !also(transaction) && transaction.ok()) {
    error = "a joined write failed";
    return false;
  }
  if (!transaction.commit()) {
    error = transaction.error();
    return false;
  }
  return true;
}

bool storeRows(engine::SettingsStore& store, const std::vector<engine::SqlStatement>& rows,
               std::string& error, const JoinedWrite& also) {
  Transaction transaction(store);
  transaction.runAll(rows);
  return finish(transaction, also, error);
}

}  // namespace

bool storeAnswer(engine::SettingsStore& store, const AnswerEvent& answer, AnswerStored& stored,
                 std::string& error, const JoinedWrite& also) {
  stored = {};
  Transaction transaction(store);
  const RecordedWord& w = answer.word;
  NotebookChange change;
  // The record rows are added only when the notebook write returns true; either way finish decides
  // the result.
  if (writeNotebookAnswer(transaction, w.book, w.bookId, w.unit, w.word, answer.typed, answer.right,
                          answer.source, static_cast<WallSeconds>(answer.when), change))
    transaction.runAll(answerStatements(w, answer.right, answer.typed, answer.when));
  if (!finish(transaction, also, error)) return false;
  // Handed over only after the commit, so on failure the caller sees the empty value set at the
  // top.
  stored.notebook = change;
  return true;
}

bool storeCardShown(engine::SettingsStore& store, const RecordedWord& word, std::string& error,
                    const JoinedWrite& also) {
  return storeRows(store, cardShownStatements(word), error, also);
}

bool storeRowHeard(engine::SettingsStore& store, const RecordedWord& word, std::string& error,
                   const JoinedWrite& also) {
  return storeRows(store, rowHeardStatements(word), error, also);
}

bool storeRoundEnd(engine::SettingsStore& store, const RoundRecord& round, std::string& error,
                   const JoinedWrite& also) {
  // Returns before a transaction is opened and leaves error as the caller passed it.
  if (round.questions <= 0) return false;
  return storeRows(store, roundStatements(round), error, also);
}

bool storeUse(engine::SettingsStore& store, std::int64_t day, double seconds, std::string& error) {
  if (seconds <= 0) return false;
  return storeRows(store, useStatements(day, seconds), error, {});
}

}  // namespace wf
