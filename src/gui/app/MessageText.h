#pragma once
// The core's messages and counts worded in the user's language (Qt's translator;
// without one, the English text exactly as the core words it). File names and
// file contents are never translated: they go into the texts as they are.
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/Messages.h"

// The context of the texts below in the translation files.
class Messages {
    Q_DECLARE_TR_FUNCTIONS(Messages)
};

QString MessageText(const vantor::Message& message);
// The same, as the 8-bit text the dialogs take.
std::string MessageString(const vantor::Message& message);

// The reason for a system error: the program's own text for the common ones, the
// C library's (strerror, in the user's locale) for the others and wherever the
// program has no translation loaded.
QString SystemErrorText(const vantor::SystemError& error);

// "12 files  (1.2 MB)": the summary line of a file list, the size with the
// translation's decimal separator (a point where the language has no translation).
QString FileListSummary(std::size_t fileCount, std::int64_t kiloBytes);
QString ShownSizeText(std::int64_t kiloBytes);
// The summary line while the tree of a file list is still being read.
QString TreeBeingReadSummary();
// "12 of 345 files: name"; without a name (between items) "12 of 345 files".
QString ProgressLine(std::size_t done, std::size_t total, const std::string& name);
