#pragma once
// The application in a temporary working folder of its own, with every message captured.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "analyser/core/variables.h"
#include "analyser/ui/analyser_app.h"
#include "analyser/ui/main_window/form_vna.h"
#include "testing/message_capture.h"

namespace analyser::ui::test {

class WindowHarness {
public:
    ~WindowHarness() { app.reset(); }

    std::string dir() const { return workDir.path().toStdString(); }
    QString file(const QString& name) const { return workDir.filePath(name); }
    QString lockPath() const { return lockDir.filePath("Divo_dizuVOZ.lock"); }

    void writeFile(const QString& name, const QByteArray& content) const {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TFormVna& start(analyser::LinkClock* clock = nullptr) {
        AnalyserEnvironment env;
        env.appDir = dir();
        env.instanceLockPath = lockPath();
        env.clock = clock;
        app = std::make_unique<AnalyserApp>(env);
        vars = &app->vars();
        return app->main();
    }
    TFormVna& form() { return app->main(); }

    // Shows the window and waits until it is the active one (the keyboard's target).
    bool showActive() {
        form().show();
        form().activateWindow();
        return QTest::qWaitForWindowActive(&form());
    }

    bool saw(const std::string& text) const { return capture.saw(text); }
    std::vector<std::string> texts() const { return capture.texts(); }

    QTemporaryDir workDir;
    QTemporaryDir lockDir;
    std::unique_ptr<AnalyserApp> app;
    analyser::Variables* vars = nullptr;   // the application's, once started
    testsupport::MessageCapture capture;
    std::vector<platform::Message>& messages = capture.messages;
};

}  // namespace analyser::ui::test
