#pragma once
// File dialogs for window tests: each answers with the next scripted path (none left, or
// nullopt: cancelled) and keeps what it was asked to show.
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analyser/ui/file_dialogs.h"

namespace analyser::ui::test {

class ScriptedFileDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget*, const FileDialogRequest& request) override {
        return answer("open", request);
    }
    std::optional<QString> saveFile(QWidget*, const FileDialogRequest& request) override {
        return answer("save", request);
    }

    std::deque<std::optional<QString>> answers;
    std::vector<std::pair<std::string, FileDialogRequest>> asked;   // "open" or "save", and what
    std::function<void()> whileAsking;   // runs as each dialog comes up, before it answers

private:
    std::optional<QString> answer(const char* kind, const FileDialogRequest& request) {
        asked.emplace_back(kind, request);
        if (whileAsking) whileAsking();
        if (answers.empty()) return std::nullopt;
        auto next = answers.front();
        answers.pop_front();
        return next;
    }
};

}  // namespace analyser::ui::test
