/*
 * Keeps a drive box, a folder list, a file list and a summary line on one target folder, and
 * carries that folder and the window's geometry over in the settings. A change runs downwards:
 * driveChanged sets the folder list, folderChanged passes its folder to the file list, and
 * renewSummary reads the file list. Handlers started by signals run inside RunGuarded, while
 * restoreSettings and saveSettings let their errors reach the caller. Closing the window is what
 * saves its state here.
 */
#include "windows/CopyTargetWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include "app/Dialogs.h"
#include "app/TextConversion.h"
#include "app/MessageText.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "app/WindowGeometry.h"
#include "platform/Drives.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "util/Errors.h"
#include "platform/FolderListing.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/FileListBox.h"

namespace {
const char* const kSection = "CopyForm_1";
constexpr int kDesignLeft = 350;
constexpr int kDesignTop = 2;
constexpr int kDesignWidth = 292;
constexpr int kDesignHeight = 273;
}  // namespace

CopyTargetWindow::CopyTargetWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Copy to"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    move(kDesignLeft, kDesignTop);
    resize(kDesignWidth, kDesignHeight);

    driveBox = new ::DriveComboBox(this);
    driveBox->setAccessibleName(tr("Drive"));
    folderList = new ::DirectoryListBox(this);
    folderList->setAccessibleName(tr("Folders"));
    fileList = new ::FileListBox(this);
    fileList->setAccessibleName(tr("Files in the target folder"));
    fileList->setLabel("*.*");
    summaryLabel = new QLabel(this);

    connect(driveBox, &::DriveComboBox::driveChanged, this,
            [this] { RunGuarded([this] { driveChanged(); }); });
    connect(folderList, &::DirectoryListBox::entryActivated, this,
            [this] { RunGuarded([this] { folderChanged(); }); });
    // Needed here because a hidden widget gets its resize event only when it is shown; until then
    // the controls would have no places.
    layoutControls();
    outerSize_.remember(*this);

    // Until the settings are restored (and when their reading stops early), the
    // lists show the process's current folder, so a copy run always has a target
    // the user can see.
    RunGuarded([this] { folderList->setDirectory(vantor::CurrentFolder()); });
    driveBox->followFolder(folderList->directory());
    RunGuarded([this] { folderChanged(); });
}

void CopyTargetWindow::layoutControls()
{
    // Laid out for a client area of about 284 x 246; the lists grow with the window.
    const int clientWidth = width();
    // With a height of 246 the folder list gets 200 and the file list 222, so both end at 224 and
    // the summary line starts at 228. The lower limit of 40 keeps the sizes positive in a very
    // small window.
    const int clientHeight = height();
    driveBox->setGeometry(2, 2, 137, 19);
    folderList->setGeometry(2, 24, 134, std::max(40, clientHeight - 24 - 22));
    fileList->setGeometry(142, 2, std::max(40, clientWidth - 142 - 2), std::max(40, clientHeight - 2 - 22));
    summaryLabel->setGeometry(144, clientHeight - 18, std::max(40, clientWidth - 146), 16);
}

void CopyTargetWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void CopyTargetWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    outerSize_.fitOnShow(*this);
}

void CopyTargetWindow::restoreSettings()
{
    const vantor::ProfileFile settings(SettingsFilePath());
    const std::string geometry = settings.ReadString(kSection, "fCopy", "");
    if (!geometry.empty()) {
        // A bad geometry value ends the whole restore: the exception goes on to the caller, and
        // drive and folder stay as they were before the call.
        try {
            ApplyGeometryValue(*this, geometry);
        } catch (...) {
            outerSize_.remember(*this);   // the fields before the bad one stay applied
            throw;
        }
        outerSize_.remember(*this);
    }

    // Without a usable stored drive or folder: the start folder (the executable's
    // in portable mode, else the home folder) and its drive.
    const std::string startFolder = StartFolder();
    const vantor::DriveTable drives = vantor::DriveTable::System();
    const std::string storedDrive = settings.ReadString(kSection, "Drive2", "");
    // The start folder's drive holds unless the stored one is usable. Only the first character of
    // the stored text counts, so "D:" gives 'd'; the cast to unsigned char is there because
    // tolower must not get a negative value.
    char drive = drives.driveOf(startFolder);
    if (!storedDrive.empty() && vantor::DriveUsable(storedDrive[0], drives))
        drive = static_cast<char>(std::tolower(static_cast<unsigned char>(storedDrive[0])));
    // Both branches run driveChanged once, so the lists are filled even when the box already
    // stands on the wanted drive.
    if (drive != driveBox->drive())
        driveBox->setDrive(drive);   // runs driveChanged
    else
        driveChanged();

    // The folder comes after the drive, because driveChanged moves the folder list and would
    // overwrite it. The folder also has the last word: if the stored one is gone, the start folder
    // is shown and the drive box follows it.
    const std::string storedFolder = settings.ReadString(kSection, "Directory2", "");
    const std::string folder = !storedFolder.empty() && vantor::FolderExists(storedFolder)
                                   ? storedFolder
                                   : startFolder;
    folderList->setDirectory(folder);
    driveBox->followFolder(folderList->directory());
    folderChanged();
}

void CopyTargetWindow::saveSettings()
{
    SettingsWrites settings(kSection);
    settings.write("Drive2", std::string(1, driveBox->drive()));
    settings.write("Directory2", fileList->directory());
    // In any other window state the geometry stored earlier is left alone.
    if (IsNormalState(*this))
        settings.write("fCopy", GeometryValue(*this));
    settings.finish();
}

void CopyTargetWindow::driveChanged()
{
    const char drive = driveBox->drive();
    // An InOutError ends the change here, with a message for drive a and without one for other
    // drives. Other exceptions pass to the caller, which for the signal is RunGuarded.
    try {
        folderList->setDrive(drive);
        fileList->setDirectory(folderList->directory());
        folderChanged();
    } catch (const vantor::InOutError&) {
        if (drive == 'a')
            Dialogs().showMessage(FromQt(tr("No disk in drive a:")));
    }
}

void CopyTargetWindow::folderChanged()
{
    // The selected entry is opened before directory() is read, so the file list gets the folder
    // that results from it. The summary comes last because it takes both count and folder from the
    // file list.
    folderList->openSelected();
    fileList->setDirectory(folderList->directory());
    renewSummary();
}

void CopyTargetWindow::renewSummary()
{
    const std::int64_t kiloBytes = vantor::FolderSizeKB(fileList->directory());
    summaryLabel->setText(FileListSummary(static_cast<std::size_t>(fileList->count()), kiloBytes));
}

std::string CopyTargetWindow::targetFolder() const
{
    return folderList->directory();
}

void CopyTargetWindow::showWindow()
{
    show();
    raise();
}

void CopyTargetWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc closes; with a modifier the key goes to the base class. close() leads to
    // closeEvent, so the settings are saved this way too.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CopyTargetWindow::closeEvent(QCloseEvent* event)
{
    // The user must always be able to close the window: a failed write is shown
    // and the window hides all the same.
    RunGuarded([this] { saveSettings(); });
    event->accept();
}
