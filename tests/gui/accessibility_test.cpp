// Screen-reader names and keyboard use of the real windows: every control
// answers QAccessible with a name that matches its caption or role, the button
// mnemonics work, Tab walks the set order, Enter presses OK and Esc closes
// the secondary windows.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/Forms.h"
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

using vantor::testing::TempFolder;
using WidgetList = QList<QWidget*>;

Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

QString accessibleName(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QAccessible::Role accessibleRole(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}

// Roles of the things a user reads or works with; containers, scroll bars and
// the like need no names of their own.
bool needsName(QAccessible::Role role)
{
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
    if (!iface || depth > 6 || iface->state().invisible)
        return;
    const QString here = path + QLatin1Char('/') + QString::fromLatin1(iface->object()
        ? iface->object()->metaObject()->className() : "?");
    if (needsName(iface->role())) {
        ++checked;
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            nameless << here;
    }
    // The entries of a list are named by their own texts; only the list itself is checked.
    if (iface->role() == QAccessible::List || iface->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        collectNameless(iface->child(i), here, nameless, checked, depth + 1);
}

// The control that owns the focus widget (an editable box's inner line edit
// belongs to the box), or the focus widget itself.
QWidget* owningControl(QWidget* focus, const WidgetList& controls)
{
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (controls.contains(widget))
            return widget;
    }
    return focus;
}

QString describe(const WidgetList& widgets)
{
    QStringList names;
    for (QWidget* widget : widgets)
        names << (widget ? accessibleName(widget) : QStringLiteral("<none>"));
    return names.join(QStringLiteral(" > "));
}

bool activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    TempFolder settings;
    TempFolder state;
    std::unique_ptr<TempFolder> folder;

    void choose(QRadioButton* option)
    {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(5, option->height() / 2));
        QVERIFY(option->isChecked());
    }

    // Presses Tab (or Shift+Tab) from the start control and records which control
    // has the focus after each press.
    WidgetList walkFocus(QWidget* window, QWidget* start, const WidgetList& controls, int presses,
                         bool backwards = false)
    {
        if (!activate(window))
            return {};
        start->setFocus(Qt::TabFocusReason);
        WidgetList visited{owningControl(QApplication::focusWidget(), controls)};
        for (int i = 0; i < presses; ++i) {
            // Tab first walks the date picker's day, month and year, as in every
            // date field; a few presses move on to the next control.
            QWidget* current = visited.last();
            for (int press = 0; press < 4 && owningControl(QApplication::focusWidget(), controls) == current; ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                                backwards ? Qt::ShiftModifier : Qt::NoModifier);
            }
            visited << owningControl(QApplication::focusWidget(), controls);
        }
        return visited;
    }

    WidgetList mainControls() const
    {
        WidgetList controls{MainForm->driveBox, MainForm->folderList, MainForm->searchField,
                            MainForm->datePicker, MainForm->fileList, MainForm->labelBox,
                            MainForm->closeButton, MainForm->undoButton, MainForm->selectAllButton, MainForm->okButton};
        for (QRadioButton* option : MainForm->optionButtons())
            controls << option;
        return controls;
    }

    std::string storedSetting(const char* section, const char* key) const
    {
        return vantor::ProfileFile(SettingsFilePath()).ReadString(section, key, "");
    }

private slots:
    void initTestCase()
    {
        // An undo history of this test's own: the Undo button's state is its runs'.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.path()));
        SetSettingsFolderForTesting(settings.path());
        SetDialogs(&dialogs);
        CreateForms();
        QVERIFY(activate(MainForm));
    }

    void cleanupTestCase()
    {
        DestroyForms();
        SetDialogs(nullptr);
    }

    void init()
    {
        dialogs.clear();
        folder = std::make_unique<TempFolder>();
        folder->write("a.txt", "total\r\n");
        folder->write("b.txt", "none\r\n");
        folder->makeFolder("sub");
        MainForm->folderList->setDirectory(folder->path());
        MainForm->folderChanged();
        MainForm->labelBox->setEditText(QStringLiteral("*.*"));
        MainForm->labelChanged();
        MainForm->searchField->clear();
        choose(MainForm->rbNumbers);   // so that choosing Find in Files runs its handler
        choose(MainForm->rbFind);
        for (QWidget* window : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3),
                                static_cast<QWidget*>(CopyForm), static_cast<QWidget*>(MsgForm)})
            window->hide();
        QVERIFY(activate(MainForm));
    }

    void cleanup()
    {
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        MainForm->folderList->setDirectory(settings.path());
        folder.reset();
    }

    void controlsAreNamedAfterCaptionOrRole_data()
    {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");

        const char* const captions[] = {"Find in Files", "Find in File Names", "File Name Group",
                                        "Replace String", "Replace Str in File Names",
                                        "File Names LowerCase", "First Letter UpperCase",
                                        "Modified after Date", "Copy Selected Files",
                                        "Delete Selected Files", "Print Names of Files",
                                        "Line by Number", "Number of Line"};
        const auto options = MainForm->optionButtons();
        for (std::size_t i = 0; i < options.size(); ++i) {
            QTest::addRow("option %s", captions[i])
                << static_cast<QWidget*>(options[i]) << QString::fromLatin1(captions[i]) << QAccessible::RadioButton;
        }
        const struct {
            const char* row;
            QWidget* control;
            const char* name;
            QAccessible::Role role;
        } rows[] = {
            {"main: text field", MainForm->searchField, "Search String", QAccessible::EditableText},
            {"main: date picker", MainForm->datePicker, "Date", QAccessible::SpinBox},
            {"main: label box", MainForm->labelBox, "Labels", QAccessible::ComboBox},
            {"main: drive box", MainForm->driveBox, "Drive", QAccessible::ComboBox},
            {"main: folder list", MainForm->folderList, "Folders", QAccessible::List},
            {"main: file list", MainForm->fileList, "Files", QAccessible::List},
            {"main: options frame", MainForm->optionGroup, "Options", QAccessible::Grouping},
            {"main: OK", MainForm->okButton, "OK", QAccessible::Button},
            {"main: Close", MainForm->closeButton, "Close", QAccessible::Button},
            {"main: Select All", MainForm->selectAllButton, "Select All", QAccessible::Button},
            {"main: label caption", MainForm->labelCaption, "Labels", QAccessible::StaticText},
            {"main: selection hint", MainForm->selectionHint, "Select files or use label selection ", QAccessible::StaticText},
            {"main: text field caption", MainForm->searchCaption, "Search String", QAccessible::StaticText},
            {"main: date caption", MainForm->dateCaption, "Date", QAccessible::StaticText},
            {"Replace: old text", Form2->oldTextField, "Replace", QAccessible::EditableText},
            {"Replace: new text", Form2->newTextField, "With", QAccessible::EditableText},
            {"Replace: case box", Form2->caseBox, "Case insignificant", QAccessible::CheckBox},
            {"Replace: window", Form2, "Replace", QAccessible::NoRole},
            {"copy: drive box", CopyForm->driveBox, "Drive", QAccessible::ComboBox},
            {"copy: folder list", CopyForm->folderList, "Folders", QAccessible::List},
            {"copy: file list", CopyForm->fileList, "Files in the target folder", QAccessible::List},
            {"copy: window", CopyForm, "Copy to", QAccessible::NoRole},
            {"viewer: text area", Form3->resultText, "Results", QAccessible::EditableText},
            {"viewer: window", Form3, "Vantor", QAccessible::NoRole},
            {"message: window", MsgForm, "Message", QAccessible::AlertMessage},
            {"main: window", MainForm, "Vantor", QAccessible::Window},
            {"main: upper panel", MainForm->folderPanel, "Folder and options", QAccessible::Grouping},
            {"main: lower panel", MainForm->labelPanel, "Labels and buttons", QAccessible::Grouping},
            {"About: picture", TheAboutBox->programIcon, "Program icon", QAccessible::Graphic},
            {"About: product", TheAboutBox->productName, "Vantor", QAccessible::StaticText},
            {"About: OK", TheAboutBox->okButton, "OK", QAccessible::Button},
            {"About: window", TheAboutBox, "Ardo", QAccessible::NoRole},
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
        for (QRadioButton* option : MainForm->optionButtons())
            QTest::newRow(qPrintable(option->text())) << static_cast<QWidget*>(option) << static_cast<QWidget*>(MainForm->optionGroup);
        QTest::newRow("Options frame") << static_cast<QWidget*>(MainForm->optionGroup) << static_cast<QWidget*>(MainForm->folderPanel);
        QTest::newRow("folder list") << static_cast<QWidget*>(MainForm->folderList) << static_cast<QWidget*>(MainForm->folderPanel);
        QTest::newRow("OK") << static_cast<QWidget*>(MainForm->okButton) << static_cast<QWidget*>(MainForm->labelPanel);
        QTest::newRow("upper panel") << static_cast<QWidget*>(MainForm->folderPanel) << static_cast<QWidget*>(MainForm);
        QTest::newRow("lower panel") << static_cast<QWidget*>(MainForm->labelPanel) << static_cast<QWidget*>(MainForm);
    }

    void treeFollowsTheWindow()
    {
        QFETCH(QWidget*, control);
        QFETCH(QWidget*, container);
        QAccessibleInterface* child = QAccessible::queryAccessibleInterface(control);
        QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(container);
        QVERIFY(child && parent);
        QCOMPARE(child->parent(), parent);
        QVERIFY(parent->indexOfChild(child) >= 0);
    }

    void optionsFrameHoldsTheThirteenOptions()
    {
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(MainForm->optionGroup);
        QStringList options;
        for (int i = 0; i < frame->childCount(); ++i) {
            if (frame->child(i)->role() == QAccessible::RadioButton)
                options << frame->child(i)->text(QAccessible::Name);
        }
        QStringList captions;
        for (QRadioButton* option : MainForm->optionButtons())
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
        QTest::newRow("two lines") << QByteArray("* 3 files copied *\rdone") << QStringLiteral("* 3 files copied *\ndone");
    }

    void messagesAreAnnouncedAsAlerts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, spoken);
        static QList<QObject*> alerts;
        alerts.clear();
        // Offscreen there is no accessibility bus: the events are caught on their way to Qt.
        SetMessageAccessibilityUpdateForTesting([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Alert)
                alerts << event->object();
        });
        ShowTimedMessage(text.toStdString());
        SetMessageAccessibilityUpdateForTesting(nullptr);

        QCOMPARE(alerts, QList<QObject*>{MsgForm});
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(MsgForm);
        QCOMPARE(window->role(), QAccessible::AlertMessage);
        QCOMPARE(window->text(QAccessible::Description), spoken);
        MsgForm->hideMessage();
    }

    // The label box and the text field are labelled by their captions, so a
    // screen reader reads "Labels" or "Search String" with them.
    void boxesAreLabelledByTheirCaptions_data()
    {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QWidget*>("caption");
        QTest::newRow("label box") << static_cast<QWidget*>(MainForm->labelBox) << static_cast<QWidget*>(MainForm->labelCaption);
        QTest::newRow("text field") << static_cast<QWidget*>(MainForm->searchField) << static_cast<QWidget*>(MainForm->searchCaption);
        QTest::newRow("date picker") << static_cast<QWidget*>(MainForm->datePicker) << static_cast<QWidget*>(MainForm->dateCaption);
        QTest::newRow("old text") << static_cast<QWidget*>(Form2->oldTextField) << static_cast<QWidget*>(Form2->oldTextCaption);
        QTest::newRow("new text") << static_cast<QWidget*>(Form2->newTextField) << static_cast<QWidget*>(Form2->newTextCaption);
    }

    void boxesAreLabelledByTheirCaptions()
    {
        QFETCH(QWidget*, control);
        QFETCH(QWidget*, caption);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        QStringList labels;
        for (const auto& relation : iface->relations(QAccessible::Label))
            labels << relation.first->text(QAccessible::Name);
        QCOMPARE(labels, QStringList{qobject_cast<QLabel*>(caption)->text()});
    }

    // Texts that change at run time are their own names: the summary lines, the
    // version, the address and the timed message.
    void changingTextsNameThemselves()
    {
        QVERIFY(MainForm->summaryLabel->text().startsWith(QStringLiteral("2 files  (")));
        QCOMPARE(accessibleName(MainForm->summaryLabel), MainForm->summaryLabel->text());
        CopyForm->folderList->setDirectory(folder->path());
        CopyForm->folderChanged();
        QCOMPARE(accessibleName(CopyForm->summaryLabel), CopyForm->summaryLabel->text());
        QVERIFY(CopyForm->summaryLabel->text().startsWith(QStringLiteral("2 files  (")));
        QCOMPARE(accessibleName(TheAboutBox->versionLabel), TheAboutBox->versionLabel->text());
        QVERIFY(!TheAboutBox->contactLink->text().isEmpty());
        QCOMPARE(accessibleName(TheAboutBox->contactLink), TheAboutBox->contactLink->text());
        ShowTimedMessage("Task performed");
        QCOMPARE(accessibleName(MsgForm->messageText), QStringLiteral("Task performed"));
        MsgForm->hideMessage();
    }

    // Nothing a user can reach is left without a name, in any window.
    void noWindowHasNamelessControls_data()
    {
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<int>("atLeast");   // named things the window surely holds
        QTest::newRow("main window") << static_cast<QWidget*>(MainForm) << 25;
        QTest::newRow("Replace dialog") << static_cast<QWidget*>(Form2) << 5;
        QTest::newRow("result viewer") << static_cast<QWidget*>(Form3) << 3;
        QTest::newRow("copy window") << static_cast<QWidget*>(CopyForm) << 4;
        QTest::newRow("message window") << static_cast<QWidget*>(MsgForm) << 1;
        QTest::newRow("About box") << static_cast<QWidget*>(TheAboutBox) << 6;
    }

    void noWindowHasNamelessControls()
    {
        QFETCH(QWidget*, window);
        QFETCH(int, atLeast);
        choose(MainForm->rbModDte);   // shows the date picker and its caption
        Form3->addLine("a line");
        Form2->showDialog(true);
        ShowTimedMessage("Task performed");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QStringList nameless;
        int checked = 0;
        collectNameless(QAccessible::queryAccessibleInterface(window), QString(), nameless, checked);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
        QVERIFY2(checked >= atLeast, qPrintable(QString::number(checked)));
        if (window == TheAboutBox)
            TheAboutBox->hide();
    }

    void textFieldNameFollowsItsCaption_data()
    {
        QTest::addColumn<QRadioButton*>("option");
        QTest::addColumn<QString>("caption");
        QTest::newRow("File Name Group") << MainForm->rbGroup << QStringLiteral("Group");
        QTest::newRow("Line by Number") << MainForm->rbLines << QStringLiteral("Line Number");
        QTest::newRow("Number of Line") << MainForm->rbNumbers << QStringLiteral("Search String");
        QTest::newRow("Find in File Names") << MainForm->rbFindFnams << QStringLiteral("Search String");
    }

    void textFieldNameFollowsItsCaption()
    {
        QFETCH(QRadioButton*, option);
        QFETCH(QString, caption);
        // Start from a caption that differs, so the change is seen.
        choose(caption == QStringLiteral("Group") ? MainForm->rbLines : MainForm->rbGroup);
        choose(option);

        QCOMPARE(MainForm->searchCaption->text(), caption);
        QCOMPARE(accessibleName(MainForm->searchField), caption);
        // Set on the field itself, not only found through its caption: changing
        // the property is what tells a running screen reader about the new name.
        QCOMPARE(MainForm->searchField->accessibleName(), caption);
    }

    void mnemonicsPressTheirButtons_data()
    {
        QTest::addColumn<QPushButton*>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("Alt+O") << MainForm->okButton << int(Qt::Key_O);
        QTest::newRow("Alt+A") << MainForm->selectAllButton << int(Qt::Key_A);
        QTest::newRow("Alt+C") << MainForm->closeButton << int(Qt::Key_C);
    }

    void mnemonicsPressTheirButtons()
    {
        QFETCH(QPushButton*, button);
        QFETCH(int, key);
        QSignalSpy clicks(button, &QPushButton::clicked);
        // From the text field, whose own keys must not swallow the mnemonic.
        MainForm->searchField->setFocus();
        QTest::keyClick(MainForm->searchField, Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(clicks.count(), 1);
        if (button == MainForm->selectAllButton) {
            QCOMPARE(MainForm->fileList->count(), 2);
            QVERIFY(MainForm->fileList->isSelected(0) && MainForm->fileList->isSelected(1));
        } else if (button == MainForm->okButton) {
            // The run goes on a worker thread: its count line comes when it ends.
            QTRY_VERIFY_WITH_TIMEOUT(!MainForm->runInProgress(), 60000);
            QVERIFY(Form3->isVisible());
            QTRY_COMPARE(Form3->lines().value(Form3->lines().size() - 1), QStringLiteral("0 lines found"));
        } else {
            QVERIFY(!MainForm->isVisible());
            QVERIFY(activate(MainForm));
        }
    }

    void enterPressesOk_data()
    {
        QTest::addColumn<QWidget*>("focus");
        QTest::addColumn<QRadioButton*>("option");
        QTest::newRow("text field") << static_cast<QWidget*>(MainForm->searchField) << MainForm->rbFind;
        QTest::newRow("option button") << static_cast<QWidget*>(MainForm->rbFind) << MainForm->rbFind;
        QTest::newRow("file list") << static_cast<QWidget*>(MainForm->fileList) << MainForm->rbFind;
        QTest::newRow("label box") << static_cast<QWidget*>(MainForm->labelBox) << MainForm->rbFind;
        QTest::newRow("date picker") << static_cast<QWidget*>(MainForm->datePicker) << MainForm->rbModDte;
    }

    void enterPressesOk()
    {
        QFETCH(QWidget*, focus);
        QFETCH(QRadioButton*, option);
        choose(option);
        MainForm->searchField->setText(QStringLiteral("total"));
        QSignalSpy clicks(MainForm->okButton, &QPushButton::clicked);
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
        QTRY_VERIFY(!MainForm->runInProgress());   // the run goes on after the click
        if (option == MainForm->rbFind)
            QCOMPARE(Form3->lines(), QStringList({QStringLiteral("total"), QStringLiteral("a.txt"),
                                                  QStringLiteral("1 lines found")}));
        else
            QCOMPARE(MsgForm->messageText->text(), QStringLiteral("Task performed"));
    }

    void aboutBoxEnterPressesOk()
    {
        QTimer::singleShot(0, this, [] {
            QTRY_VERIFY(QApplication::activeModalWidget() == TheAboutBox);
            QTest::keyClick(TheAboutBox, Qt::Key_Return);
        });
        QTest::keyClick(MainForm, Qt::Key_F1);
        QCOMPARE(TheAboutBox->result(), int(QDialog::Accepted));
        QVERIFY(!TheAboutBox->isVisible());
    }

    void tabWalksTheMainWindowInDesignedOrder_data()
    {
        QTest::addColumn<QRadioButton*>("option");
        QTest::addColumn<QWidget*>("input");
        QTest::newRow("text field") << MainForm->rbFind << static_cast<QWidget*>(MainForm->searchField);
        QTest::newRow("date picker") << MainForm->rbModDte << static_cast<QWidget*>(MainForm->datePicker);
        QTest::newRow("last option") << MainForm->rbNumbers << static_cast<QWidget*>(MainForm->searchField);
        QTest::newRow("no input") << MainForm->rbDelete << static_cast<QWidget*>(nullptr);
    }

    void tabWalksTheMainWindowInDesignedOrder()
    {
        QFETCH(QRadioButton*, option);
        QFETCH(QWidget*, input);
        choose(option);
        // The options are one stop: the chosen one; the arrow keys move between them.
        WidgetList expected{MainForm->driveBox, MainForm->folderList, option};
        if (input)
            expected << input;
        expected << MainForm->fileList << MainForm->labelBox << MainForm->closeButton;
        // Undo is a stop while it has something to undo (the Enter test's runs left some).
        if (MainForm->undoButton->isEnabled())
            expected << MainForm->undoButton;
        expected << MainForm->selectAllButton << MainForm->okButton << MainForm->driveBox;
        const WidgetList forwards = walkFocus(MainForm, MainForm->driveBox, mainControls(),
                                              int(expected.size()) - 1);
        QVERIFY2(forwards == expected, qPrintable(describe(forwards)));

        WidgetList reversed(expected.rbegin(), expected.rend());
        const WidgetList backwards = walkFocus(MainForm, MainForm->driveBox, mainControls(),
                                               int(expected.size()) - 1, true);
        QVERIFY2(backwards == reversed, qPrintable(describe(backwards)));
    }

    void arrowKeysMoveBetweenOptions()
    {
        MainForm->rbFind->setFocus(Qt::TabFocusReason);
        QTest::keyClick(MainForm->rbFind, Qt::Key_Down);
        QVERIFY(MainForm->rbFindFnams->hasFocus());
        QVERIFY(MainForm->rbFindFnams->isChecked());
        QCOMPARE(MainForm->searchCaption->text(), QStringLiteral("Search String"));
        QTest::keyClick(MainForm->rbFindFnams, Qt::Key_Down);
        QVERIFY(MainForm->rbGroup->isChecked());
        QCOMPARE(accessibleName(MainForm->searchField), QStringLiteral("Group"));
    }

    void tabWalksTheSecondaryWindows_data()
    {
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<WidgetList>("order");
        QTest::newRow("Replace dialog with case box")
            << static_cast<QWidget*>(Form2)
            << WidgetList{Form2->oldTextField, Form2->newTextField, Form2->caseBox, Form2->oldTextField};
        QTest::newRow("Replace dialog without case box")
            << static_cast<QWidget*>(Form2) << WidgetList{Form2->oldTextField, Form2->newTextField, Form2->oldTextField};
        QTest::newRow("copy window")
            << static_cast<QWidget*>(CopyForm)
            << WidgetList{CopyForm->driveBox, CopyForm->folderList, CopyForm->fileList,
                          CopyForm->driveBox};
    }

    void tabWalksTheSecondaryWindows()
    {
        QFETCH(QWidget*, window);
        QFETCH(WidgetList, order);
        if (window == Form2)
            choose(order.contains(Form2->caseBox) ? MainForm->rbReplace : MainForm->rbRepFilStr);
        else
            choose(MainForm->rbCopy);
        const WidgetList visited = walkFocus(window, order.first(), order, int(order.size()) - 1);
        QVERIFY2(visited == order, qPrintable(describe(visited)));
    }

    void escapeHidesTheSecondaryWindows_data()
    {
        QTest::addColumn<QRadioButton*>("option");
        QTest::addColumn<QWidget*>("window");
        QTest::newRow("Replace dialog") << MainForm->rbReplace << static_cast<QWidget*>(Form2);
        QTest::newRow("copy window") << MainForm->rbCopy << static_cast<QWidget*>(CopyForm);
        QTest::newRow("result viewer") << MainForm->rbModDte << static_cast<QWidget*>(Form3);
        QTest::newRow("message window") << static_cast<QRadioButton*>(nullptr) << static_cast<QWidget*>(MsgForm);
    }

    void escapeHidesTheSecondaryWindows()
    {
        QFETCH(QRadioButton*, option);
        QFETCH(QWidget*, window);
        QFile::remove(QString::fromStdString(SettingsFilePath()));
        if (option)
            choose(option);
        else
            ShowTimedMessage("Task performed");
        QVERIFY(activate(window));
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(MainForm->isVisible());

        // Hidden, not destroyed, and closed the way the close button closes it:
        // the windows that keep settings have written them.
        if (window == CopyForm) {
            QCOMPARE(storedSetting("CopyForm_1", "Directory2"), CopyForm->fileList->directory());
            QVERIFY(!storedSetting("CopyForm_1", "fCopy").empty());
        } else if (window == Form3) {
            QVERIFY(!storedSetting("Form3_1", "fMemo").empty());
        }
    }

    // The viewer's menu: Alt+C closes it (and saves its place), Alt+P prints.
    void viewerMenuMnemonics()
    {
        QFile::remove(QString::fromStdString(SettingsFilePath()));
        Form3->showViewer();
        QVERIFY(activate(Form3));
        dialogs.acceptPrintDialog = false;
        QTest::keyClick(Form3->resultText, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(dialogs.printDialogs, 1);
        dialogs.acceptPrintDialog = true;
        QTest::keyClick(Form3->resultText, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!Form3->isVisible());
        QVERIFY(!storedSetting("Form3_1", "fMemo").empty());
    }

    void escapeClosesTheAboutBox()
    {
        QTimer::singleShot(0, this, [] {
            QTRY_VERIFY(QApplication::activeModalWidget() == TheAboutBox);
            QTest::keyClick(TheAboutBox->okButton, Qt::Key_Escape);
        });
        QTest::keyClick(MainForm, Qt::Key_F1);
        QCOMPARE(TheAboutBox->result(), int(QDialog::Rejected));
        QVERIFY(!TheAboutBox->isVisible());
    }

    // Esc belongs to the secondary windows: in the main window it closes nothing.
    void escapeLeavesTheMainWindowOpen()
    {
        MainForm->searchField->setFocus();
        QTest::keyClick(MainForm->searchField, Qt::Key_Escape);
        QVERIFY(MainForm->isVisible());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
