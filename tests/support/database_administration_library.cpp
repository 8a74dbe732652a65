// The administration of test databases in process, through the embedded server's library.
#include "platform/standin/database.h"
#include "platform/standin/demo_data.h"
#include "tests/support/database_administration.h"

namespace phmap::test::administration {

void create(const QString& path, const DatabaseRecipe& recipe)
{
    standin::Database::create(path, recipe.rolePassword);
    // The file must exist before the demo fill and the users, as both work on its path.
    if (recipe.demo) {
        standin::DemoOptions options;
        options.seed = recipe.demoSeed;
        options.halfCarcasses = recipe.demoHalfCarcasses;
        options.slaughterDate = recipe.demoDate;
        standin::DemoData::fill(path, options);
    }
    // Every user of the recipe is added here, also after a demo fill; the tool-based create
    // instead skips users that the demo day already made.
    for (const TestUser& user : recipe.users)
        addUser(path, user);
}

void addUser(const QString& path, const TestUser& user)
{
    standin::Database::addUser(path, user.name, user.password, user.companies);
}

void pinClock(const QString& path, const QDateTime& at)
{
    // The time is passed on as a QDateTime, whereas the tool-based version sends text cut to whole
    // seconds.
    standin::Database::pinClock(path, at);
}

void failStatement(const QString& path, int n, int code)
{
    standin::Database::failStatement(path, n, code);
}

} // namespace phmap::test::administration
