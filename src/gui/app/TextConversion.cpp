/*
 * Converts by length, so a null character does not end the text.
 */
#include "app/TextConversion.h"

QString ToQt(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}
