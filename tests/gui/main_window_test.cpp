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
#include <QtTest>

#include <filesystem>
#include <memory>

#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/Forms.h"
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

using vantor::testing::TempFolder;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

Q_DECLARE_METATYPE(Names)

namespace {

QPoint centreOf(QAbstractItemView* view, int row)
{
    return view->visualRect(view->model()->index(row, 0)).center();
}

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

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    std::unique_ptr<TempFolder> settings;
    std::unique_ptr<TempFolder> data;
    std::unique_ptr<MainWindow> form;

    void openFolder(const std::string& path)
    {
        form->DirectoryListBox->setDirectory(path);
        QCOMPARE(form->folder(), path);
    }

    void clickFile(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(form->FileList->viewport(), Qt::LeftButton, modifiers, centreOf(form->FileList, row));
    }

    void typeLabel(const QString& text)
    {
        QLineEdit* edit = form->cbxLbls->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QCOMPARE(form->cbxLbls->currentText(), text);
    }

    // Picks an entry of the label list with the mouse.
    void pickLabel(const QString& entry)
    {
        const int index = form->cbxLbls->findText(entry);
        QVERIFY(index >= 0);
        form->cbxLbls->showPopup();
        QAbstractItemView* view = form->cbxLbls->view();
        QTRY_VERIFY(view->isVisible());
        view->scrollTo(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, index));
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(form->cbxLbls->currentText(), entry);
    }

    void clickFolderEntry(const QString& text)
    {
        const auto items = form->DirectoryListBox->findItems(text, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        const QRect rect = form->DirectoryListBox->visualItemRect(items.front());
        QTest::mouseClick(form->DirectoryListBox->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

private slots:
    void init()
    {
        dialogs.clear();
        SetDialogs(&dialogs);
        settings = std::make_unique<TempFolder>();
        SetSettingsFolderForTesting(settings->path());
        data = std::make_unique<TempFolder>();
        form = std::make_unique<MainWindow>();
        RunGuarded([this] { form->FormCreate(); });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(dialogs.errors.empty());
    }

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
        QCOMPARE(button->isChecked(), position == 0);
        const QColor expected = position == 0 ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button);
        QCOMPARE(button->palette().color(button->backgroundRole()), expected);
        // One column inside the " Options " frame, top to bottom.
        QCOMPARE(button->parentWidget(), form->RadioGroup1);
        QVERIFY(form->RadioGroup1->rect().contains(button->geometry()));
        if (position > 0)
            QVERIFY(buttons[static_cast<std::size_t>(position - 1)]->geometry().bottom() < button->geometry().top() + 2);
    }

    void startStateOfTheOtherControls()
    {
        QCOMPARE(form->RadioGroup1->title(), QStringLiteral(" Options "));
        QCOMPARE(form->lbSearchStr->text(), QStringLiteral("Search String"));
        QVERIFY(form->lbSearchStr->isVisible() && form->edString->isVisible());
        QVERIFY(form->edString->text().isEmpty());
        QVERIFY(!form->lbDate->isVisible() && !form->DTPicker1->isVisible());
        QCOMPARE(form->lbDate->text(), QStringLiteral("Date"));
        QCOMPARE(form->DTPicker1->dateTime(), QDateTime(QDate(1999, 12, 2), QTime(16, 36, 32, 930)));
        QVERIFY(form->DTPicker1->calendarPopup());
        QCOMPARE(form->DTPicker1->toolTip(), QStringLiteral("Napsauta kalenteri auki"));
        QCOMPARE(form->Label2->text(), QStringLiteral("Select files or use label selection "));
        QCOMPARE(form->Label1->text(), QStringLiteral("Labels"));
        QCOMPARE(form->btClose->text(), QStringLiteral("&Close"));
        QCOMPARE(form->btAll->text(), QStringLiteral("Select &All"));
        QCOMPARE(form->btOk->text(), QStringLiteral("&OK"));
        for (QPushButton* button : {form->btClose, form->btAll, form->btOk})
            QVERIFY(!button->icon().isNull());
        QVERIFY(form->cbxLbls->isEditable());
        QCOMPARE(form->cbxLbls->maxVisibleItems(), 14);
        QCOMPARE(form->FileList->toolTip(), QStringLiteral("Select files with shift and ctrl, double click to edit name"));
        QCOMPARE(form->DirectoryListBox->toolTip(), QStringLiteral("Give labels of files to be selected"));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    void choosingAnOptionRunsItsHandlerOnce()
    {
        QTest::mouseClick(form->rbGroup, Qt::LeftButton);
        QVERIFY(form->rbGroup->isChecked() && !form->rbFind->isChecked());
        QCOMPARE(form->lbSearchStr->text(), QStringLiteral("Group"));
        for (QRadioButton* button : form->optionButtons()) {
            const QColor expected = button == form->rbGroup ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button);
            QCOMPARE(button->palette().color(button->backgroundRole()), expected);
        }
        // A click on the option that is already on runs nothing.
        form->lbSearchStr->setText(QStringLiteral("untouched"));
        QTest::mouseClick(form->rbGroup, Qt::LeftButton);
        QCOMPARE(form->lbSearchStr->text(), QStringLiteral("untouched"));
    }

    void layoutFollowsTheHeight()
    {
        const QRect folders = form->DirectoryListBox->geometry();
        const QRect drive = form->DriveComboBox->geometry();
        const int okFromBottom = form->height() - form->btOk->mapTo(form.get(), QPoint(0, 0)).y();
        const int editFromBottom = form->height() - form->edString->mapTo(form.get(), QPoint(0, 0)).y();
        const QRect files = form->FileList->geometry();

        form->resize(form->width() + 50, form->height() + 100);
        QTRY_COMPARE(form->FileList->height(), files.height() + 100);
        QCOMPARE(form->FileList->width(), files.width() + 50);
        QCOMPARE(form->DriveComboBox->geometry(), drive);
        QCOMPARE(form->DirectoryListBox->geometry(), folders.adjusted(0, 0, 0, 100));
        QCOMPARE(form->height() - form->btOk->mapTo(form.get(), QPoint(0, 0)).y(), okFromBottom);
        QCOMPARE(form->height() - form->edString->mapTo(form.get(), QPoint(0, 0)).y(), editFromBottom);
    }

    // The designed size is the smallest: shrinking stops there, and nothing is cut off.
    void designedSizeIsTheMinimum_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::newRow("300 x 380") << QSize(300, 380);
        QTest::newRow("narrower only") << QSize(200, 700);
        QTest::newRow("lower only") << QSize(450, 100);
    }

    void designedSizeIsTheMinimum()
    {
        QFETCH(QSize, asked);
        const QSize frame = form->frameGeometry().size() - form->size();
        form->resize(asked - frame);
        QTRY_COMPARE(form->frameGeometry().width(), std::max(asked.width(), 391));
        QTRY_COMPARE(form->frameGeometry().height(), std::max(asked.height(), 627));
        const QRect client = form->rect();
        for (QWidget* control : std::initializer_list<QWidget*>{form->btOk, form->btAll, form->btClose, form->cbxLbls,
                                                                form->DriveComboBox, form->RadioGroup1}) {
            const QRect place(control->mapTo(form.get(), QPoint(0, 0)), control->size());
            QVERIFY2(client.contains(place), qPrintable(control->objectName()));
        }
        const QRect options(form->RadioGroup1->mapTo(form.get(), QPoint(0, 0)), form->RadioGroup1->size());
        const QRect drive(form->DriveComboBox->mapTo(form.get(), QPoint(0, 0)), form->DriveComboBox->size());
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
        QTest::mouseClick(window.rbDelete, Qt::LeftButton);
        QVERIFY(window.rbDelete->isChecked());
        for (QRadioButton* button : window.optionButtons()) {
            const QPalette shown = button->palette();
            const QColor back = shown.color(button->backgroundRole());
            const QColor fore = shown.color(button->foregroundRole());
            if (button == window.rbDelete) {
                QCOMPARE(back, QColor(Qt::white));
                QVERIFY2(fore.lightness() < 80, qPrintable(fore.name()));
            } else {
                QCOMPARE(back, face);
                QCOMPARE(fore, scheme.color(button->foregroundRole()));
            }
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
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
        const QString themeName = QIcon::themeName();
        TempFolder icons;
        icons.write("testtheme/index.theme",
                    "[Icon Theme]\nName=testtheme\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        if (inTheme) {
            icons.write("testtheme/32x32/apps/.keep", "");   // makes the folder
            QPixmap drawn(32, 32);
            drawn.fill(Qt::red);
            QVERIFY(drawn.save(QString::fromStdString(icons.file("testtheme/32x32/apps/org.brenta.Vantor.png"))));
        }
        QIcon::setThemeSearchPaths({QString::fromStdString(icons.path())});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("testtheme"));

        ApplyDesktopIdentity();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.brenta.Vantor"));
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.name(), inTheme ? QStringLiteral("org.brenta.Vantor") : QString());
        QVERIFY(!icon.pixmap(32, 32).isNull());
        QCOMPARE(form->windowIcon().cacheKey(), icon.cacheKey());

        QIcon::setThemeName(themeName);
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setFallbackSearchPaths(fallbackPaths);
        QApplication::setWindowIcon(QIcon());
    }

    void summaryLineCountsListedFilesAndFolderSize()
    {
        for (int i = 0; i < 11; ++i)
            data->write("file" + std::to_string(i) + ".txt", std::string(100, 'x'));
        data->makeFolder("sub");
        openFolder(data->path());
        QCOMPARE(form->lbFiles->text(), QStringLiteral("11 files  (1 KB)"));
        QCOMPARE(form->FileList->count(), 11);
        QCOMPARE(form->FileList->directory(), data->path());
    }

    void typingTheLabelFiltersAtEachKeystroke()
    {
        data->write("a.txt", "");
        data->write("B.TXT", "");
        data->write("c.bat", "");
        data->write("d.tx", "");
        openFolder(data->path());
        QCOMPARE(form->FileList->count(), 4);
        const QString before = form->lbFiles->text();

        QLineEdit* edit = form->cbxLbls->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // An empty label is an empty label, which lists nothing.
        QCOMPARE(form->FileList->names(), Names{});
        const std::pair<char, Names> steps[] = {
            {'*', {"a.txt", "B.TXT", "c.bat", "d.tx"}},
            {'.', {}},
            {'t', {}},
            {'x', {"d.tx"}},
            {'t', {"a.txt", "B.TXT"}},
        };
        for (const auto& [key, names] : steps) {
            QTest::keyClick(edit, key);
            QCOMPARE(form->FileList->names(), names);
            QCOMPARE(form->FileList->label(), form->cbxLbls->currentText().toStdString());
        }
        // The summary line is not renewed by a change of the label.
        QCOMPARE(form->lbFiles->text(), before);
    }

    void pickingALabelDropsTheSelection()
    {
        data->write("a.txt", "");
        data->write("b.bat", "");
        data->write("c.txt", "");
        openFolder(data->path());
        const QString summary = form->lbFiles->text();
        clickFile(0);
        clickFile(1, Qt::ControlModifier);
        QCOMPARE(selectedRows(*form->FileList), (std::vector<int>{0, 1}));

        pickLabel(QStringLiteral("*.txt"));
        QCOMPARE(form->FileList->names(), (Names{"a.txt", "c.txt"}));
        QCOMPARE(selectedRows(*form->FileList), std::vector<int>{});
        QCOMPARE(form->lbFiles->text(), summary);
    }

    void pickingTheCurrentMaskOnlyClearsTheSelection()
    {
        data->write("a.txt", "");
        data->write("b.txt", "");
        openFolder(data->path());
        pickLabel(QStringLiteral("*.txt"));
        clickFile(1);
        QCOMPARE(form->cbxLbls->currentText(), QString());
        data->write("c.txt", "");   // would show if the folder were read again

        pickLabel(QStringLiteral("*.txt"));
        QCOMPARE(selectedRows(*form->FileList), std::vector<int>{});
        QCOMPARE(form->FileList->names(), (Names{"a.txt", "b.txt"}));
    }

    void clickEmptiesTheLabelButKeepsTheMask()
    {
        data->write("a.txt", "");
        data->write("b.bat", "");
        openFolder(data->path());
        typeLabel(QStringLiteral("*.txt"));
        QCOMPARE(form->FileList->names(), Names{"a.txt"});

        clickFile(0);
        QCOMPARE(form->cbxLbls->currentText(), QString());
        QCOMPARE(form->FileList->label(), std::string("*.txt"));
        QCOMPARE(form->FileList->names(), Names{"a.txt"});
        QCOMPARE(selectedRows(*form->FileList), std::vector<int>{0});

        // A click on the entry that is already selected counts as well.
        form->cbxLbls->setEditText(QStringLiteral("*.txt"));
        clickFile(0);
        QCOMPARE(form->cbxLbls->currentText(), QString());
    }

    void clicksSelectWithShiftAndControl()
    {
        for (const char* name : {"a", "b", "c", "d", "e"})
            data->write(name, "");
        openFolder(data->path());
        clickFile(1);
        clickFile(3, Qt::ShiftModifier);
        QCOMPARE(selectedRows(*form->FileList), (std::vector<int>{1, 2, 3}));
        clickFile(2, Qt::ControlModifier);
        QCOMPARE(selectedRows(*form->FileList), (std::vector<int>{1, 3}));
        clickFile(4, Qt::ControlModifier);
        QCOMPARE(selectedRows(*form->FileList), (std::vector<int>{1, 3, 4}));
        QCOMPARE(form->FileList->itemIndex(), 4);
        clickFile(0);
        QCOMPARE(selectedRows(*form->FileList), std::vector<int>{0});
    }

    // A right click, single or double, on a selected or unselected entry or below
    // the entries, leaves the selection, the focused entry, the label and the text
    // field as they were.
    void rightClickChangesNothing_data()
    {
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
        form->cbxLbls->setEditText(QStringLiteral("*.txt"));
        form->edString->setText(QStringLiteral("typed"));
        const int focused = form->FileList->itemIndex();
        QSignalSpy userChanges(form->FileList, &FileListBox::userSelectionChanged);

        const QPoint where = clickedRow >= 0 ? centreOf(form->FileList, clickedRow)
                                             : QPoint(5, form->FileList->viewport()->height() - 3);
        if (doubleClick)
            QTest::mouseDClick(form->FileList->viewport(), Qt::RightButton, Qt::NoModifier, where);
        else
            QTest::mouseClick(form->FileList->viewport(), Qt::RightButton, Qt::NoModifier, where);

        QCOMPARE(selectedRows(*form->FileList), selected);
        QCOMPARE(form->FileList->itemIndex(), focused);
        QCOMPARE(form->cbxLbls->currentText(), QStringLiteral("*.txt"));
        QCOMPARE(form->edString->text(), QStringLiteral("typed"));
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
        data->write("a", "");
        data->write(longName, "");
        openFolder(data->path());
        QCOMPARE(form->FileList->name(1), longName);
        form->FileList->resize(listWidth, form->FileList->height());
        QTRY_COMPARE(form->FileList->width(), listWidth);
        const QPoint where = row >= 0 ? centreOf(form->FileList, row) : QPoint(5, form->FileList->viewport()->height() - 3);
        const QString expected = wholeName ? QString::fromStdString(longName) : form->FileList->toolTip();
        QCOMPARE(form->FileList->toolTipAt(where), expected);
    }

    void keysChangeTheSelectionAsTheUser()
    {
        for (const char* name : {"a", "b", "c"})
            data->write(name, "");
        openFolder(data->path());
        clickFile(0);
        form->cbxLbls->setEditText(QStringLiteral("*.*"));
        QTest::keyClick(form->FileList, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selectedRows(*form->FileList), (std::vector<int>{0, 1}));
        QCOMPARE(form->cbxLbls->currentText(), QString());
    }

    void doubleClickPutsTheNameIntoTheTextField()
    {
        data->write("notes.txt", "");
        data->write("report.txt", "");
        openFolder(data->path());
        QCOMPARE(form->FileList->name(1), std::string("report.txt"));
        // As with a real double click, the first click comes first.
        clickFile(1);
        QTest::mouseDClick(form->FileList->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(form->FileList, 1));
        QCOMPARE(form->edString->text(), QStringLiteral("report.txt"));
        QCOMPARE(form->cbxLbls->currentText(), QString());
        QVERIFY(dialogs.errors.empty());
    }

    void doubleClickOnAnEmptyListShowsTheIndexError()
    {
        openFolder(data->path());
        QCOMPARE(form->FileList->count(), 0);
        form->edString->setText(QStringLiteral("kept"));
        QTest::mouseDClick(form->FileList->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(dialogs.errors, std::vector<std::string>{"List index out of bounds (-1)"});
        QCOMPARE(form->edString->text(), QStringLiteral("kept"));
    }

    void programSelectionIsNotTheUsers()
    {
        for (const char* name : {"a", "b"})
            data->write(name, "");
        openFolder(data->path());
        QSignalSpy user(form->FileList, &FileListBox::userSelectionChanged);
        form->FileList->setSelected(1, true);
        form->FileList->selectAll();
        form->FileList->clearSelectionAll();
        form->FileList->setSelected(0, true);
        form->FileList->reread();
        QCOMPARE(user.count(), 0);
        QCOMPARE(selectedRows(*form->FileList), std::vector<int>{});   // re-reading clears it
        QCOMPARE(form->cbxLbls->currentText(), QStringLiteral("*.*"));
        clickFile(1);
        QVERIFY(user.count() >= 1);
    }

    void selectAllListsAndSelectsEverythingButKeepsTheLabel()
    {
        data->write("a.txt", "");
        data->write("b.bat", "");
        data->write("c.cmd", "");
        openFolder(data->path());
        typeLabel(QStringLiteral("*.txt"));
        QCOMPARE(form->FileList->count(), 1);

        QTest::mouseClick(form->btAll, Qt::LeftButton);
        QCOMPARE(form->FileList->label(), std::string("*.*"));
        QCOMPARE(form->FileList->names(), (Names{"a.txt", "b.bat", "c.cmd"}));
        QCOMPARE(selectedRows(*form->FileList), (std::vector<int>{0, 1, 2}));
        QCOMPARE(form->cbxLbls->currentText(), QStringLiteral("*.txt"));
    }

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
        QCOMPARE(form->FileList->names(), names);
    }

    void aClickOnAFolderOpensIt()
    {
        data->write("top.txt", std::string(2500, 'x'));
        data->makeFolder("alpha");
        data->write("alpha/one.txt", std::string(1500, 'x'));
        data->write("alpha/two.txt", "");
        data->makeFolder("beta");
        openFolder(data->path());
        QCOMPARE(form->lbFiles->text(), QStringLiteral("1 files  (2 KB)"));

        clickFolderEntry(QStringLiteral("alpha"));
        QCOMPARE(form->folder(), data->path() + "/alpha");
        QCOMPARE(form->FileList->directory(), data->path() + "/alpha");
        QCOMPARE(form->FileList->names(), (Names{"one.txt", "two.txt"}));
        QCOMPARE(form->lbFiles->text(), QStringLiteral("2 files  (1 KB)"));
        QCOMPARE(form->DriveComboBox->drive(), vantor::DriveTable::System().driveOf(data->path()));

        // The chain of parents leads back up.
        const std::string name = fs::path(data->path()).filename().string();
        clickFolderEntry(QString::fromStdString(name));
        QCOMPARE(form->folder(), data->path());
        QCOMPARE(form->lbFiles->text(), QStringLiteral("1 files  (2 KB)"));
        QVERIFY(dialogs.errors.empty());
    }

    void arrowKeysOpenEachFolderTheyReach()
    {
        data->makeFolder("alpha/inner");
        data->makeFolder("beta");
        openFolder(data->path());
        form->DirectoryListBox->setFocus();
        QTest::keyClick(form->DirectoryListBox, Qt::Key_Down);
        QCOMPARE(form->folder(), data->path() + "/alpha");
        QTest::keyClick(form->DirectoryListBox, Qt::Key_Down);
        QCOMPARE(form->folder(), data->path() + "/alpha/inner");
        QTest::keyClick(form->DirectoryListBox, Qt::Key_Up);
        QCOMPARE(form->folder(), data->path() + "/alpha");
        QCOMPARE(form->FileList->directory(), data->path() + "/alpha");
    }

    void aFolderThatCannotBeEnteredLeavesTheListsWhereTheyWere()
    {
        data->write("a.txt", "");
        data->makeFolder("gone");
        openFolder(data->path());
        fs::remove(data->file("gone"));
        clickFolderEntry(QStringLiteral("gone"));
        QCOMPARE(dialogs.errors, std::vector<std::string>{"File not found (" + data->path() + "/gone)"});
        QCOMPARE(form->folder(), data->path());
        QCOMPARE(form->FileList->directory(), data->path());
        QCOMPARE(form->FileList->names(), Names{"a.txt"});
    }

    void indexOutsideTheListIsAnError()
    {
        data->write("a", "");
        openFolder(data->path());
        for (int index : {-1, 1, 5}) {
            try {
                (void)form->FileList->name(index);
                QFAIL("no error for an index outside the list");
            } catch (const std::exception& error) {
                QCOMPARE(std::string(error.what()), "List index out of bounds (" + std::to_string(index) + ")");
            }
        }
        QCOMPARE(form->FileList->name(0), std::string("a"));
    }

    void enterPressesOk_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("text field") << "edString";
        QTest::newRow("label box") << "cbxLbls";
        QTest::newRow("file list") << "FileList";
    }

    void enterPressesOk()
    {
        QFETCH(QString, focus);
        ResultViewer viewer;
        Form3 = &viewer;
        data->write("Name.TXT", "");
        openFolder(data->path());
        QTest::mouseClick(form->rbLower, Qt::LeftButton);
        dialogs.answers.push_back(false);
        QWidget* target = focus == "edString" ? static_cast<QWidget*>(form->edString)
                          : focus == "cbxLbls" ? static_cast<QWidget*>(form->cbxLbls)
                                               : static_cast<QWidget*>(form->FileList);
        target->show();
        target->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Return);
        QTRY_VERIFY(!form->runInProgress());   // the run goes on after the key
        Form3 = nullptr;
        // The renaming question comes from the OK button's run; No keeps the name.
        QCOMPARE(dialogs.questions, std::vector<std::string>{"Change Names of Selected Files?"});
        QCOMPARE(form->FileList->names(), Names{"Name.TXT"});
    }

    void closingClosesTheReplaceDialogAndTheResultViewer()
    {
        ReplaceDialog replaceDialog;
        ResultViewer viewer;
        Form2 = &replaceDialog;
        Form3 = &viewer;
        replaceDialog.show();
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        form->close();
        Form2 = nullptr;
        Form3 = nullptr;
        QVERIFY(!replaceDialog.isVisible());
        QVERIFY(!viewer.isVisible());
        QVERIFY(!form->isVisible());
        // The viewer wrote its own place on closing.
        QVERIFY(vantor::ProfileFile(SettingsFilePath()).ReadString("Form3_1", "fMemo", "") != "");
        QVERIFY(dialogs.errors.empty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
