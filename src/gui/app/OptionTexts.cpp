/*
 * Looks the core's English texts up in the translation context "Options".
 */
#include "app/OptionTexts.h"

#include <QCoreApplication>

QString OptionText(const char* english)
{
    if (english == nullptr)
        return QString();
    return QCoreApplication::translate("Options", english);
}
