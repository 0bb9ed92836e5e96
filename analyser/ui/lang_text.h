#pragma once
// A language text as a window shows it: the slots hold UTF-8, shown as plain text.
#include <QString>

#include "analyser/core/language.h"
#include "analyser/core/variables.h"

namespace analyser::ui {

inline QString langText(const Variables& v, LangSlot::Id slot) { return QString::fromStdString(v.LangText[slot].str()); }

}  // namespace analyser::ui
