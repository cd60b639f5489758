// A result text area with many found lines, shown on the screen for the
// screen-reader test (atspi_viewer_test.py): it prints "ready" once the lines
// are in and the window is shown, then runs until it is ended.
#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QTimer>

#include <cstdio>
#include <string>

#include "widgets/ResultTextArea.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("vantor_viewer_helper"));
    const long lines = argc > 1 ? std::stol(argv[1]) : 1000000;
    ResultTextArea area;
    area.setAccessibleName(QStringLiteral("Results"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    area.setFont(font);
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
    QTimer::singleShot(0, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return application.exec();
}
