/*
 * Registers the QApplication environment before main; GoogleTest owns and deletes it.
 */
#include "analyser/ui/tests/qt_app_env.h"

static ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new analyser::ui::test::QtApplicationEnvironment);
