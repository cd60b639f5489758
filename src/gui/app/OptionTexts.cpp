#include "app/OptionTexts.h"

#include <QCoreApplication>

namespace {

// Every text of the option table, so that lupdate finds them; the table itself
// is in the core, which knows nothing of Qt.
[[maybe_unused]] const char* const kOptionTexts[] = {
    QT_TRANSLATE_NOOP("Options", "Find in Files"),
    QT_TRANSLATE_NOOP("Options", "Case Insignificant"),
    QT_TRANSLATE_NOOP("Options", "Search String"),
    QT_TRANSLATE_NOOP("Options", "Find in File Names"),
    QT_TRANSLATE_NOOP("Options", "File Name Group"),
    QT_TRANSLATE_NOOP("Options", "To name photograps of the same motif"),
    QT_TRANSLATE_NOOP("Options", "Group"),
    QT_TRANSLATE_NOOP("Options", "Replace String"),
    QT_TRANSLATE_NOOP("Options", "Replace Str in File Names"),
    QT_TRANSLATE_NOOP("Options", "File Names LowerCase"),
    QT_TRANSLATE_NOOP("Options", "File Names Lower Case"),
    QT_TRANSLATE_NOOP("Options", "First Letter UpperCase"),
    QT_TRANSLATE_NOOP("Options", "Modified after Date"),
    QT_TRANSLATE_NOOP("Options", "Copy Selected Files"),
    QT_TRANSLATE_NOOP("Options", "Delete Selected Files"),
    QT_TRANSLATE_NOOP("Options", "Delete All Selected Files"),
    QT_TRANSLATE_NOOP("Options", "Print Names of Files"),
    QT_TRANSLATE_NOOP("Options", "Line by Number"),
    QT_TRANSLATE_NOOP("Options", "Line Number"),
    QT_TRANSLATE_NOOP("Options", "Number of Line"),
};

}  // namespace

QString OptionText(const char* english)
{
    if (english == nullptr)
        return QString();
    return QCoreApplication::translate("Options", english);
}
