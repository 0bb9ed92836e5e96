#include "platform/dialogs/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

bool installToolkitTranslation(const QLocale& language) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Most languages come as qtbase_<language>.qm; a few only as the older all-in-one qt_<language>.qm.
    if (translator->load(language, "qtbase", "_", folder) || translator->load(language, "qt", "_", folder))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

}  // namespace platform
