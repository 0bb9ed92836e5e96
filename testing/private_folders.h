#pragma once
// Every test program (add_gtest links private_folders.cpp into each) runs with HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR in
// one fresh folder of its own, set before main and removed when the program ends.
#include <string>

namespace testsupport {

// That folder: the HOME of this test program.
const std::string& privateHome();

}  // namespace testsupport
