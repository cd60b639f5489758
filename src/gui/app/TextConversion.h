#pragma once
// Conversions between the core's 8-bit texts and Qt's strings (locale codec).
#include <QString>
#include <string>

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
