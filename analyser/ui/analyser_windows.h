#pragma once
// The analyser's dialogs: one instance of each, created on first use, alive until the
// application ends. A window class W is built as W(const AnalyserContext&).
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>

#include "analyser/ui/analyser_context.h"

namespace analyser::ui {

class AnalyserWindows {
public:
    AnalyserWindows() = default;
    AnalyserWindows(const AnalyserWindows&) = delete;
    AnalyserWindows& operator=(const AnalyserWindows&) = delete;
    ~AnalyserWindows() { closeAll(); }

    // Set once the main window exists; no window can be created before.
    void setContext(const AnalyserContext& context) { m_context.emplace(context); }

    template <class W>
    W& get() {
        std::unique_ptr<QWidget>& slot = m_windows[std::type_index(typeid(W))];
        if (!slot) slot = std::make_unique<W>(m_context.value());
        return static_cast<W&>(*slot);
    }

    // The window when it has been created, else null (nothing is created).
    template <class W>
    W* find() const {
        const auto it = m_windows.find(std::type_index(typeid(W)));
        return it == m_windows.end() ? nullptr : static_cast<W*>(it->second.get());
    }

    // Destroys every window; each depends only on the context, so the order is free.
    void closeAll() { m_windows.clear(); }

private:
    std::optional<AnalyserContext> m_context;
    std::map<std::type_index, std::unique_ptr<QWidget>> m_windows;
};

}  // namespace analyser::ui
