#pragma once
// The application in a temporary working folder of its own, with every message captured.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "analyser/core/message_hook.h"
#include "analyser/core/variables.h"
#include "analyser/ui/analyser_app.h"
#include "analyser/ui/main_window/form_vna.h"

namespace analyser::ui::test {

struct Captured {
    analyser::MessageKind kind;
    std::string text;
};

class WindowHarness {
public:
    WindowHarness() {
        m_previous = analyser::setMessageHandler(
            [this](analyser::MessageKind kind, const std::string& text, analyser::MessageButtons) {
                messages.push_back({kind, text});
                return answer;
            });
    }
    ~WindowHarness() {
        app.reset();
        analyser::setMessageHandler(m_previous);
    }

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

    bool saw(const std::string& text) const {
        for (const auto& m : messages)
            if (m.text == text) return true;
        return false;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }

    QTemporaryDir workDir;
    QTemporaryDir lockDir;
    std::unique_ptr<AnalyserApp> app;
    analyser::Variables* vars = nullptr;   // the application's, once started
    std::vector<Captured> messages;
    analyser::MessageAnswer answer = analyser::MessageAnswer::Ok;

private:
    analyser::MessageHandler m_previous;
};

}  // namespace analyser::ui::test
