#pragma once
// Opening a found line's file in the user's editor. The command is a template
// such as "kate --line %l %f": split into arguments once, as a shell would
// split it (blanks separate, '...' and "..." quote, a backslash escapes), then
// %f (the file), %l (the line), %c (the column) and %% (a percent sign) are
// put in inside each argument. The program is started directly, never through
// a shell, so a file name reaches it as one argument whatever it holds.
// An empty command opens the file with the desktop's default application,
// without a line.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

// The command's arguments, the program first; nullopt when a quote is not closed.
std::optional<QStringList> SplitCommand(const QString& command);
// The arguments with the placeholders put in.
QStringList SubstitutePlaceholders(const QStringList& arguments, const QString& file, qint64 line, qint64 column);

// A ready entry of the editor dialog.
struct EditorChoice {
    QString name;      // what the list shows
    QString command;   // the template; empty for the desktop's default
};
// The desktop's default, then the editors of a known list found on PATH, then
// $VISUAL and $EDITOR where set.
std::vector<EditorChoice> ReadyEditorChoices();

// Opens 'file' at 'line' (from 1) with 'command'. Returns the error for the
// message window, or an empty text once the editor was started.
QString OpenInEditor(const QString& command, const QString& file, qint64 line, qint64 column = 1);

// The command kept in settings.ini ("EditorCommand" of "Form3_1"); empty when never set.
QString StoredEditorCommand();
// Writes it; throws as the settings' writes do.
void StoreEditorCommand(const QString& command);
