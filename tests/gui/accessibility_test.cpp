// Screen-reader names and keyboard use of the real windows: every control
// answers QAccessible with a name that matches its caption or role, the button
// mnemonics work, Tab walks the set order, Enter presses OK and Esc closes
// the secondary windows.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QToolButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <iterator>
#include <memory>

#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"
#include "platform/ProfileFile.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/FileListBox.h"
#include "windows/AboutBox.h"
#include "widgets/ResultTextArea.h"
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"

using vantor::Option;
using vantor::testing::TempFolder;
using WidgetList = QList<QWidget*>;

// The test data columns and QFETCH carry their values through Qt's meta-type system, so the role
// enum has to be declared to it before a column can hold one. The macro specialises a Qt template
// and therefore stands at global scope, ahead of the anonymous namespace.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// Gives the name a screen reader would be told. A null interface yields a visible marker instead
// of a crash, so a comparison with an expected name fails with a message that says what went
// wrong.
QString accessibleName(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Falls back to NoRole when the object has no interface. The rows of
// controlsAreNamedAfterCaptionOrRole use the same value to mean that the role is not checked.
QAccessible::Role accessibleRole(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}

// Roles of the things a user reads or works with; containers, scroll bars and
// the like need no names of their own.
bool needsName(QAccessible::Role role)
{
    // QAccessible::Button, used in the test rows, has the same value as PushButton, so buttons are
    // covered here. AlertMessage is absent: the message window itself is not counted by
    // collectNameless, but the text inside it is.
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::SpinBox:
    case QAccessible::StaticText:
    case QAccessible::Graphic:
    case QAccessible::Grouping:
    case QAccessible::MenuItem:
    case QAccessible::Dialog:
    case QAccessible::Window:
        return true;
    default:
        return false;
    }
}

// Walks the visible objects under iface whose role needs a name: counts them,
// and lists the paths of those whose name is empty.
void collectNameless(QAccessibleInterface* iface, const QString& path, QStringList& nameless, int& checked,
                     int depth = 0)
{
    // An invisible object ends the walk for its whole subtree, so controls that the chosen option
    // hides are neither counted nor reported. The root has depth 0, so objects down to depth 6 are
    // looked at, seven levels in total.
    if (!iface || depth > 6 || iface->state().invisible)
        return;
    // The path is built from class names, so a label directly inside a group box at the root reads
    // "/QGroupBox/QLabel". Some interfaces have no QObject behind them; those appear as "?".
    const QString here = path + QLatin1Char('/') + QString::fromLatin1(iface->object()
        ? iface->object()->metaObject()->className() : "?");
    // The count goes up before the name is looked at, so it includes the nameless objects too and
    // tells the caller how much was really examined. Trimming makes a name of blanks count as
    // empty.
    if (needsName(iface->role())) {
        ++checked;
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            nameless << here;
    }
    // The entries of a list are named by their own texts; only the list itself is checked.
    if (iface->role() == QAccessible::List || iface->role() == QAccessible::ComboBox)
        return;
    // The path so far becomes the prefix for the children, while the list and the counter are
    // shared by reference, so one call on a window gathers the result of its whole tree. A null
    // child is caught by the check at the top.
    for (int i = 0; i < iface->childCount(); ++i)
        collectNameless(iface->child(i), here, nameless, checked, depth + 1);
}

// The control that owns the focus widget (an editable box's inner line edit
// belongs to the box), or the focus widget itself.
QWidget* owningControl(QWidget* focus, const WidgetList& controls)
{
    // Climbs from the focus widget towards the window, and the nearest ancestor found in the list
    // wins. With no focus widget the loop does not run and the result is null.
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (controls.contains(widget))
            return widget;
    }
    // A widget outside the list stands for itself. That keeps an unexpected stop visible in the
    // recorded walk, and lets controls that mainControls leaves out, such as the Subfolders box
    // and the Scope button, still compare correctly.
    return focus;
}

// Turns a focus walk into a failure message such as "Folders > Files". A null entry means that
// nothing had the focus after that step.
QString describe(const WidgetList& widgets)
{
    QStringList names;
    for (QWidget* widget : widgets)
        names << (widget ? accessibleName(widget) : QStringLiteral("<none>"));
    return names.join(QStringLiteral(" > "));
}

// Shows the window and waits until it is the active one, because keyboard focus and key handling
// depend on that. The result is false when the wait times out, and callers must check it before
// sending keys.
bool activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

}  // namespace

// Runs the tests against one set of real windows, built in initTestCase and shared by all rows.
// Around each row QtTest calls init, which restores a known folder, label, option and window
// state, and cleanup, which reports recorded errors and lets go of the folder. The _data slots
// only store pointers into the shared windows, which stay valid until cleanupTestCase. Slots run
// in the order they are declared, and some state, such as the undo history, carries over from
// earlier tests to later ones.
class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    // Stands in for the program's dialogs once SetDialogs has been given its address. It must
    // therefore outlive its use there, which cleanupTestCase ends by passing null.
    RecordingDialogs dialogs;
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;
    TempFolder state;
    // The folder the current row works in. It is held by pointer so that init can make a fresh one
    // for each row and cleanup can delete it early.
    std::unique_ptr<TempFolder> folder;

    // Chooses an option the way a user does, with a real click, so that the handlers behind it
    // run. A failed check inside returns from this helper alone: the calling test is marked as
    // failed but goes on.
    void choose(QRadioButton* option)
    {
        // A radio button reacts to clicks on its indicator and text, not on the empty space a wide
        // button may have beside them. Five pixels from the left edge at half height lands on the
        // indicator side whatever the width.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(5, option->height() / 2));
        QVERIFY(option->isChecked());
    }

    // Presses Tab (or Shift+Tab) from the start control and records which control
    // has the focus after each press.
    WidgetList walkFocus(QWidget* window, QWidget* start, const WidgetList& controls, int presses,
                         bool backwards = false)
    {
        // Keys sent to an inactive window would tell nothing about the order, so the walk is given
        // up. The empty list differs from the order the callers expect, which makes their
        // comparison fail.
        if (!activate(window))
            return {};
        start->setFocus(Qt::TabFocusReason);
        // The start control is the first entry, so the result has one entry more than the number
        // of steps. Callers therefore pass the length of the expected list minus one.
        WidgetList visited{owningControl(QApplication::focusWidget(), controls)};
        for (int i = 0; i < presses; ++i) {
            // Tab first walks the date picker's day, month and year, as in every
            // date field; a few presses move on to the next control.
            QWidget* current = visited.last();
            // One step lasts until the focus leaves the current control. In the date picker the
            // first Tab goes from day to month, the second to year and the third out of the field.
            // The limit of four keeps a control that holds on to the focus from looping forever;
            // it is then recorded a second time and the comparison fails.
            for (int press = 0; press < 4 && owningControl(QApplication::focusWidget(), controls) == current; ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                                backwards ? Qt::ShiftModifier : Qt::NoModifier);
            }
            visited << owningControl(QApplication::focusWidget(), controls);
        }
        return visited;
    }

    // The controls that focus inside them is credited to, for use with owningControl. Only
    // membership counts, so the order here says nothing about the Tab order.
    WidgetList mainControls() const
    {
        WidgetList controls{windows->main->driveBox, windows->main->folderList, windows->main->searchField,
                            windows->main->wholeWordButton, windows->main->regularExpressionButton,
                            windows->main->datePicker, windows->main->fileList, windows->main->labelBox,
                            windows->main->closeButton, windows->main->undoButton, windows->main->selectAllButton, windows->main->jobsButton,
                            windows->main->okButton};
        for (QRadioButton* option : windows->main->optionButtons())
            controls << option;
        return controls;
    }

    // Opens the settings file anew on each call, so it reads what the windows have written up to
    // that moment. Tests that rely on it delete the file first, which rules out values left by
    // earlier rows.
    std::string storedSetting(const char* section, const char* key) const
    {
        return vantor::ProfileFile(SettingsFilePath()).ReadString(section, key, "");
    }

private slots:
    void initTestCase()
    {
        // An undo history of this test's own: the Undo button's state is its runs'.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.path()));
        // The settings folder and the recording dialogs are in place before the windows are
        // constructed, so nothing the windows do from their constructors on can run ahead of them.
        SetSettingsFolderForTesting(settings.path());
        SetDialogs(&dialogs);
        windows = std::make_unique<ProgramWindows>();
        QVERIFY(activate(windows->main));
    }

    void cleanupTestCase()
    {
        // The windows go first, while the recording dialogs are still installed for whatever their
        // destruction does. Only then is the pointer to the member of this test object withdrawn.
        windows.reset();
        SetDialogs(nullptr);
    }

    void init()
    {
        // Starts the record afresh, so that the errors cleanup looks at and the dialog counts a
        // test compares belong to this row.
        dialogs.clear();
        folder = std::make_unique<TempFolder>();
        // Later checks rest on exactly these contents. Two files give the "2 files" summary and
        // the two entries that Select All marks, and "total" occurs in a.txt but not in b.txt, so
        // a search for it finds one line.
        folder->write("a.txt", "total\r\n");
        folder->write("b.txt", "none\r\n");
        folder->makeFolder("sub");
        // The folder is set from code and its handler is then called directly, and the same is
        // done for the label text below. After both, the tests count on the main window showing
        // the two files just written.
        windows->main->folderList->setDirectory(folder->path());
        windows->main->folderChanged();
        windows->main->labelBox->setEditText(QStringLiteral("*.*"));
        windows->main->labelChanged();
        // An empty search text is what the Alt+O test runs with, and the reason it expects "0
        // lines found".
        windows->main->searchField->clear();
        choose(windows->main->optionButton(Option::NumberOfLine));   // so that choosing Find in Files runs its handler
        choose(windows->main->optionButton(Option::FindInFiles));
        // Hidden after the options have been chosen, so nothing those choices or an earlier row
        // opened stays in front of the main window. The casts give the braced list one element
        // type. The About box is not included, so a test that shows it has to hide it again.
        for (QWidget* window : {static_cast<QWidget*>(windows->replaceDialog), static_cast<QWidget*>(windows->viewer),
                                static_cast<QWidget*>(windows->copyWindow), static_cast<QWidget*>(windows->messageWindow)})
            window->hide();
        QVERIFY(activate(windows->main));
    }

    void cleanup()
    {
        // The message argument can be evaluated even when the check passes, so front() must not be
        // reached with an empty list.
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        // Moves the folder list off the temporary folder before that folder is deleted. The
        // settings folder lasts for the whole run and is a place the list can stay in until the
        // next init.
        windows->main->folderList->setDirectory(settings.path());
        folder.reset();
    }

    void controlsAreNamedAfterCaptionOrRole_data()
    {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");

        // The captions are matched to the option buttons by position: index 0 must be "Find in
        // Files" and index 12 "Number of Line". Adding or moving an option means changing this
        // list in the same way.
        const char* const captions[] = {"Find in Files", "Find in File Names", "File Name Group",
                                        "Replace String", "Replace Str in File Names",
                                        "File Names LowerCase", "First Letter UpperCase",
                                        "Modified after Date", "Copy Selected Files",
                                        "Delete Selected Files", "Print Names of Files",
                                        "Line by Number", "Number of Line"};
        const auto& options = windows->main->optionButtons();
        // Guards the indexing below, which would otherwise run past the end if there were fewer
        // buttons than captions.
        QVERIFY(options.size() >= std::size(captions));
        for (std::size_t i = 0; i < std::size(captions); ++i) {
            QTest::addRow("option %s", captions[i])
                << static_cast<QWidget*>(options[i]) << QString::fromLatin1(captions[i]) << QAccessible::RadioButton;
        }
        // NoRole in the last column leaves the role unchecked for that row. For combo boxes the
        // name is compared with the property set on the widget, not with what the interface
        // reports. Names are compared exactly, so the blank at the end of the selection hint
        // matters.
        const struct {
            const char* row;
            QWidget* control;
            const char* name;
            QAccessible::Role role;
        } rows[] = {
            {"main: text field", windows->main->searchField, "Search String", QAccessible::EditableText},
            {"main: date picker", windows->main->datePicker, "Date", QAccessible::SpinBox},
            {"main: label box", windows->main->labelBox, "Labels", QAccessible::ComboBox},
            {"main: drive box", windows->main->driveBox, "Drive", QAccessible::ComboBox},
            {"main: folder list", windows->main->folderList, "Folders", QAccessible::List},
            {"main: file list", windows->main->fileList, "Files", QAccessible::List},
            {"main: options frame", windows->main->optionGroup, "Options", QAccessible::Grouping},
            {"main: OK", windows->main->okButton, "OK", QAccessible::Button},
            {"main: Close", windows->main->closeButton, "Close", QAccessible::Button},
            {"main: Select All", windows->main->selectAllButton, "Select All", QAccessible::Button},
            {"main: Subfolders", windows->main->subfoldersBox, "Subfolders", QAccessible::CheckBox},
            {"main: Scope", windows->main->scopeButton, "Scope...", QAccessible::Button},
            {"main: Jobs", windows->main->jobsButton, "Jobs", QAccessible::Button},
            {"main: label caption", windows->main->labelCaption, "Labels", QAccessible::StaticText},
            {"main: selection hint", windows->main->selectionHint, "Select files or use label selection ", QAccessible::StaticText},
            {"main: text field caption", windows->main->searchCaption, "Search String", QAccessible::StaticText},
            {"main: date caption", windows->main->dateCaption, "Date", QAccessible::StaticText},
            {"Replace: old text", windows->replaceDialog->oldTextField, "Replace", QAccessible::EditableText},
            {"Replace: new text", windows->replaceDialog->newTextField, "With", QAccessible::EditableText},
            {"Replace: case box", windows->replaceDialog->caseBox, "Case insignificant", QAccessible::CheckBox},
            {"Replace: window", windows->replaceDialog, "Replace", QAccessible::NoRole},
            {"copy: drive box", windows->copyWindow->driveBox, "Drive", QAccessible::ComboBox},
            {"copy: folder list", windows->copyWindow->folderList, "Folders", QAccessible::List},
            {"copy: file list", windows->copyWindow->fileList, "Files in the target folder", QAccessible::List},
            {"copy: window", windows->copyWindow, "Copy to", QAccessible::NoRole},
            {"viewer: text area", windows->viewer->resultText, "Results", QAccessible::EditableText},
            {"viewer: window", windows->viewer, "Vantor", QAccessible::NoRole},
            {"message: window", windows->messageWindow, "Message", QAccessible::AlertMessage},
            {"main: window", windows->main, "Vantor", QAccessible::Window},
            {"main: upper panel", windows->main->folderPanel, "Folder and options", QAccessible::Grouping},
            {"main: lower panel", windows->main->labelPanel, "Labels and buttons", QAccessible::Grouping},
            {"About: picture", windows->aboutBox->programIcon, "Program icon", QAccessible::Graphic},
            {"About: product", windows->aboutBox->productName, "Vantor", QAccessible::StaticText},
            {"About: OK", windows->aboutBox->okButton, "OK", QAccessible::Button},
            {"About: window", windows->aboutBox, "Ardo", QAccessible::NoRole},
        };
        for (const auto& row : rows)
            QTest::newRow(row.row) << row.control << QString::fromLatin1(row.name) << row.role;
    }

    // Windows are named by their titles; their roles are the platform's.
    void controlsAreNamedAfterCaptionOrRole()
    {
        QFETCH(QWidget*, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        if (role != QAccessible::NoRole)
            QCOMPARE(accessibleRole(control), role);
        if (role == QAccessible::ComboBox) {
            // On Linux Qt names a combo box by its value and ties it to its caption
            // through the "labelled by" relation; the name set on the widget is
            // what the other platforms read.
            QCOMPARE(control->accessibleName(), name);
            QVERIFY(!accessibleName(control).isEmpty());
            return;
        }
        QCOMPARE(accessibleName(control), name);
    }

    // The tree reads like the window: each control sits in the panel or frame that
    // holds it on screen, and the thirteen options are the children of "Options".
    void treeFollowsTheWindow_data()
    {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QWidget*>("container");
        // Each option becomes a row named after its own text, so a failure tells which button sits
        // in the wrong place. The container is the direct parent in the accessibility tree, not
        // just some ancestor.
        for (QRadioButton* option : windows->main->optionButtons())
            QTest::newRow(qPrintable(option->text())) << static_cast<QWidget*>(option) << static_cast<QWidget*>(windows->main->optionGroup);
        QTest::newRow("Options frame") << static_cast<QWidget*>(windows->main->optionGroup) << static_cast<QWidget*>(windows->main->folderPanel);
        QTest::newRow("folder list") << static_cast<QWidget*>(windows->main->folderList) << static_cast<QWidget*>(windows->main->folderPanel);
        QTest::newRow("OK") << static_cast<QWidget*>(windows->main->okButton) << static_cast<QWidget*>(windows->main->labelPanel);
        QTest::newRow("upper panel") << static_cast<QWidget*>(windows->main->folderPanel) << static_cast<QWidget*>(windows->main);
        QTest::newRow("lower panel") << static_cast<QWidget*>(windows->main->labelPanel) << static_cast<QWidget*>(windows->main);
    }

    void treeFollowsTheWindow()
    {
        QFETCH(QWidget*, control);
        QFETCH(QWidget*, container);
        QAccessibleInterface* child = QAccessible::queryAccessibleInterface(control);
        QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(container);
        QVERIFY(child && parent);
        // Comparing pointers works because Qt keeps one interface per object and hands out the
        // same one on each query. The link is checked upwards here and downwards in the next line,
        // since screen readers move through the tree both ways; indexOfChild gives -1 for an
        // object that is not a child.
        QCOMPARE(child->parent(), parent);
        QVERIFY(parent->indexOfChild(child) >= 0);
    }

    void optionsFrameHoldsTheThirteenOptions()
    {
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(windows->main->optionGroup);
        QStringList options;
        // Children with other roles are skipped, and the rest are collected in tree order. The
        // comparison below then covers number, names and sequence at once: a missing, extra or
        // moved option fails it.
        for (int i = 0; i < frame->childCount(); ++i) {
            if (frame->child(i)->role() == QAccessible::RadioButton)
                options << frame->child(i)->text(QAccessible::Name);
        }
        QStringList captions;
        for (QRadioButton* option : windows->main->optionButtons())
            captions << option->text();
        QCOMPARE(options, captions);
    }

    // The message window never takes the focus; each message raises an alert on
    // it, which screen readers speak, with the text as its description.
    void messagesAreAnnouncedAsAlerts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("one line") << QByteArray("Task performed") << QStringLiteral("Task performed");
        // A carriage return separates the lines in the text passed in, while the spoken
        // description must have a newline there.
        QTest::newRow("two lines") << QByteArray("* 3 files copied *\rdone") << QStringLiteral("* 3 files copied *\ndone");
    }

    void messagesAreAnnouncedAsAlerts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, spoken);
        // The lambda below captures nothing, so it can only reach a variable with static storage.
        // Being static, the list keeps its entries between rows and has to be emptied first.
        static QList<QObject*> alerts;
        alerts.clear();
        // Offscreen there is no accessibility bus: the events are caught on their way to Qt.
        SetMessageAccessibilityUpdateForTesting([](QAccessibleEvent* event) {
            // Other accessibility events may pass through the same hook, so only alerts are noted.
            if (event->type() == QAccessible::Alert)
                alerts << event->object();
        });
        ShowTimedMessage(windows->messageWindow, text.toStdString());
        // The hook is taken out before the checks, because a failing QCOMPARE returns from the
        // function at once and would leave it in place for the following tests.
        SetMessageAccessibilityUpdateForTesting(nullptr);

        // Comparing the whole list demands exactly one alert, raised on the message window itself
        // and not on the text inside it.
        QCOMPARE(alerts, QList<QObject*>{windows->messageWindow});
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(windows->messageWindow);
        QCOMPARE(window->role(), QAccessible::AlertMessage);
        QCOMPARE(window->text(QAccessible::Description), spoken);
        windows->messageWindow->hideMessage();
    }

    // The label box and the text field are labelled by their captions, so a
    // screen reader reads "Labels" or "Search String" with them.
    void boxesAreLabelledByTheirCaptions_data()
    {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QWidget*>("caption");
        QTest::newRow("label box") << static_cast<QWidget*>(windows->main->labelBox) << static_cast<QWidget*>(windows->main->labelCaption);
        QTest::newRow("text field") << static_cast<QWidget*>(windows->main->searchField) << static_cast<QWidget*>(windows->main->searchCaption);
        QTest::newRow("date picker") << static_cast<QWidget*>(windows->main->datePicker) << static_cast<QWidget*>(windows->main->dateCaption);
        QTest::newRow("old text") << static_cast<QWidget*>(windows->replaceDialog->oldTextField) << static_cast<QWidget*>(windows->replaceDialog->oldTextCaption);
        QTest::newRow("new text") << static_cast<QWidget*>(windows->replaceDialog->newTextField) << static_cast<QWidget*>(windows->replaceDialog->newTextCaption);
    }

    void boxesAreLabelledByTheirCaptions()
    {
        QFETCH(QWidget*, control);
        QFETCH(QWidget*, caption);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        QStringList labels;
        // Collects the names of the labels tied to the control. The comparison is with a list of
        // one, so a missing caption fails and so does a second label tied to the same control.
        for (const auto& relation : iface->relations(QAccessible::Label))
            labels << relation.first->text(QAccessible::Name);
        QCOMPARE(labels, QStringList{qobject_cast<QLabel*>(caption)->text()});
    }

    // Texts that change at run time are their own names: the summary lines, the
    // version, the address and the timed message.
    void changingTextsNameThemselves()
    {
        // The two files are the ones init wrote; the subfolder "sub" does not add to the count.
        // The copy window is pointed at the same folder below and must arrive at the same
        // beginning.
        QVERIFY(windows->main->summaryLabel->text().startsWith(QStringLiteral("2 files  (")));
        QCOMPARE(accessibleName(windows->main->summaryLabel), windows->main->summaryLabel->text());
        windows->copyWindow->folderList->setDirectory(folder->path());
        windows->copyWindow->folderChanged();
        QCOMPARE(accessibleName(windows->copyWindow->summaryLabel), windows->copyWindow->summaryLabel->text());
        QVERIFY(windows->copyWindow->summaryLabel->text().startsWith(QStringLiteral("2 files  (")));
        QCOMPARE(accessibleName(windows->aboutBox->versionLabel), windows->aboutBox->versionLabel->text());
        QVERIFY(!windows->aboutBox->contactLink->text().isEmpty());
        QCOMPARE(accessibleName(windows->aboutBox->contactLink), windows->aboutBox->contactLink->text());
        ShowTimedMessage(windows->messageWindow, "Task performed");
        QCOMPARE(accessibleName(windows->messageWindow->messageText), QStringLiteral("Task performed"));
        windows->messageWindow->hideMessage();
    }

    // Nothing a user can reach is left without a name, in any window.
    void noWindowHasNamelessControls_data()
    {
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<int>("atLeast");   // named things the window surely holds
        // The lower limits keep the test from passing on nothing: a walk that stopped at the root
        // would also find no nameless objects. They are minimums, so adding controls does not
        // break the rows.
        QTest::newRow("main window") << static_cast<QWidget*>(windows->main) << 25;
        QTest::newRow("Replace dialog") << static_cast<QWidget*>(windows->replaceDialog) << 5;
        QTest::newRow("result viewer") << static_cast<QWidget*>(windows->viewer) << 3;
        QTest::newRow("copy window") << static_cast<QWidget*>(windows->copyWindow) << 4;
        QTest::newRow("message window") << static_cast<QWidget*>(windows->messageWindow) << 1;
        QTest::newRow("About box") << static_cast<QWidget*>(windows->aboutBox) << 6;
    }

    void noWindowHasNamelessControls()
    {
        QFETCH(QWidget*, window);
        QFETCH(int, atLeast);
        choose(windows->main->optionButton(Option::ModifiedAfterDate));   // shows the date picker and its caption
        // The same preparation runs whichever window the row examines, so the viewer has a line
        // and the message window a text by the time the tree is read.
        windows->viewer->addLine("a line");
        windows->replaceDialog->showDialog(true);
        ShowTimedMessage(windows->messageWindow, "Task performed");
        window->show();
        // Being exposed is enough here, as the tree is only read and no keys are sent.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QStringList nameless;
        int checked = 0;
        collectNameless(QAccessible::queryAccessibleInterface(window), QString(), nameless, checked);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
        QVERIFY2(checked >= atLeast, qPrintable(QString::number(checked)));
        // init does not hide the About box, so the row that shows it puts it away itself.
        if (window == windows->aboutBox)
            windows->aboutBox->hide();
    }

    // Pairs options with the caption they give the text field. The test first chooses an option
    // with another caption: LineByNumber ("Line Number") before the "Group" row, and FileNameGroup
    // ("Group") before the others. A name that failed to follow would then still be the old one.
    void textFieldNameFollowsItsCaption_data()
    {
        QTest::addColumn<QRadioButton*>("option");
        QTest::addColumn<QString>("caption");
        QTest::newRow("File Name Group") << windows->main->optionButton(Option::FileNameGroup)
            << QStringLiteral("Group");
        QTest::newRow("Line by Number") << windows->main->optionButton(Option::LineByNumber)
            << QStringLiteral("Line Number");
        QTest::newRow("Number of Line") << windows->main->optionButton(Option::NumberOfLine)
            << QStringLiteral("Search String");
        QTest::newRow("Find in File Names") << windows->main->optionButton(Option::FindInFileNames)
            << QStringLiteral("Search String");
    }

    void textFieldNameFollowsItsCaption()
    {
        QFETCH(QRadioButton*, option);
        QFETCH(QString, caption);
        // Start from a caption that differs, so the change is seen.
        choose(caption == QStringLiteral("Group")
            ? windows->main->optionButton(Option::LineByNumber) : windows->main->optionButton(Option::FileNameGroup));
        choose(option);

        QCOMPARE(windows->main->searchCaption->text(), caption);
        QCOMPARE(accessibleName(windows->main->searchField), caption);
        // Set on the field itself, not only found through its caption: changing
        // the property is what tells a running screen reader about the new name.
        QCOMPARE(windows->main->searchField->accessibleName(), caption);
    }

    void mnemonicsPressTheirButtons_data()
    {
        QTest::addColumn<QPushButton*>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("Alt+O") << windows->main->okButton << int(Qt::Key_O);
        QTest::newRow("Alt+A") << windows->main->selectAllButton << int(Qt::Key_A);
        QTest::newRow("Alt+C") << windows->main->closeButton << int(Qt::Key_C);
    }

    void mnemonicsPressTheirButtons()
    {
        QFETCH(QPushButton*, button);
        QFETCH(int, key);
        // The spy is connected before the key is sent, so no click can be missed, and the count of
        // one also catches a mnemonic that fires twice.
        QSignalSpy clicks(button, &QPushButton::clicked);
        // From the text field, whose own keys must not swallow the mnemonic.
        windows->main->searchField->setFocus();
        QTest::keyClick(windows->main->searchField, Qt::Key(key), Qt::AltModifier);
        // A button reached by its mnemonic is pressed with a short animation and emits clicked
        // when it ends, hence the wait instead of an immediate comparison.
        QTRY_COMPARE(clicks.count(), 1);
        if (button == windows->main->selectAllButton) {
            QCOMPARE(windows->main->fileList->count(), 2);
            QVERIFY(windows->main->fileList->isSelected(0) && windows->main->fileList->isSelected(1));
        } else if (button == windows->main->okButton) {
            // The run goes on a worker thread: its count line comes when it ends.
            QTRY_VERIFY_WITH_TIMEOUT(!windows->main->runInProgress(), 60000);
            QVERIFY(windows->viewer->isVisible());
            // The last line is read with value(), which gives an empty string for an index out of
            // range. While the viewer has no lines the index is -1, and the check goes on waiting
            // instead of failing an assertion.
            QTRY_COMPARE(windows->viewer->lines().value(windows->viewer->lines().size() - 1), QStringLiteral("0 lines found"));
        } else {
            // Close hides the main window without destroying it, so it can be shown and activated
            // again for the rows that follow.
            QVERIFY(!windows->main->isVisible());
            QVERIFY(activate(windows->main));
        }
    }

    // Each row starts from a control that handles keys in its own way and might keep Enter for
    // itself. The date picker is paired with ModifiedAfterDate, the option that shows it; a hidden
    // control could not take the focus.
    void enterPressesOk_data()
    {
        QTest::addColumn<QWidget*>("focus");
        QTest::addColumn<QRadioButton*>("option");
        QTest::newRow("text field") << static_cast<QWidget*>(windows->main->searchField)
            << windows->main->optionButton(Option::FindInFiles);
        QTest::newRow("option button") << static_cast<QWidget*>(windows->main->optionButton(Option::FindInFiles))
            << windows->main->optionButton(Option::FindInFiles);
        QTest::newRow("file list") << static_cast<QWidget*>(windows->main->fileList)
            << windows->main->optionButton(Option::FindInFiles);
        QTest::newRow("label box") << static_cast<QWidget*>(windows->main->labelBox)
            << windows->main->optionButton(Option::FindInFiles);
        QTest::newRow("date picker") << static_cast<QWidget*>(windows->main->datePicker)
            << windows->main->optionButton(Option::ModifiedAfterDate);
    }

    void enterPressesOk()
    {
        QFETCH(QWidget*, focus);
        QFETCH(QRadioButton*, option);
        choose(option);
        windows->main->searchField->setText(QStringLiteral("total"));
        QSignalSpy clicks(windows->main->okButton, &QPushButton::clicked);
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        // The key goes to whichever widget really holds the focus, as it would from a keyboard,
        // and has to find its way to OK from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // No waiting here: the click must have happened by the time the key has been handled.
        // Exactly one is expected, so a control that presses OK in addition to the window's own
        // handling fails.
        QCOMPARE(clicks.count(), 1);
        QTRY_VERIFY(!windows->main->runInProgress());   // the run goes on after the click
        // Only a.txt contains "total", which gives the single hit in the count line. The whole
        // list is compared, so lines left over from earlier rows would show up too. The date
        // option is checked through the message window instead.
        if (option == windows->main->optionButton(Option::FindInFiles))
            QCOMPARE(windows->viewer->lines(), QStringList({QStringLiteral("total"), QStringLiteral("a.txt"),
                                                  QStringLiteral("1 lines found")}));
        else
            QCOMPARE(windows->messageWindow->messageText->text(), QStringLiteral("Task performed"));
    }

    void aboutBoxEnterPressesOk()
    {
        // F1 opens a modal box, and its event loop keeps the key click below from returning until
        // the box is closed. The closing key therefore has to be scheduled beforehand; the timer
        // fires inside that loop and waits for the box to become the active modal window.
        QTimer::singleShot(0, this, [this] {
            QTRY_VERIFY(QApplication::activeModalWidget() == windows->aboutBox);
            QTest::keyClick(windows->aboutBox, Qt::Key_Return);
        });
        QTest::keyClick(windows->main, Qt::Key_F1);
        // Accepted shows that the box was closed through OK. Just closing it in some other way, as
        // Esc does, would leave Rejected.
        QCOMPARE(windows->aboutBox->result(), int(QDialog::Accepted));
        QVERIFY(!windows->aboutBox->isVisible());
    }

    // The second column is the input control the option puts between itself and the file list, or
    // null where the option has none.
    void tabWalksTheMainWindowInDesignedOrder_data()
    {
        QTest::addColumn<QRadioButton*>("option");
        QTest::addColumn<QWidget*>("input");
        QTest::newRow("text field") << windows->main->optionButton(Option::FindInFiles)
            << static_cast<QWidget*>(windows->main->searchField);
        QTest::newRow("date picker") << windows->main->optionButton(Option::ModifiedAfterDate)
            << static_cast<QWidget*>(windows->main->datePicker);
        QTest::newRow("last option") << windows->main->optionButton(Option::NumberOfLine)
            << static_cast<QWidget*>(windows->main->searchField);
        QTest::newRow("no input") << windows->main->optionButton(Option::DeleteFiles) << static_cast<QWidget*>(nullptr);
    }

    void tabWalksTheMainWindowInDesignedOrder()
    {
        QFETCH(QRadioButton*, option);
        QFETCH(QWidget*, input);
        choose(option);
        // The options are one stop: the chosen one; the arrow keys move between them.
        WidgetList expected{windows->main->driveBox, windows->main->folderList, option};
        if (input)
            expected << input;
        // The pattern switches follow the text field of the options that search for its text.
        if (input == windows->main->searchField)
            expected << windows->main->wholeWordButton << windows->main->regularExpressionButton;
        // With Find in Files the list comes to 15 entries when Undo is disabled: three up to the
        // option, the text field, two switches, these five, three more buttons and the drive box
        // again. That makes 14 steps; the date picker row has two entries fewer and the row
        // without input three fewer.
        expected << windows->main->fileList << windows->main->labelBox << windows->main->subfoldersBox
                 << windows->main->scopeButton << windows->main->closeButton;
        // Undo is a stop while it has something to undo (the Enter test's runs left some).
        if (windows->main->undoButton->isEnabled())
            expected << windows->main->undoButton;
        // The drive box ends the list as it began it, so the walk has to come full circle and no
        // stop can hide between OK and the start.
        expected << windows->main->selectAllButton << windows->main->jobsButton << windows->main->okButton
                 << windows->main->driveBox;
        const WidgetList forwards = walkFocus(windows->main, windows->main->driveBox, mainControls(),
                                              int(expected.size()) - 1);
        QVERIFY2(forwards == expected, qPrintable(describe(forwards)));

        // As the list begins and ends with the drive box, its reverse does too, and the walk with
        // Shift+Tab can start from the same control.
        WidgetList reversed(expected.rbegin(), expected.rend());
        const WidgetList backwards = walkFocus(windows->main, windows->main->driveBox, mainControls(),
                                               int(expected.size()) - 1, true);
        QVERIFY2(backwards == reversed, qPrintable(describe(backwards)));
    }

    void arrowKeysMoveBetweenOptions()
    {
        // init has left Find in Files chosen, so the first Down starts from the checked button. It
        // must move both the focus and the check mark, because the options are a single Tab stop
        // and the arrows are the way to change the choice by keyboard.
        windows->main->optionButton(Option::FindInFiles)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(windows->main->optionButton(Option::FindInFiles), Qt::Key_Down);
        QVERIFY(windows->main->optionButton(Option::FindInFileNames)->hasFocus());
        QVERIFY(windows->main->optionButton(Option::FindInFileNames)->isChecked());
        QCOMPARE(windows->main->searchCaption->text(), QStringLiteral("Search String"));
        // The first step ends on an option with the same "Search String" caption as before. This
        // second one reaches File Name Group, so the change to "Group" shows that the arrow keys
        // also run the handler that a click runs.
        QTest::keyClick(windows->main->optionButton(Option::FindInFileNames), Qt::Key_Down);
        QVERIFY(windows->main->optionButton(Option::FileNameGroup)->isChecked());
        QCOMPARE(accessibleName(windows->main->searchField), QStringLiteral("Group"));
    }

    // Each order starts and ends with the same control, so the walk must close its circle. The two
    // rows for the Replace dialog differ in their stops: without the case box the review box drops
    // out as well.
    void tabWalksTheSecondaryWindows_data()
    {
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<WidgetList>("order");
        QTest::newRow("Replace dialog with case box")
            << static_cast<QWidget*>(windows->replaceDialog)
            << WidgetList{windows->replaceDialog->oldTextField, windows->replaceDialog->newTextField,
                          windows->replaceDialog->caseBox, windows->replaceDialog->wholeWordBox,
                          windows->replaceDialog->regularExpressionBox, windows->replaceDialog->reviewBox,
                          windows->replaceDialog->oldTextField};
        QTest::newRow("Replace dialog without case box")
            << static_cast<QWidget*>(windows->replaceDialog)
            << WidgetList{windows->replaceDialog->oldTextField, windows->replaceDialog->newTextField,
                          windows->replaceDialog->wholeWordBox, windows->replaceDialog->regularExpressionBox,
                          windows->replaceDialog->oldTextField};
        QTest::newRow("copy window")
            << static_cast<QWidget*>(windows->copyWindow)
            << WidgetList{windows->copyWindow->driveBox, windows->copyWindow->folderList, windows->copyWindow->fileList,
                          windows->copyWindow->driveBox};
    }

    void tabWalksTheSecondaryWindows()
    {
        QFETCH(QWidget*, window);
        QFETCH(WidgetList, order);
        // Whether the expected order contains the case box decides which option opens the dialog:
        // ReplaceString for the row that has it, ReplaceInFileNames for the other.
        if (window == windows->replaceDialog)
            choose(windows->main->optionButton(order.contains(windows->replaceDialog->caseBox)
                                                   ? Option::ReplaceString
                                                   : Option::ReplaceInFileNames));
        else
            choose(windows->main->optionButton(Option::CopyFiles));
        // The expected order also serves as the list of known controls. A stop that is not in it
        // is recorded as the bare focus widget and so shows up as a difference.
        const WidgetList visited = walkFocus(window, order.first(), order, int(order.size()) - 1);
        QVERIFY2(visited == order, qPrintable(describe(visited)));
    }

    void escapeHidesTheSecondaryWindows_data()
    {
        QTest::addColumn<QRadioButton*>("option");
        QTest::addColumn<QWidget*>("window");
        QTest::newRow("Replace dialog") << windows->main->optionButton(Option::ReplaceString)
            << static_cast<QWidget*>(windows->replaceDialog);
        QTest::newRow("copy window") << windows->main->optionButton(Option::CopyFiles)
            << static_cast<QWidget*>(windows->copyWindow);
        QTest::newRow("result viewer") << windows->main->optionButton(Option::ModifiedAfterDate)
            << static_cast<QWidget*>(windows->viewer);
        // No option belongs to the message window; the null tells the test to bring it up with a
        // message instead.
        QTest::newRow("message window") << static_cast<QRadioButton*>(nullptr) << static_cast<QWidget*>(windows->messageWindow);
    }

    void escapeHidesTheSecondaryWindows()
    {
        QFETCH(QRadioButton*, option);
        QFETCH(QWidget*, window);
        // With the old file gone, any setting found at the end must have been written after this
        // point.
        QFile::remove(QString::fromStdString(SettingsFilePath()));
        if (option)
            choose(option);
        else
            ShowTimedMessage(windows->messageWindow, "Task performed");
        QVERIFY(activate(window));
        // A window without a focused child gets the key itself; otherwise the key goes to the
        // child, and Esc must get from there to the window.
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(windows->main->isVisible());

        // Hidden, not destroyed, and closed the way the close button closes it:
        // the windows that keep settings have written them.
        if (window == windows->copyWindow) {
            // The stored folder is compared with the one the file list shows at that moment, so a
            // stale or default path would not pass.
            QCOMPARE(storedSetting("CopyForm_1", "Directory2"), windows->copyWindow->fileList->directory());
            QVERIFY(!storedSetting("CopyForm_1", "fCopy").empty());
        } else if (window == windows->viewer) {
            QVERIFY(!storedSetting("Form3_1", "fMemo").empty());
        }
    }

    // The viewer's menu: Alt+C closes it (and saves its place), Alt+P prints.
    void viewerMenuMnemonics()
    {
        QFile::remove(QString::fromStdString(SettingsFilePath()));
        windows->viewer->showViewer();
        QVERIFY(activate(windows->viewer));
        // Makes the recorded print dialog answer as if cancelled, so Alt+P goes as far as asking
        // and no further. It is set back to true afterwards for the tests that follow.
        dialogs.acceptPrintDialog = false;
        QTest::keyClick(windows->viewer->resultText, Qt::Key_P, Qt::AltModifier);
        // Menu mnemonics may take effect after the key call has returned, so the result is waited
        // for. The count starts from the clear() in init, and one means that the dialog was asked
        // for once.
        QTRY_COMPARE(dialogs.printDialogs, 1);
        dialogs.acceptPrintDialog = true;
        QTest::keyClick(windows->viewer->resultText, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!windows->viewer->isVisible());
        QVERIFY(!storedSetting("Form3_1", "fMemo").empty());
    }

    void escapeClosesTheAboutBox()
    {
        QTimer::singleShot(0, this, [this] {
            QTRY_VERIFY(QApplication::activeModalWidget() == windows->aboutBox);
            // As in the Enter test, this runs inside the modal loop that F1 starts. Here the key
            // goes to the OK button, so Esc must pass from the focused button up to the dialog,
            // and the result must be Rejected even though OK received it.
            QTest::keyClick(windows->aboutBox->okButton, Qt::Key_Escape);
        });
        QTest::keyClick(windows->main, Qt::Key_F1);
        QCOMPARE(windows->aboutBox->result(), int(QDialog::Rejected));
        QVERIFY(!windows->aboutBox->isVisible());
    }

    // Esc belongs to the secondary windows: in the main window it closes nothing.
    void escapeLeavesTheMainWindowOpen()
    {
        // The key is sent to a field that has the focus, the same situation in which Esc hides a
        // secondary window.
        windows->main->searchField->setFocus();
        QTest::keyClick(windows->main->searchField, Qt::Key_Escape);
        QVERIFY(windows->main->isVisible());
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots. The class
// with Q_OBJECT is defined in a source file, so the generated moc code has to be included after
// it.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
