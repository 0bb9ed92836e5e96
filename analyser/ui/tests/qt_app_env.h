#pragma once
// One QApplication for the whole test program (widgets need it before any window).
#include <QApplication>
#include <gtest/gtest.h>

namespace analyser::ui::test {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "analyser_ui_tests";
            static char* argv[] = {name, nullptr};
            m_app = new QApplication(argc, argv);
        }
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

}  // namespace analyser::ui::test
