#pragma once
// The analyser's dialogs: one instance of each, created on first use, alive until the
// application ends. A window class W is built as W(const AnalyserContext&).
//
// The dialog files keep the windows' French names; what each window is for:
//   dialogs/form_apropos    About: version and web address
//   dialogs/form_bandes     predefined bands: the band table, Divo_Bands.ini
//   dialogs/form_calcule    L/C calculator (a tool window: the main window stays enabled)
//   dialogs/form_calibrage  calibration, one step per opening (transmission or reflection)
//   dialogs/form_couleurs   colours of the graph for screen, image file and printer
//   dialogs/form_dds        DDS clock calibration (trimming the coefficient)
//   dialogs/form_gene       signal generator
//   dialogs/form_langue     language file choice
//   dialogs/form_saisie     value entry: a marker frequency, a band cell or a cable length
//   dialogs/form_sel_com    serial port choice and search for the instrument
//   dialogs/form_selectprn  printer choice before printing the graph
//   dialogs/form_velo       velocity factors of usual cables, Divo_Velocity.ini
//
// Adding a window:
//  1. dialogs/form_<name>.{h,cpp}: a class built from one AnalyserContext, keeping only the
//     references it uses (V, Link, Main, ...). Shown over a disabled main window, it derives
//     from ModelessDialog (dialogs/modeless_dialog.h), which enables the main window again
//     however the dialog closes. Controls carry their objectName; handlers keep their names.
//  2. Texts: each translatable text is a LangText slot. A new slot gets a name in LangSlot
//     (analyser/core/language.h) and a row in kLangSlotTable (language.cpp); the window sets
//     its captions when shown, with langText(V, LangSlot::...) (analyser/ui/lang_text.h).
//  3. Opening it: a row in the menu table kMenu (main_window/form_vna_menu.cpp) whose handler,
//     a TFormVna member, calls m_windows.get<TForm...>().show().
//  4. What it asks of the main window goes through MainWindowActions
//     (main_window_actions.h); a new request there is implemented by TFormVna and by the fake.
//  5. Its test (dialogs/tests/) builds it against FakeMainWindowActions
//     (tests/fake_main_window_actions.h), with the services of tests/window_harness.h, and
//     checks with testing/captions.h that every caption shows whole in French and English.
//     Sources and tests are listed by name in analyser/ui/CMakeLists.txt.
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

    // Hides every window that is shown, without asking it (a close could be refused).
    void hideAll() {
        for (auto& [type, window] : m_windows)
            if (window && window->isVisible()) window->hide();
    }

    // Destroys every window; each depends only on the context, so the order is free.
    void closeAll() { m_windows.clear(); }

private:
    std::optional<AnalyserContext> m_context;
    std::map<std::type_index, std::unique_ptr<QWidget>> m_windows;
};

}  // namespace analyser::ui
