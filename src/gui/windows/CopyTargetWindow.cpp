#include "windows/CopyTargetWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include "app/Dialogs.h"
#include "app/MessageText.h"
#include "app/Forms.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "app/WindowGeometry.h"
#include "platform/Drives.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "util/Errors.h"
#include "util/FolderSummary.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/FileListBox.h"
#include "windows/MessageWindow.h"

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

    DriveComboBox2 = new ::DriveComboBox(this);
    DriveComboBox2->setAccessibleName(tr("Drive"));
    DirectoryListBox2 = new ::DirectoryListBox(this);
    DirectoryListBox2->setAccessibleName(tr("Folders"));
    FileListBox2 = new ::FileListBox(this);
    FileListBox2->setAccessibleName(tr("Files in the target folder"));
    FileListBox2->setLabel("*.*");
    lbFiles = new QLabel(this);

    connect(DriveComboBox2, &::DriveComboBox::driveChanged, this,
            [this] { RunGuarded([this] { DriveComboBox2Change(); }); });
    connect(DirectoryListBox2, &::DirectoryListBox::entryActivated, this,
            [this] { RunGuarded([this] { DirectoryListBox2Change(); }); });
    layoutControls();
    outerSize_.remember(*this);

    // Until the settings are restored (and when their reading stops early), the
    // lists show the process's current folder, so a copy run always has a target
    // the user can see.
    RunGuarded([this] { DirectoryListBox2->setDirectory(vantor::CurrentFolder()); });
    DriveComboBox2->followFolder(DirectoryListBox2->directory());
    RunGuarded([this] { DirectoryListBox2Change(); });
}

void CopyTargetWindow::layoutControls()
{
    // Designed for a client area of about 284 x 246; the lists grow with the window.
    const int clientWidth = width();
    const int clientHeight = height();
    DriveComboBox2->setGeometry(2, 2, 137, 19);
    DirectoryListBox2->setGeometry(2, 24, 134, std::max(40, clientHeight - 24 - 22));
    FileListBox2->setGeometry(142, 2, std::max(40, clientWidth - 142 - 2), std::max(40, clientHeight - 2 - 22));
    lbFiles->setGeometry(144, clientHeight - 18, std::max(40, clientWidth - 146), 16);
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

void CopyTargetWindow::FormCreate()
{
    const vantor::ProfileFile settings(SettingsFilePath());
    const std::string geometry = settings.ReadString(kSection, "fCopy", "");
    if (!geometry.empty()) {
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
    char drive = drives.driveOf(startFolder);
    if (!storedDrive.empty() && vantor::DriveUsable(storedDrive[0], drives))
        drive = static_cast<char>(std::tolower(static_cast<unsigned char>(storedDrive[0])));
    if (drive != DriveComboBox2->drive())
        DriveComboBox2->setDrive(drive);   // runs DriveComboBox2Change
    else
        DriveComboBox2Change();

    const std::string storedFolder = settings.ReadString(kSection, "Directory2", "");
    const std::string folder = !storedFolder.empty() && vantor::FolderExists(storedFolder)
                                   ? storedFolder
                                   : startFolder;
    DirectoryListBox2->setDirectory(folder);
    DriveComboBox2->followFolder(DirectoryListBox2->directory());
    DirectoryListBox2Change();
}

void CopyTargetWindow::SaveSettings()
{
    SettingsWrites settings(kSection);
    settings.write("Drive2", std::string(1, DriveComboBox2->drive()));
    settings.write("Directory2", FileListBox2->directory());
    if (IsNormalState(*this))
        settings.write("fCopy", GeometryValue(*this));
    settings.finish();
}

void CopyTargetWindow::DriveComboBox2Change()
{
    const char drive = DriveComboBox2->drive();
    try {
        DirectoryListBox2->setDrive(drive);
        FileListBox2->setDirectory(DirectoryListBox2->directory());
        DirectoryListBox2Change();
    } catch (const vantor::InOutError&) {
        if (drive == 'a')
            Dialogs().showMessage(FromQt(tr("No disk in drive a:")));
    }
}

void CopyTargetWindow::DirectoryListBox2Change()
{
    DirectoryListBox2->openSelected();
    FileListBox2->setDirectory(DirectoryListBox2->directory());
    const std::int64_t kiloBytes = vantor::FolderSizeKB(FileListBox2->directory());
    lbFiles->setText(FileListSummary(static_cast<std::size_t>(FileListBox2->count()), kiloBytes));
}

std::string CopyTargetWindow::targetFolder() const
{
    return DirectoryListBox2->directory();
}

void CopyTargetWindow::showWindow()
{
    show();
    raise();
}

void CopyTargetWindow::keyPressEvent(QKeyEvent* event)
{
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
    RunGuarded([this] { SaveSettings(); });
    event->accept();
}
