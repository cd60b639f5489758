// A result text area shown on the screen for the screen-reader test
// (atspi_viewer_test.py): it prints "ready" once the lines are in and the
// window is shown, then runs until it is ended.
//   vantor_viewer_helper N          N found lines in one text area ("Results")
//   vantor_viewer_helper --compare  a short text of wrapped, empty and
//                                   right-to-left lines in a text area
//                                   ("Results") and in a QPlainTextEdit
//                                   ("Reference") beside it, same font and size
#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

#include "widgets/ResultTextArea.h"

namespace {

QFont HelperFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    return font;
}

void SayReady()
{
    QTimer::singleShot(0, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
}

int Compare(QApplication& application)
{
    const QString text = QStringLiteral(
        "found line 1: the quick brown fox jumps over the lazy dog\n"
        "\n"
        "short, (punctuated) words;  two blanks\n"
        "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd abc def\n"
        "a\tb\n"
        "last line");
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* area = new ResultTextArea;
    auto* reference = new QPlainTextEdit;
    area->setAccessibleName(QStringLiteral("Results"));
    reference->setAccessibleName(QStringLiteral("Reference"));
    // The viewer shows both scroll bars; the reference gets the same room.
    reference->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reference->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QAbstractScrollArea* widget : {static_cast<QAbstractScrollArea*>(area), static_cast<QAbstractScrollArea*>(reference)}) {
        widget->setFont(HelperFont());
        widget->setFixedSize(260, 300);
        layout->addWidget(widget);
    }
    area->setPlainText(text);
    reference->setPlainText(text);
    area->setCaretPosition({0, 0});
    QTextCursor start(reference->document());
    reference->setTextCursor(start);
    window.show();
    area->setFocus();
    SayReady();
    return application.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("vantor_viewer_helper"));
    if (argc > 1 && std::strcmp(argv[1], "--compare") == 0)
        return Compare(application);
    const long lines = argc > 1 ? std::stol(argv[1]) : 1000000;
    ResultTextArea area;
    area.setAccessibleName(QStringLiteral("Results"));
    area.setFont(HelperFont());
    area.resize(300, 320);   // each line wraps into two rows
    std::string line;
    for (long i = 0; i < lines; ++i) {
        line = "found line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog";
        area.appendLine(std::string_view(line));
    }
    area.updateNow();
    area.show();
    area.activateWindow();
    area.setFocus();
    // The caret on the middle line, as after the user has scrolled there.
    area.setCaretPosition({static_cast<qsizetype>(lines / 2), 6});
    SayReady();
    return application.exec();
}
