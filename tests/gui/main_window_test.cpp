// The main window's browsing and selection, driven with mouse and keys through
// QtTest on temporary folders: label box, file list clicks, Select All, the
// folder list and the summary line.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include <QIcon>
#include <QPixmap>
#include "mainwindow/MainWindow.h"
#include "windows/ReplaceDialog.h"
#include "platform/Drives.h"
#include "platform/ProfileFile.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/FileListBox.h"
#include "windows/ResultViewer.h"

using vantor::Option;
using vantor::testing::TempFolder;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Teaches Qt's meta-type system the Names type, so that a test table can store a column of it and
// QFETCH can take it out again by type, as overlappingPatternsListEachNameOnce does.
Q_DECLARE_METATYPE(Names)

namespace {

// The point is in the coordinates of the view's viewport, so the mouse event has to be sent to
// view->viewport() and not to the view itself. The row must exist and be scrolled into sight: an
// invalid index gives an empty rectangle, and a row further down gives a point outside the
// viewport.
QPoint centreOf(QAbstractItemView* view, int row)
{
    return view->visualRect(view->model()->index(row, 0)).center();
}

// The rows come back in ascending order, whatever the order of the clicks, so expected lists have
// to be written ascending as well.
std::vector<int> selectedRows(const FileListBox& list)
{
    std::vector<int> rows;
    for (int i = 0; i < list.count(); ++i) {
        if (list.isSelected(i))
            rows.push_back(i);
    }
    return rows;
}

}  // namespace

// Each test gets a fresh window, an empty settings folder and an empty data folder from init, and
// cleanup takes them down again; for a test with a _data table this happens once per table row. A
// test usually writes files into the data folder, opens it with openFolder, sends mouse or key
// events to the real child widgets and then compares the widgets' state. Messages and questions go
// to the recording dialogs instead of the screen, so a test can check their text, or queue an
// answer before the step that asks.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Installed by address in init and taken out in cleanup. The object itself lives as long as
    // the test class, so init has to clear what the previous test recorded.
    RecordingDialogs dialogs;
    // Keeps settings of this machine's user, and those of the test before, out of the window's
    // start state.
    std::unique_ptr<TempFolder> settings;
    std::unique_ptr<TempFolder> data;
    // Declared after the folders and the dialogs, so it would be destroyed before them even
    // without cleanup.
    std::unique_ptr<MainWindow> form;

    // Goes through the folder list, as the window's other lists are expected to follow it, and
    // confirms that the window reports the same path. A failed QCOMPARE in a helper like this one
    // marks the test as failed but returns from the helper only; the calling test goes on.
    void openFolder(const std::string& path)
    {
        form->folderList->setDirectory(path);
        QCOMPARE(form->folder(), path);
    }

    // Without modifiers the click replaces the selection; tests pass Ctrl to toggle one row and
    // Shift to extend a range.
    void clickFile(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(form->fileList->viewport(), Qt::LeftButton, modifiers, centreOf(form->fileList, row));
    }

    // Enters the text key by key, so the list is filtered for every intermediate label too, from
    // the empty one onwards. The closing compare makes sure that the box holds exactly what was
    // typed and nothing that completion might have added.
    void typeLabel(const QString& text)
    {
        QLineEdit* edit = form->labelBox->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QCOMPARE(form->labelBox->currentText(), text);
    }

    // Picks an entry of the label list with the mouse.
    void pickLabel(const QString& entry)
    {
        // findText gives -1 for a text that is not in the list, so only entries the box really
        // offers can be picked.
        const int index = form->labelBox->findText(entry);
        QVERIFY(index >= 0);
        form->labelBox->showPopup();
        QAbstractItemView* view = form->labelBox->view();
        // The popup may need some turns of the event loop to appear. A click sent earlier would
        // not meet a laid-out view, hence the waiting form of the check.
        QTRY_VERIFY(view->isVisible());
        // The list can be longer than the popup is high. Without scrolling, the centre of a later
        // entry would lie outside the viewport and the click would miss it.
        view->scrollTo(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, index));
        // The popup closes some time after the click; the box's text is compared once it has gone.
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(form->labelBox->currentText(), entry);
    }

    // The entry has to occur exactly once. The list also shows the chain of parent folders, so a
    // subfolder named like one of its parents would make the click ambiguous, and with no match at
    // all items.front() would have nothing to return.
    void clickFolderEntry(const QString& text)
    {
        const auto items = form->folderList->findItems(text, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        const QRect rect = form->folderList->visualItemRect(items.front());
        QTest::mouseClick(form->folderList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

private slots:
    // The progress line in a narrow summary line: the counts stay whole and the
    // name gives way in its middle, or goes when too little of it would show.
    void progressKeepsItsCounts_data()
    {
        // Widths are in pixels. Which of them cuts the name depends on the font of the machine, so
        // the test measures the text and does not tie a row to one outcome.
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 2000;
        QTest::newRow("summary line") << 200;
        QTest::newRow("narrow") << 140;
        QTest::newRow("too narrow for a name") << 60;
    }

    // Accepts three outcomes: the whole line where it fits, a shortened name within the width, or
    // the bare counts. The counts must be there in full each time, even at 60 pixels, where they
    // may be wider than the line.
    void progressKeepsItsCounts()
    {
        QFETCH(int, width);
        const std::string name = "REPORT_03583_Quarterly Summary.TXT";
        const QFontMetrics metrics(QApplication::font());
        const QString fitted = FittedProgressLine(metrics, width, 3583, 10005, name);
        const QString counts = QStringLiteral("3583 of 10005 files");
        QVERIFY2(fitted.startsWith(counts), qPrintable(fitted));
        const QString whole = counts + QStringLiteral(": ") + QString::fromStdString(name);
        if (metrics.horizontalAdvance(whole) <= width) {
            QCOMPARE(fitted, whole);
        } else if (fitted != counts) {
            // A shortened line has to fit, carry the ellipsis and keep at least three characters
            // on either side of the cut, as in "3583 of 10005 files: REP…TXT".
            QVERIFY2(metrics.horizontalAdvance(fitted) <= width, qPrintable(fitted));
            QVERIFY2(fitted.contains(QChar(0x2026)), qPrintable(fitted));
            QVERIFY(fitted.startsWith(counts + QStringLiteral(": REP")));
            QVERIFY(fitted.endsWith(QStringLiteral("TXT")));
        } else {
            // Dropping the name is accepted only if three wide letters and an ellipsis after the
            // counts would not have fitted either. This stops the function from giving up the name
            // too early.
            QVERIFY(metrics.horizontalAdvance(counts + QStringLiteral(": MMM\u2026")) > width);
        }
    }

    // The order matters: the dialogs and the settings folder have to be in place before the window
    // is built and restores its settings. The window is then shown and waited for, because the
    // tests read geometry and visibility, which are settled only once it is on screen.
    void init()
    {
        dialogs.clear();
        SetDialogs(&dialogs);
        settings = std::make_unique<TempFolder>();
        SetSettingsFolderForTesting(settings->path());
        data = std::make_unique<TempFolder>();
        form = std::make_unique<MainWindow>();
        RunGuarded([this] { form->restoreSettings(); });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // A start from an empty settings folder must not report an error. It also lets later
        // checks of dialogs.errors count only what the test itself caused.
        QVERIFY(dialogs.errors.empty());
    }

    // The window goes first, while its folders and the dialogs still exist; the dialogs are taken
    // out last, so a message during the teardown still has somewhere to go.
    void cleanup()
    {
        form.reset();
        data.reset();
        settings.reset();
        SetDialogs(nullptr);
    }

    void optionButtonsAsDesigned_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        const QString panel = QStringLiteral("Give labels of files to be selected");
        // The order of this table is part of what is checked: an entry's place is used as the
        // index into optionButtons(), so a new option belongs here at the same place as in the
        // window.
        const struct { const char* caption; QString hint; } rows[] = {
            {"Find in Files", "Case Insignificant"},
            {"Find in File Names", panel},
            {"File Name Group", "To name photograps of the same motif"},
            {"Replace String", panel},
            {"Replace Str in File Names", panel},
            {"File Names LowerCase", "File Names Lower Case"},
            {"First Letter UpperCase", panel},
            {"Modified after Date", panel},
            {"Copy Selected Files", panel},
            {"Delete Selected Files", "Delete All Selected Files"},
            {"Print Names of Files", panel},
            {"Line by Number", panel},
            {"Number of Line", panel},
        };
        int position = 0;
        for (const auto& row : rows) {
            // The caption serves twice, as the name of the test row in the output and as the
            // expected text.
            QTest::newRow(row.caption) << position << QString::fromLatin1(row.caption) << row.hint;
            ++position;
        }
    }

    void optionButtonsAsDesigned()
    {
        QFETCH(int, position);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        const auto buttons = form->optionButtons();
        QRadioButton* button = buttons[static_cast<std::size_t>(position)];
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        // With empty settings the first option is on, and it alone has the white background; the
        // others show the palette's button colour.
        QCOMPARE(button->isChecked(), position == 0);
        const QColor expected = position == 0 ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button);
        QCOMPARE(button->palette().color(button->backgroundRole()), expected);
        // One column inside the " Options " frame, top to bottom.
        QCOMPARE(button->parentWidget(), form->optionGroup);
        QVERIFY(form->optionGroup->rect().contains(button->geometry()));
        // Neighbours may touch or overlap by up to two pixels. With tops at 18 and 35 and a height
        // of 17, the first button ends at pixel 34, well below the limit of 37.
        if (position > 0)
            QVERIFY(buttons[static_cast<std::size_t>(position - 1)]->geometry().bottom() < button->geometry().top() + 2);
    }

    // The " Options " frame and its buttons in the design's places: the buttons
    // 17 pixels high in rows of 17 or 18, the frame ending 45 pixels above the
    // panel's bottom (the text field below keeps its place) and 4 below its last
    // button, and the folder list ending 8 above the frame.
    void optionFrameAsDesigned()
    {
        // Tops are relative to the frame, since the buttons are its children. A change in one row
        // shifts the rows after it and, through the last button, the height of the frame checked
        // below.
        const std::pair<Option, int> tops[] = {
            {Option::FindInFiles, 18},        {Option::FindInFileNames, 35},  {Option::FileNameGroup, 52},
            {Option::ReplaceString, 69},      {Option::ReplaceInFileNames, 87}, {Option::LowerCaseNames, 104},
            {Option::FirstLetterUpper, 121},  {Option::ModifiedAfterDate, 139}, {Option::CopyFiles, 156},
            {Option::DeleteFiles, 173},       {Option::PrintNames, 191},      {Option::LineByNumber, 208},
            {Option::NumberOfLine, 226},
        };
        for (const auto& [option, top] : tops)
            QCOMPARE(form->optionButton(option)->geometry(), QRect(9, top, 160, 17));
        const QRect frame = form->optionGroup->geometry();
        QCOMPARE(frame.left(), 4);
        QCOMPARE(frame.width(), 173);
        // QRect::bottom() is the last row of pixels inside the rectangle, so 1 is added here and
        // below to get the edge where the next thing may start.
        QCOMPARE(frame.bottom() + 1, form->folderPanel->height() - 45);
        // Worked out: the last button starts at 226 and is 17 high, so it ends at 243; with 4
        // pixels of margin the frame is 247 high.
        QCOMPARE(frame.height(), form->optionButtons().back()->geometry().bottom() + 1 + 4);
        QCOMPARE(form->folderList->geometry().bottom() + 1 + 8, frame.top());
        QCOMPARE(form->folderList->geometry().top(), 23);
    }

    void startStateOfTheOtherControls()
    {
        QCOMPARE(form->optionGroup->title(), QStringLiteral(" Options "));
        QCOMPARE(form->searchCaption->text(), QStringLiteral("Search String"));
        // The text field and the date picker belong to different options. The option that is on at
        // the start uses the text field, so the date controls have to be hidden.
        QVERIFY(form->searchCaption->isVisible() && form->searchField->isVisible());
        QVERIFY(form->searchField->text().isEmpty());
        QVERIFY(!form->dateCaption->isVisible() && !form->datePicker->isVisible());
        QCOMPARE(form->dateCaption->text(), QStringLiteral("Date"));
        // The value the picker has when no settings exist. It is compared down to the
        // milliseconds, so the picker must not round what it is given.
        QCOMPARE(form->datePicker->dateTime(), QDateTime(QDate(1999, 12, 2), QTime(16, 36, 32, 930)));
        QVERIFY(form->datePicker->calendarPopup());
        QCOMPARE(form->datePicker->toolTip(), QStringLiteral("Napsauta kalenteri auki"));
        QCOMPARE(form->selectionHint->text(), QStringLiteral("Select files or use label selection "));
        QCOMPARE(form->labelCaption->text(), QStringLiteral("Labels"));
        QCOMPARE(form->closeButton->text(), QStringLiteral("&Close"));
        QCOMPARE(form->selectAllButton->text(), QStringLiteral("Select &All"));
        QCOMPARE(form->okButton->text(), QStringLiteral("&OK"));
        for (QPushButton* button : {form->closeButton, form->selectAllButton, form->okButton})
            QVERIFY(!button->icon().isNull());
        QVERIFY(form->labelBox->isEditable());
        QCOMPARE(form->labelBox->maxVisibleItems(), 14);
        QCOMPARE(form->fileList->toolTip(), QStringLiteral("Select files with shift and ctrl, double click to edit name"));
        QCOMPARE(form->folderList->toolTip(), QStringLiteral("Give labels of files to be selected"));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    // The changed caption proves that the option's handler ran. The loop then makes sure that the
    // white background has moved to the new option and left the old one.
    void choosingAnOptionRunsItsHandlerOnce()
    {
        QTest::mouseClick(form->optionButton(Option::FileNameGroup), Qt::LeftButton);
        QVERIFY(form->optionButton(Option::FileNameGroup)->isChecked()
            && !form->optionButton(Option::FindInFiles)->isChecked());
        QCOMPARE(form->searchCaption->text(), QStringLiteral("Group"));
        for (QRadioButton* button : form->optionButtons()) {
            const QColor expected = button == form->optionButton(Option::FileNameGroup)
                ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button);
            QCOMPARE(button->palette().color(button->backgroundRole()), expected);
        }
        // A click on the option that is already on runs nothing.
        form->searchCaption->setText(QStringLiteral("untouched"));
        // The marker text set just before would be overwritten with "Group" if the handler ran
        // again, so its survival shows that the second click did nothing.
        QTest::mouseClick(form->optionButton(Option::FileNameGroup), Qt::LeftButton);
        QCOMPARE(form->searchCaption->text(), QStringLiteral("untouched"));
    }

    // Adds 50 to the width and 100 to the height and checks who takes up the room. The file list
    // grows in both directions and the folder list in height alone, while the OK button and the
    // text field keep their distance from the bottom.
    void layoutFollowsTheHeight()
    {
        const QRect folders = form->folderList->geometry();
        const QRect drive = form->driveBox->geometry();
        // The controls sit inside nested panels, so their own y says nothing about the window;
        // mapTo turns it into window coordinates first.
        const int okFromBottom = form->height() - form->okButton->mapTo(form.get(), QPoint(0, 0)).y();
        const int editFromBottom = form->height() - form->searchField->mapTo(form.get(), QPoint(0, 0)).y();
        const QRect files = form->fileList->geometry();

        form->resize(form->width() + 50, form->height() + 100);
        // The new layout may arrive only after further events. Once this check has waited for it,
        // the others can compare directly.
        QTRY_COMPARE(form->fileList->height(), files.height() + 100);
        QCOMPARE(form->fileList->width(), files.width() + 50);
        QCOMPARE(form->driveBox->geometry(), drive);
        // Moves only the bottom edge of the old rectangle by 100, so place and width have to be
        // unchanged.
        QCOMPARE(form->folderList->geometry(), folders.adjusted(0, 0, 0, 100));
        QCOMPARE(form->height() - form->okButton->mapTo(form.get(), QPoint(0, 0)).y(), okFromBottom);
        QCOMPARE(form->height() - form->searchField->mapTo(form.get(), QPoint(0, 0)).y(), editFromBottom);
    }

    // The standard width is the smallest; in height the folder list gives way down
    // to a few rows, and shrinking stops there: nothing is cut off or covered.
    void designedSizeIsTheMinimum_data()
    {
        // Sizes are those of the whole window with its title bar and borders, and each row goes
        // below the minimum in at least one direction.
        QTest::addColumn<QSize>("asked");
        QTest::newRow("300 x 380") << QSize(300, 380);
        QTest::newRow("narrower only") << QSize(200, 700);
        QTest::newRow("lower only") << QSize(450, 100);
    }

    void designedSizeIsTheMinimum()
    {
        QFETCH(QSize, asked);
        // resize() sets the size inside the window frame, so the thickness of the frame is taken
        // off the size asked for. It depends on the window system and can be zero.
        const QSize frame = form->frameGeometry().size() - form->size();
        form->resize(asked - frame);
        // A width of 300 or 200 ends at 391, while 450 is kept. In the same way a height of 100
        // ends at the smallest client height plus the frame.
        QTRY_COMPARE(form->frameGeometry().width(), std::max(asked.width(), 391));
        QTRY_COMPARE(form->frameGeometry().height(), std::max(asked.height(), MainWindow::minimumClientHeight() + frame.height()));
        QVERIFY(MainWindow::minimumClientHeight() < 627);
        QVERIFY(form->folderList->height() >= 60);
        const QRect client = form->rect();
        for (QWidget* control : std::initializer_list<QWidget*>{form->okButton, form->selectAllButton, form->closeButton, form->labelBox, form->undoButton, form->searchField,
                                                                form->driveBox, form->optionGroup}) {
            // Each control is measured in window coordinates and must lie wholly inside the client
            // area; one that is only partly cut off fails too. The object name tells which one it
            // was.
            const QRect place(control->mapTo(form.get(), QPoint(0, 0)), control->size());
            QVERIFY2(client.contains(place), qPrintable(control->objectName()));
        }
        // The drive box is at the top and the option frame hangs from the bottom, so they are the
        // ones to collide if the window could get too low.
        const QRect options(form->optionGroup->mapTo(form.get(), QPoint(0, 0)), form->optionGroup->size());
        const QRect drive(form->driveBox->mapTo(form.get(), QPoint(0, 0)), form->driveBox->size());
        QVERIFY(!options.intersects(drive));
    }

    // The chosen option is painted white in every colour scheme; its text must read
    // on white, also where the scheme's text is light. The others follow the scheme.
    void chosenOptionReadsOnWhiteInEveryScheme_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("face");
        QTest::newRow("light scheme") << QColor(Qt::black) << QColor(0xf0, 0xf0, 0xf0);
        QTest::newRow("dark scheme") << QColor(0xee, 0xee, 0xee) << QColor(0x35, 0x35, 0x35);
    }

    // The palette belongs to the whole application, so the old one is kept and put back for the
    // tests that follow. The window under test is a separate one, built when the scheme is already
    // in force.
    void chosenOptionReadsOnWhiteInEveryScheme()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, face);
        const QPalette before = QApplication::palette();
        QPalette scheme = before;
        scheme.setColor(QPalette::WindowText, text);
        scheme.setColor(QPalette::ButtonText, text);
        scheme.setColor(QPalette::Text, text);
        scheme.setColor(QPalette::Button, face);
        scheme.setColor(QPalette::Window, face);
        QApplication::setPalette(scheme);
        MainWindow window;
        // Picks an option other than the one that is on at the start, so the loop also covers a
        // button that has just lost its white background.
        QTest::mouseClick(window.optionButton(Option::DeleteFiles), Qt::LeftButton);
        QVERIFY(window.optionButton(Option::DeleteFiles)->isChecked());
        for (QRadioButton* button : window.optionButtons()) {
            const QPalette shown = button->palette();
            const QColor back = shown.color(button->backgroundRole());
            const QColor fore = shown.color(button->foregroundRole());
            if (button == window.optionButton(Option::DeleteFiles)) {
                QCOMPARE(back, QColor(Qt::white));
                // Lightness runs from 0 to 255. The dark scheme's own text colour, 0xee, is 238
                // and would be unreadable on white; the limit of 80 lets only dark text pass.
                QVERIFY2(fore.lightness() < 80, qPrintable(fore.name()));
            } else {
                QCOMPARE(back, face);
                QCOMPARE(fore, scheme.color(button->foregroundRole()));
            }
        }
        QApplication::setPalette(before);
    }

    // Under a dark scheme the unchosen options' circles and the Close button's glyph
    // stand out from their faces as much as under a light one (whose circle outline
    // is some 70 levels of lightness off the face).
    void circlesAndGlyphsReadInEveryScheme_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("base");
        QTest::newRow("light scheme") << QColor(Qt::black) << QColor(0xf0, 0xf0, 0xf0) << QColor(Qt::white);
        QTest::newRow("dark scheme") << QColor(0xee, 0xee, 0xee) << QColor(0x35, 0x35, 0x35) << QColor(0x2a, 0x2a, 0x2a);
    }

    void circlesAndGlyphsReadInEveryScheme()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, face);
        QFETCH(QColor, base);
        const QPalette before = QApplication::palette();
        QPalette scheme = before;
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            scheme.setColor(role, text);
        scheme.setColor(QPalette::Button, face);
        scheme.setColor(QPalette::Window, face);
        scheme.setColor(QPalette::Base, base);
        QApplication::setPalette(scheme);
        // Gives the greatest distance in lightness between the face colour and a pixel of the
        // area. Pixels that are half transparent or more are left out, as their colour hardly
        // shows. On the dark face 0x35, which is 53, a pixel of 0xee counts as 238 - 53 = 185. An
        // empty area gives 0 and so fails the checks.
        const auto strongestContrast = [&face](const QImage& image, const QRect& area) {
            int strongest = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() > 128)
                        strongest = std::max(strongest, std::abs(pixel.lightness() - face.lightness()));
                }
            }
            return strongest;
        };
        {
            // The inner block ends the window's life before the old palette is put back.
            MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QRadioButton* unchosen = window.optionButton(Option::DeleteFiles);
            QVERIFY(!unchosen->isChecked());
            QStyleOptionButton option;
            // The style computes the circle's place from the button's rectangle and state, which
            // initFrom copies into the option.
            option.initFrom(unchosen);
            const QRect circle = unchosen->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, unchosen);
            const QImage shown = unchosen->grab().toImage();
            // Cutting the circle with the picture's own rectangle keeps pixelColor within range.
            // The fill alone cannot reach 60: base and face are 15 levels apart in the light
            // scheme (255 and 240) and 11 in the dark one (42 and 53), so it takes a visible
            // outline or mark.
            QVERIFY2(strongestContrast(shown, circle.intersected(shown.rect())) >= 60,
                     qPrintable(QString::number(strongestContrast(shown, circle.intersected(shown.rect())))));
            const QImage glyph = window.closeButton->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            QVERIFY(!glyph.isNull());
            // A glyph that stays black fails under the dark scheme, as it is only 53 levels from
            // the face, whereas under the light one it is 240 away.
            QVERIFY2(strongestContrast(glyph, glyph.rect()) >= 96, qPrintable(QString::number(strongestContrast(glyph, glyph.rect()))));
        }
        QApplication::setPalette(before);
    }

    // The running program names its desktop file, and its windows carry the theme's
    // icon, or the built-in one where the theme has none.
    void windowIconAndDesktopFileName_data()
    {
        QTest::addColumn<bool>("inTheme");
        QTest::newRow("icon installed in the theme") << true;
        QTest::newRow("no theme icon") << false;
    }

    void windowIconAndDesktopFileName()
    {
        QFETCH(bool, inTheme);
        // Search paths, fallback paths and theme name are global to the application; they are kept
        // here and put back at the end.
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
        const QString themeName = QIcon::themeName();
        TempFolder icons;
        // Qt accepts a folder as an icon theme only with an index.theme, and looks for icons in
        // the directories listed there. The icon is therefore drawn at 32 by 32, to match the
        // fixed size given for that directory.
        icons.write("testtheme/index.theme",
                    "[Icon Theme]\nName=testtheme\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        if (inTheme) {
            icons.write("testtheme/32x32/apps/.keep", "");   // makes the folder
            QPixmap drawn(32, 32);
            drawn.fill(Qt::red);
            QVERIFY(drawn.save(QString::fromStdString(icons.file("testtheme/32x32/apps/org.brenta.Vantor.png"))));
        }
        // Only the temporary folder is left to search. Otherwise an icon installed on the machine
        // could turn up in the row that expects none.
        QIcon::setThemeSearchPaths({QString::fromStdString(icons.path())});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("testtheme"));

        // Called after the theme has been exchanged, because the choice between the theme's icon
        // and the built-in one has to be made against the test theme.
        ApplyDesktopIdentity();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.brenta.Vantor"));
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        // An icon taken from a theme carries the name it was looked up by, and the built-in one
        // has no name, so the name tells which of the two was chosen.
        QCOMPARE(icon.name(), inTheme ? QStringLiteral("org.brenta.Vantor") : QString());
        QVERIFY(!icon.pixmap(32, 32).isNull());
        // Equal cache keys mean the same icon. The window was built in init, before the icon was
        // set, so it has to follow the application's icon later on as well.
        QCOMPARE(form->windowIcon().cacheKey(), icon.cacheKey());

        QIcon::setThemeName(themeName);
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setFallbackSearchPaths(fallbackPaths);
        QApplication::setWindowIcon(QIcon());
    }

    // Eleven files of 100 bytes make 1100 bytes, shown as 1 KB. The subfolder must not appear in
    // the count or in the file list.
    void summaryLineCountsListedFilesAndFolderSize()
    {
        for (int i = 0; i < 11; ++i)
            data->write("file" + std::to_string(i) + ".txt", std::string(100, 'x'));
        data->makeFolder("sub");
        openFolder(data->path());
        QCOMPARE(form->summaryLabel->text(), QStringLiteral("11 files  (1 KB)"));
        QCOMPARE(form->fileList->count(), 11);
        QCOMPARE(form->fileList->directory(), data->path());
    }

    // A pattern has to match the whole name, without regard to case: "*.t" finds nothing, "*.tx"
    // finds d.tx but not a.txt, and "*.txt" finds B.TXT too. The expected order also ignores case,
    // since B.TXT stands between a.txt and c.bat.
    void typingTheLabelFiltersAtEachKeystroke()
    {
        data->write("a.txt", "");
        data->write("B.TXT", "");
        data->write("c.bat", "");
        data->write("d.tx", "");
        openFolder(data->path());
        QCOMPARE(form->fileList->count(), 4);
        const QString before = form->summaryLabel->text();

        QLineEdit* edit = form->labelBox->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // An empty label is an empty label, which lists nothing.
        QCOMPARE(form->fileList->names(), Names{});
        const std::pair<char, Names> steps[] = {
            {'*', {"a.txt", "B.TXT", "c.bat", "d.tx"}},
            {'.', {}},
            {'t', {}},
            {'x', {"d.tx"}},
            {'t', {"a.txt", "B.TXT"}},
        };
        for (const auto& [key, names] : steps) {
            QTest::keyClick(edit, key);
            QCOMPARE(form->fileList->names(), names);
            // The list's mask has to keep step with the box after every key, including those that
            // leave the list empty.
            QCOMPARE(form->fileList->label(), form->labelBox->currentText().toStdString());
        }
        // The summary line is not renewed by a change of the label.
        QCOMPARE(form->summaryLabel->text(), before);
    }

    // A new mask makes a new list in which the old row numbers mean other files, so nothing may
    // stay selected. The summary describes the folder and keeps its text.
    void pickingALabelDropsTheSelection()
    {
        data->write("a.txt", "");
        data->write("b.bat", "");
        data->write("c.txt", "");
        openFolder(data->path());
        const QString summary = form->summaryLabel->text();
        clickFile(0);
        clickFile(1, Qt::ControlModifier);
        QCOMPARE(selectedRows(*form->fileList), (std::vector<int>{0, 1}));

        pickLabel(QStringLiteral("*.txt"));
        QCOMPARE(form->fileList->names(), (Names{"a.txt", "c.txt"}));
        QCOMPARE(selectedRows(*form->fileList), std::vector<int>{});
        QCOMPARE(form->summaryLabel->text(), summary);
    }

    void pickingTheCurrentMaskOnlyClearsTheSelection()
    {
        data->write("a.txt", "");
        data->write("b.txt", "");
        openFolder(data->path());
        pickLabel(QStringLiteral("*.txt"));
        clickFile(1);
        // The click has emptied the box while the list still has the mask "*.txt". The next pick
        // therefore changes the box's text but not the mask, which is the case this test is about.
        QCOMPARE(form->labelBox->currentText(), QString());
        data->write("c.txt", "");   // would show if the folder were read again

        pickLabel(QStringLiteral("*.txt"));
        QCOMPARE(selectedRows(*form->fileList), std::vector<int>{});
        QCOMPARE(form->fileList->names(), (Names{"a.txt", "b.txt"}));
    }

    // The box's text and the list's mask are two separate things: selecting by hand empties the
    // first, while the second goes on filtering.
    void clickEmptiesTheLabelButKeepsTheMask()
    {
        data->write("a.txt", "");
        data->write("b.bat", "");
        openFolder(data->path());
        typeLabel(QStringLiteral("*.txt"));
        QCOMPARE(form->fileList->names(), Names{"a.txt"});

        clickFile(0);
        QCOMPARE(form->labelBox->currentText(), QString());
        QCOMPARE(form->fileList->label(), std::string("*.txt"));
        QCOMPARE(form->fileList->names(), Names{"a.txt"});
        QCOMPARE(selectedRows(*form->fileList), std::vector<int>{0});

        // A click on the entry that is already selected counts as well.
        form->labelBox->setEditText(QStringLiteral("*.txt"));
        // The row stays selected, so nothing changes in the selection; the box has to be emptied
        // on account of the click itself.
        clickFile(0);
        QCOMPARE(form->labelBox->currentText(), QString());
    }

    // Traced: the click on 1 sets the anchor, Shift on 3 selects 1 to 3, Ctrl on 2 takes that row
    // out, and Ctrl on 4 adds one and makes it the focused entry. A plain click at the end drops
    // everything but its own row.
    void clicksSelectWithShiftAndControl()
    {
        for (const char* name : {"a", "b", "c", "d", "e"})
            data->write(name, "");
        openFolder(data->path());
        clickFile(1);
        clickFile(3, Qt::ShiftModifier);
        QCOMPARE(selectedRows(*form->fileList), (std::vector<int>{1, 2, 3}));
        clickFile(2, Qt::ControlModifier);
        QCOMPARE(selectedRows(*form->fileList), (std::vector<int>{1, 3}));
        clickFile(4, Qt::ControlModifier);
        QCOMPARE(selectedRows(*form->fileList), (std::vector<int>{1, 3, 4}));
        QCOMPARE(form->fileList->itemIndex(), 4);
        clickFile(0);
        QCOMPARE(selectedRows(*form->fileList), std::vector<int>{0});
    }

    // A right click, single or double, on a selected or unselected entry or below
    // the entries, leaves the selection, the focused entry, the label and the text
    // field as they were.
    void rightClickChangesNothing_data()
    {
        // Rows are listed ascending, because the same list is later compared with selectedRows.
        QTest::addColumn<std::vector<int>>("selected");   // clicked with Ctrl, in order
        QTest::addColumn<int>("clickedRow");              // -1: below the last entry
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("on an unselected entry") << std::vector<int>{0} << 2 << false;
        QTest::newRow("on a selected entry of several") << std::vector<int>{0, 1, 3} << 1 << false;
        QTest::newRow("on an unselected entry of several") << std::vector<int>{0, 3} << 2 << false;
        QTest::newRow("nothing selected") << std::vector<int>{} << 1 << false;
        QTest::newRow("below the entries") << std::vector<int>{1, 2} << -1 << false;
        QTest::newRow("double, on an unselected entry") << std::vector<int>{0, 3} << 2 << true;
    }

    void rightClickChangesNothing()
    {
        QFETCH(std::vector<int>, selected);
        QFETCH(int, clickedRow);
        QFETCH(bool, doubleClick);
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            data->write(name, "");
        openFolder(data->path());
        for (int row : selected)
            clickFile(row, Qt::ControlModifier);
        // The texts are set after the clicks, as a left click would empty the label box again.
        form->labelBox->setEditText(QStringLiteral("*.txt"));
        form->searchField->setText(QStringLiteral("typed"));
        const int focused = form->fileList->itemIndex();
        // Connected only now, so that the clicks that prepared the selection are not counted.
        QSignalSpy userChanges(form->fileList, &FileListBox::userSelectionChanged);

        // The four names fill only the top of the list, so a point three pixels above the lower
        // edge lies below the last of them.
        const QPoint where = clickedRow >= 0 ? centreOf(form->fileList, clickedRow)
                                             : QPoint(5, form->fileList->viewport()->height() - 3);
        if (doubleClick)
            QTest::mouseDClick(form->fileList->viewport(), Qt::RightButton, Qt::NoModifier, where);
        else
            QTest::mouseClick(form->fileList->viewport(), Qt::RightButton, Qt::NoModifier, where);

        QCOMPARE(selectedRows(*form->fileList), selected);
        QCOMPARE(form->fileList->itemIndex(), focused);
        QCOMPARE(form->labelBox->currentText(), QStringLiteral("*.txt"));
        QCOMPARE(form->searchField->text(), QStringLiteral("typed"));
        QCOMPARE(userChanges.count(), 0);
        QVERIFY(dialogs.errors.empty());
    }

    // A name cut off by the list's width shows whole as the entry's tooltip; a name
    // that fits, and the empty part of the list, show the list's hint.
    void cutOffNamesShowWholeAsTooltips_data()
    {
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("row");   // -1: below the entries
        QTest::addColumn<bool>("wholeName");
        QTest::newRow("long name, narrow list") << 120 << 1 << true;
        QTest::newRow("long name, wide list") << 2400 << 1 << false;
        QTest::newRow("short name, narrow list") << 120 << 0 << false;
        QTest::newRow("below the entries") << 120 << -1 << false;
    }

    void cutOffNamesShowWholeAsTooltips()
    {
        QFETCH(int, listWidth);
        QFETCH(int, row);
        QFETCH(bool, wholeName);
        const std::string longName = "a very long file name that no narrow list can show in one piece.txt";
        // The short name is a prefix of the long one and sorts before it, which makes it row 0 and
        // the long name row 1.
        data->write("a", "");
        data->write(longName, "");
        openFolder(data->path());
        QCOMPARE(form->fileList->name(1), longName);
        // Sets the width on the list directly, past the window's layout, since the window itself
        // cannot be made narrow enough to give 120 pixels.
        form->fileList->resize(listWidth, form->fileList->height());
        QTRY_COMPARE(form->fileList->width(), listWidth);
        const QPoint where = row >= 0 ? centreOf(form->fileList, row) : QPoint(5, form->fileList->viewport()->height() - 3);
        const QString expected = wholeName ? QString::fromStdString(longName) : form->fileList->toolTip();
        // Asks for the text at a point instead of hovering there, so no tooltip has to appear and
        // no delay has to be waited out.
        QCOMPARE(form->fileList->toolTipAt(where), expected);
    }

    void keysChangeTheSelectionAsTheUser()
    {
        for (const char* name : {"a", "b", "c"})
            data->write(name, "");
        openFolder(data->path());
        clickFile(0);
        form->labelBox->setEditText(QStringLiteral("*.*"));
        // Extends the selection from the clicked row 0 to row 1. A change made by key counts as
        // the user's own, so it empties the label box just as a click does.
        QTest::keyClick(form->fileList, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selectedRows(*form->fileList), (std::vector<int>{0, 1}));
        QCOMPARE(form->labelBox->currentText(), QString());
    }

    void doubleClickPutsTheNameIntoTheTextField()
    {
        data->write("notes.txt", "");
        data->write("report.txt", "");
        openFolder(data->path());
        // Makes sure that row 1 really is the file whose name is expected in the text field.
        QCOMPARE(form->fileList->name(1), std::string("report.txt"));
        // As with a real double click, the first click comes first.
        clickFile(1);
        QTest::mouseDClick(form->fileList->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(form->fileList, 1));
        QCOMPARE(form->searchField->text(), QStringLiteral("report.txt"));
        QCOMPARE(form->labelBox->currentText(), QString());
        QVERIFY(dialogs.errors.empty());
    }

    // With no entry under the mouse the index is -1, and the access to the name fails with the
    // list's own message. The text field must keep what it had, so the error has to come before
    // anything is written to it.
    void doubleClickOnAnEmptyListShowsTheIndexError()
    {
        openFolder(data->path());
        QCOMPARE(form->fileList->count(), 0);
        form->searchField->setText(QStringLiteral("kept"));
        QTest::mouseDClick(form->fileList->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(dialogs.errors, std::vector<std::string>{"List index out of bounds (-1)"});
        QCOMPARE(form->searchField->text(), QStringLiteral("kept"));
    }

    // Code that selects, clears or re-reads must not set off what a user's selection does, above
    // all the emptying of the label box, which still shows "*.*" afterwards.
    void programSelectionIsNotTheUsers()
    {
        for (const char* name : {"a", "b"})
            data->write(name, "");
        openFolder(data->path());
        QSignalSpy user(form->fileList, &FileListBox::userSelectionChanged);
        form->fileList->setSelected(1, true);
        form->fileList->selectAll();
        form->fileList->clearSelectionAll();
        form->fileList->setSelected(0, true);
        form->fileList->reread();
        QCOMPARE(user.count(), 0);
        QCOMPARE(selectedRows(*form->fileList), std::vector<int>{});   // re-reading clears it
        QCOMPARE(form->labelBox->currentText(), QStringLiteral("*.*"));
        clickFile(1);
        // The counter-check: the same spy does report a real click, so the zero above means
        // something. One click may send the signal more than once.
        QVERIFY(user.count() >= 1);
    }

    // The button widens the mask to "*.*" before it selects, so files hidden by the label are
    // included. The box goes on showing "*.txt", and its text then differs from the mask in force.
    void selectAllListsAndSelectsEverythingButKeepsTheLabel()
    {
        data->write("a.txt", "");
        data->write("b.bat", "");
        data->write("c.cmd", "");
        openFolder(data->path());
        typeLabel(QStringLiteral("*.txt"));
        QCOMPARE(form->fileList->count(), 1);

        QTest::mouseClick(form->selectAllButton, Qt::LeftButton);
        QCOMPARE(form->fileList->label(), std::string("*.*"));
        QCOMPARE(form->fileList->names(), (Names{"a.txt", "b.bat", "c.cmd"}));
        QCOMPARE(selectedRows(*form->fileList), (std::vector<int>{0, 1, 2}));
        QCOMPARE(form->labelBox->currentText(), QStringLiteral("*.txt"));
    }

    // Patterns are separated by semicolons. A file that matches several of them is listed once and
    // at its usual place, not in the order of the patterns.
    void overlappingPatternsListEachNameOnce_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<Names>("names");
        QTest::newRow("same pattern twice in two cases") << "*.txt;*.TXT" << Names{"a.txt", "B.TXT"};
        QTest::newRow("name and pattern") << "a.txt;*.txt" << Names{"a.txt", "B.TXT"};
        QTest::newRow("all and one") << "*.*;*.bat" << Names{"a.txt", "B.TXT", "c.bat"};
    }

    void overlappingPatternsListEachNameOnce()
    {
        QFETCH(QString, label);
        QFETCH(Names, names);
        data->write("a.txt", "");
        data->write("B.TXT", "");
        data->write("c.bat", "");
        openFolder(data->path());
        typeLabel(label);
        QCOMPARE(form->fileList->names(), names);
    }

    // The size covers the folder's own files only: the top folder shows 2 KB for its 2500 bytes,
    // without the 1500 in alpha.
    void aClickOnAFolderOpensIt()
    {
        data->write("top.txt", std::string(2500, 'x'));
        data->makeFolder("alpha");
        data->write("alpha/one.txt", std::string(1500, 'x'));
        data->write("alpha/two.txt", "");
        data->makeFolder("beta");
        openFolder(data->path());
        QCOMPARE(form->summaryLabel->text(), QStringLiteral("1 files  (2 KB)"));

        clickFolderEntry(QStringLiteral("alpha"));
        QCOMPARE(form->folder(), data->path() + "/alpha");
        QCOMPARE(form->fileList->directory(), data->path() + "/alpha");
        QCOMPARE(form->fileList->names(), (Names{"one.txt", "two.txt"}));
        QCOMPARE(form->summaryLabel->text(), QStringLiteral("2 files  (1 KB)"));
        QCOMPARE(form->driveBox->drive(), vantor::DriveTable::System().driveOf(data->path()));

        // The chain of parents leads back up.
        const std::string name = fs::path(data->path()).filename().string();
        // The temporary folder has a generated name, so the text of its entry is taken from the
        // path.
        clickFolderEntry(QString::fromStdString(name));
        QCOMPARE(form->folder(), data->path());
        QCOMPARE(form->summaryLabel->text(), QStringLiteral("1 files  (2 KB)"));
        QVERIFY(dialogs.errors.empty());
    }

    // Opening alpha lists its subfolders below it, so the second Down reaches alpha/inner. The
    // folder beta is there to tell the difference: it would come next if the list had not been
    // renewed. Up then returns to the parent.
    void arrowKeysOpenEachFolderTheyReach()
    {
        data->makeFolder("alpha/inner");
        data->makeFolder("beta");
        openFolder(data->path());
        form->folderList->setFocus();
        QTest::keyClick(form->folderList, Qt::Key_Down);
        QCOMPARE(form->folder(), data->path() + "/alpha");
        QTest::keyClick(form->folderList, Qt::Key_Down);
        QCOMPARE(form->folder(), data->path() + "/alpha/inner");
        QTest::keyClick(form->folderList, Qt::Key_Up);
        QCOMPARE(form->folder(), data->path() + "/alpha");
        QCOMPARE(form->fileList->directory(), data->path() + "/alpha");
    }

    void aFolderThatCannotBeEnteredLeavesTheListsWhereTheyWere()
    {
        data->write("a.txt", "");
        data->makeFolder("gone");
        openFolder(data->path());
        // Removed behind the window's back, after the list was read, so the entry is still there
        // to be clicked.
        fs::remove(data->file("gone"));
        clickFolderEntry(QStringLiteral("gone"));
        // One error naming the full path is expected, and after it the window, the file list and
        // its names all still belong to the old folder.
        QCOMPARE(dialogs.errors, std::vector<std::string>{"File not found (" + data->path() + "/gone)"});
        QCOMPARE(form->folder(), data->path());
        QCOMPARE(form->fileList->directory(), data->path());
        QCOMPARE(form->fileList->names(), Names{"a.txt"});
    }

    void indexOutsideTheListIsAnError()
    {
        data->write("a", "");
        openFolder(data->path());
        // With one file the valid index is 0 alone; tried are the one before it, the first one
        // past the end and one well beyond.
        for (int index : {-1, 1, 5}) {
            try {
                (void)form->fileList->name(index);
                QFAIL("no error for an index outside the list");
            } catch (const std::exception& error) {
                QCOMPARE(std::string(error.what()), "List index out of bounds (" + std::to_string(index) + ")");
            }
        }
        QCOMPARE(form->fileList->name(0), std::string("a"));
    }

    void enterPressesOk_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("text field") << "edString";
        QTest::newRow("label box") << "cbxLbls";
        QTest::newRow("file list") << "FileList";
    }

    // Uses the option that changes names to lower case because its run asks first: the recorded
    // question is the trace that Enter really pressed OK. The answer has to be queued before the
    // key is sent.
    void enterPressesOk()
    {
        QFETCH(QString, focus);
        ResultViewer viewer;
        // Gives the window a result viewer for the run. It is a local object, so drive({}) further
        // down lets go of it before it is destroyed.
        form->drive({.viewer = &viewer});
        data->write("Name.TXT", "");
        openFolder(data->path());
        QTest::mouseClick(form->optionButton(Option::LowerCaseNames), Qt::LeftButton);
        dialogs.answers.push_back(false);
        // The strings in the table are only keys for this choice of widget.
        QWidget* target = focus == "edString" ? static_cast<QWidget*>(form->searchField)
                          : focus == "cbxLbls" ? static_cast<QWidget*>(form->labelBox)
                                               : static_cast<QWidget*>(form->fileList);
        target->show();
        target->setFocus();
        // The key goes to the widget that really has the focus, as it would from a keyboard; the
        // target itself is used when no widget of the application has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Return);
        // Question and file names may be checked only when the run is over, since both depend on
        // how far it has got.
        QTRY_VERIFY(!form->runInProgress());   // the run goes on after the key
        form->drive({});
        // The renaming question comes from the OK button's run; No keeps the name.
        QCOMPARE(dialogs.questions, std::vector<std::string>{"Change Names of Selected Files?"});
        QCOMPARE(form->fileList->names(), Names{"Name.TXT"});
    }

    void closingClosesTheReplaceDialogAndTheResultViewer()
    {
        ReplaceDialog replaceDialog;
        ResultViewer viewer;
        // Both windows are locals of this test while the main window lives on until cleanup, so
        // the links have to be taken away again before the function returns.
        form->drive({.replaceDialog = &replaceDialog, .viewer = &viewer});
        replaceDialog.show();
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Closing the main window is the only action here; that the other two disappear has to be
        // its doing.
        form->close();
        form->drive({});
        QVERIFY(!replaceDialog.isVisible());
        QVERIFY(!viewer.isVisible());
        QVERIFY(!form->isVisible());
        // The viewer wrote its own place on closing.
        QVERIFY(vantor::ProfileFile(SettingsFilePath()).ReadString("Form3_1", "fMemo", "") != "");
        QVERIFY(dialogs.errors.empty());
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The class is declared
// in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
