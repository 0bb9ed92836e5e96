#pragma once
// Qt's own dialogs (file dialogs, colour picker, the standard buttons of every box) in the
// desktop's language, as the system dialogs they replace were. Separate from the
// analyser's own language files, which choose only the analyser's texts.
#include <QLocale>

namespace platform {

// Installs Qt's translation for `language` on the running application, from Qt's
// translations folder. Call it before the first window is built. Returns false, and the
// dialogs stay English, when no translation for that language is installed.
bool installToolkitTranslation(const QLocale& language = QLocale::system());

}  // namespace platform
