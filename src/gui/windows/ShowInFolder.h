#pragma once
// Shows a file in the desktop's file manager with the file selected: the
// freedesktop call org.freedesktop.FileManager1.ShowItems on the session bus,
// and where no file manager answers it (no bus, no such service, an error),
// the file's folder opened with the desktop's default application.
#include <QString>

#include <functional>

class QObject;

// Asks the file manager and returns at once. 'done' is called on this thread
// once it is settled, with an empty text or the error for the message window.
void ShowInFolder(const QString& file, QObject* context, std::function<void(const QString& error)> done);
