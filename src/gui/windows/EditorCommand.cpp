/*
 * Turns an editor command template into a started program and keeps the template in the settings.
 * The template is the one thing the functions share: ReadyEditorChoices proposes it,
 * StoreEditorCommand and StoredEditorCommand write and read it, and OpenInEditor uses it up.
 * OpenInEditor splits before it substitutes; the other order would break a path with blanks into
 * several arguments. Its failures come back as text for the user, not as exceptions.
 */
#include "windows/EditorCommand.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

#include "app/SettingsFolder.h"
#include "app/TextConversion.h"
#include "platform/ProfileFile.h"

namespace {

// Gives the free functions below a tr() with a translation context of its own.
class EditorTexts {
    Q_DECLARE_TR_FUNCTIONS(EditorTexts)
};

const char kSection[] = "Form3_1";
const char kCommandKey[] = "EditorCommand";

}  // namespace

// Reads the text once, character by character, with the open quote and the argument begun so far
// as its state. Quotes only switch that state and do not end an argument: a"b c"d becomes the
// single argument ab cd.
std::optional<QStringList> SplitCommand(const QString& command)
{
    QStringList arguments;
    QString current;
    // Kept apart from current being empty, so that '' yields an empty argument while a run of
    // blanks yields none.
    bool inArgument = false;
    QChar quote;   // the open quote, if any
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            } else if (quote == QLatin1Char('"') && c == QLatin1Char('\\') && i + 1 < command.size()
                       && (command[i + 1] == QLatin1Char('"') || command[i + 1] == QLatin1Char('\\'))) {
                // Inside double quotes a backslash escapes only a double quote or another
                // backslash; before other characters it stays in the text. Inside single quotes it
                // is an ordinary character.
                current += command[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            inArgument = true;
        } else if (c == QLatin1Char('\\') && i + 1 < command.size()) {
            current += command[++i];
            inArgument = true;
        } else if (c.isSpace()) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    // The last argument has no blank after it to end it.
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QStringList SubstitutePlaceholders(const QStringList& arguments, const QString& file, qint64 line, qint64 column)
{
    QStringList result;
    result.reserve(arguments.size());
    for (const QString& argument : arguments) {
        QString out;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
                out += argument[i];
                continue;
            }
            const QChar what = argument[i + 1];
            if (what == QLatin1Char('f'))
                out += file;
            else if (what == QLatin1Char('l'))
                out += QString::number(line);
            else if (what == QLatin1Char('c'))
                out += QString::number(column);
            else if (what == QLatin1Char('%'))
                out += QLatin1Char('%');
            else {
                // An unknown placeholder stays as written: the percent sign goes out here, and the
                // next round handles the character after it.
                out += argument[i];
                continue;
            }
            ++i;
        }
        result.append(out);
    }
    return result;
}

std::vector<EditorChoice> ReadyEditorChoices()
{
    std::vector<EditorChoice> choices;
    // Added without a condition, so the list is never empty; the empty command selects the
    // desktop's default.
    choices.push_back({EditorTexts::tr("The desktop's default application (no line)"), QString()});
    static const struct {
        const char* program;
        const char* command;
    } known[] = {
        {"kate", "kate --line %l %f"},
        {"kwrite", "kwrite --line %l %f"},
        {"gedit", "gedit +%l %f"},
        {"gnome-text-editor", "gnome-text-editor +%l %f"},
        {"mousepad", "mousepad --line %l %f"},
        {"pluma", "pluma +%l %f"},
        {"xed", "xed +%l %f"},
        {"geany", "geany +%l %f"},
        {"code", "code -g %f:%l:%c"},
        {"codium", "codium -g %f:%l:%c"},
        {"subl", "subl %f:%l:%c"},
        {"gvim", "gvim +%l %f"},
        {"emacs", "emacs +%l:%c %f"},
    };
    for (const auto& editor : known) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(editor.program)).isEmpty())
            choices.push_back({QString::fromLatin1(editor.program), QString::fromLatin1(editor.command)});
    }
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const QString value = environment.value(QString::fromLatin1(variable)).trimmed();
        if (value.isEmpty())
            continue;
        // Its value is a command of its own; the file goes after it, and the
        // line as most editors take it.
        const std::optional<QStringList> words = SplitCommand(value);
        // Skips a value with an open quote, without words or with a program that is not found. An
        // EDITOR of "vim -f" becomes "vim -f +%l %f"; if both variables name the same program,
        // both entries are listed.
        if (!words || words->isEmpty() || QStandardPaths::findExecutable(words->first()).isEmpty())
            continue;
        // The two-argument arg() replaces both markers in one pass, so a %1 inside the value is
        // not replaced.
        choices.push_back({QStringLiteral("$%1 (%2)").arg(QString::fromLatin1(variable), value),
                           value + QStringLiteral(" +%l %f")});
    }
    return choices;
}

QString OpenInEditor(const QString& command, const QString& file, qint64 line, qint64 column)
{
    const QFileInfo info(file);
    if (!info.exists())
        return EditorTexts::tr("The file %1 does not exist.").arg(file);
    if (command.trimmed().isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
            return EditorTexts::tr("No application could be started for %1.").arg(file);
        return {};
    }
    const std::optional<QStringList> words = SplitCommand(command);
    if (!words)
        return EditorTexts::tr("The editor command %1 has a quote that is not closed.").arg(command);
    if (words->isEmpty())
        return EditorTexts::tr("The editor command is empty.");
    // Lines and columns below 1 are raised to 1. The absolute path keeps the file's meaning
    // independent of the editor's working folder.
    QStringList arguments = SubstitutePlaceholders(*words, info.absoluteFilePath(), line < 1 ? 1 : line,
                                                   column < 1 ? 1 : column);
    // Taken out of the list, because startDetached expects the arguments without the program.
    const QString program = arguments.takeFirst();
    // A name with a slash is used as a path and not looked up on PATH. isFile is tested as well
    // because folders can carry the execute permission too.
    const QString found = program.contains(QLatin1Char('/')) ? (QFileInfo(program).isExecutable() && QFileInfo(program).isFile() ? program : QString())
                                                             : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return EditorTexts::tr("The editor %1 was not found.").arg(program);
    // Reports only whether the program started; it runs on by itself, and its exit code is not
    // seen.
    if (!QProcess::startDetached(found, arguments))
        return EditorTexts::tr("The editor %1 could not be started.").arg(program);
    return {};
}

QString StoredEditorCommand()
{
    const std::string path = SettingsFilePath();
    if (path.empty())
        return {};
    return ToQt(vantor::ProfileFile(path).ReadString(kSection, kCommandKey, ""));
}

void StoreEditorCommand(const QString& command)
{
    const std::string path = SettingsFilePath();
    // Without a settings path the command is dropped silently, and StoredEditorCommand then
    // returns an empty one.
    if (path.empty())
        return;
    vantor::ProfileFile(path).WriteString(kSection, kCommandKey, FromQt(command));
}
