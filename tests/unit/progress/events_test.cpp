// One event, one transaction: what an event writes is stored together or not at all.
#include "progress/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/notebook_store.h"
#include "progress/schema.h"
#include "support/migrated_store.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

using engine::SqlRow;

class EventsTest : public test::MigratedStoreTest {
 protected:
  // The word is given as shelf book 1, unit 1, its text and the book's content id 101. Whether it
  // was right is left at the event's default; the box 1 row expected below depends on that default
  // meaning wrong.
  static AnswerEvent wrong(const std::string& word) {
    AnswerEvent a;
    a.word = {1, 1, word, 101};
    a.typed = "x";
    a.when = 1780000000;
    return a;
  }
};

TEST_F(EventsTest, AnAnswerWritesItsNotebookRowAndItsRecordRowsTogether) {
  AnswerStored stored;
  std::string error;
  ASSERT_TRUE(storeAnswer(*store, wrong("cat"), stored, error)) << error;
  EXPECT_TRUE(stored.notebook.written);
  EXPECT_EQ(stored.notebook.box, 1);
  EXPECT_EQ(count("notebook"), 1);
  EXPECT_EQ(count("record_words"), 1);
  EXPECT_EQ(count("record_spellings"), 1);
}

// Each way an event can fail part-way leaves nothing of it behind.
TEST_F(EventsTest, AnAnswerThatFailsAnywhereLeavesNoRowAtAll) {
  struct Case {
    const char* what;
    const char* damage;  // run before the answer, or none
    bool joinedFails;
  } cases[] = {
      {"a joined write fails by itself", nullptr, true},
      {"a joined statement fails", nullptr, false},
      // Last: the table stays gone.
      {"the record's table is gone", "DROP TABLE record_spellings", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // The card stored at the end of each case leaves one row here, so without this the next case
    // would count 1 where it expects 0.
    ASSERT_TRUE(store->run({{"DELETE FROM record_words", {}}}, error)) << error;
    if (c.damage) {
      ASSERT_TRUE(store->run({{c.damage, {}}}, error)) << error;
    }
    // True for the second case alone. With a damaged table the joined write succeeds, so the
    // failure has to come from the answer's own rows.
    const bool statementFails = !c.damage && !c.joinedFails;
    JoinedWrite also = [&](Transaction& t) {
      if (statementFails)
        return t.run(engine::SqlStatement{"INSERT INTO no_such_table VALUES (1)", {}});
      return !c.joinedFails;
    };
    AnswerStored stored;
    EXPECT_FALSE(storeAnswer(*store, wrong("dog"), stored, error, also));
    // A joined write that just returns false gives no message of its own, yet the caller must
    // still get one.
    EXPECT_NE(error, "");
    EXPECT_FALSE(stored.notebook.written);
    EXPECT_EQ(count("notebook"), 0);
    EXPECT_EQ(count("record_words"), 0);
    // The store is free again: the next event goes through.
    EXPECT_TRUE(storeCardShown(*store, {1, 1, "dog", 101}, error)) << error;
    EXPECT_EQ(count("record_words"), 1);
  }
}

TEST_F(EventsTest, AJoinedWriteIsPartOfTheAnswer) {
  std::string error;
  ASSERT_TRUE(store->run({{"CREATE TABLE joined (word TEXT)", {}}}, error)) << error;
  AnswerStored stored;
  // The insert runs if the query found exactly one row, so the count of 1 in "joined" shows both
  // that the answer's row was visible and that the commit took in both writes.
  const JoinedWrite also = [](Transaction& t) {
    std::vector<SqlRow> rows;
    // It sees the answer's own rows, written in the same transaction.
    return t.query({"SELECT box FROM notebook WHERE word = 'pig'", {}}, rows) && rows.size() == 1 &&
           t.run(engine::SqlStatement{"INSERT INTO joined VALUES ('pig')", {}});
  };
  ASSERT_TRUE(storeAnswer(*store, wrong("pig"), stored, error, also)) << error;
  EXPECT_EQ(count("joined"), 1);
}

TEST_F(EventsTest, ATransactionNotCommittedLeavesNothing) {
  {
    // The block ends the transaction's life without a commit, and its destructor has to undo the
    // insert before the rows are counted.
    Transaction t(*store);
    ASSERT_TRUE(t.ok()) << t.error();
    ASSERT_TRUE(
        t.run(engine::SqlStatement{"INSERT INTO record_days (day, seconds) VALUES (1, 2)", {}}));
  }
  EXPECT_EQ(count("record_days"), 0);
  // The first failure sticks: the valid insert after it is refused, commit returns false, and the
  // error still names "nowhere" rather than a later refusal.
  Transaction failed(*store);
  EXPECT_FALSE(failed.run(engine::SqlStatement{"INSERT INTO nowhere VALUES (1)", {}}));
  EXPECT_FALSE(
      failed.run(engine::SqlStatement{"INSERT INTO record_days (day, seconds) VALUES (1, 2)", {}}))
      << "a failed transaction runs nothing more";
  EXPECT_FALSE(failed.commit());
  EXPECT_NE(failed.error().find("nowhere"), std::string::npos) << failed.error();
  EXPECT_EQ(count("record_days"), 0);
}

TEST_F(EventsTest, RoundsWithoutQuestionsAndUseOfNoSecondsAreNotKept) {
  std::string error;
  // False with an empty error means there was nothing to keep, which a caller can tell from a
  // failed write by the error text.
  EXPECT_FALSE(storeRoundEnd(*store, {1, {1}, 1, AnswerSource::Test, 0, 0, 0, 0, 101}, error));
  EXPECT_FALSE(storeUse(*store, 0, 0, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(count("record_rounds"), 0);
  EXPECT_EQ(count("record_days"), 0);
}

}  // namespace
}  // namespace wf
