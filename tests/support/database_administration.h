#pragma once
// What TestDatabase asks of the server's administration, in one of two ways: in process through
// the embedded server's library (database_administration_library.cpp) or through the
// phmap-standin tool (database_administration_tool.cpp). An executable links exactly one of them;
// both report a failure by throwing a std::runtime_error that says why.
#include "tests/support/test_database.h"

namespace phmap::test::administration {

/// A new file at `path` with the schema, the role and the recipe's users (and demo rows).
void create(const QString& path, const DatabaseRecipe& recipe);
void addUser(const QString& path, const TestUser& user);
void pinClock(const QString& path, const QDateTime& at);
void failStatement(const QString& path, int n, int code);

} // namespace phmap::test::administration
