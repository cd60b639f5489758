#pragma once
// The "Copy to" window: the target folder of Copy Selected Files, with the files
// already there and a summary line. Closing only hides it; a copy run uses the
// folder it shows last, visible or not (targetFolder()).
#include <QWidget>
#include <cstdint>
#include <string>

#include "app/WindowGeometry.h"

class QLabel;
class DriveComboBox;
class DirectoryListBox;
class FileListBox;

class CopyTargetWindow : public QWidget {
    Q_OBJECT
public:
    explicit CopyTargetWindow(QWidget* parent = nullptr);

    ::DriveComboBox* driveBox = nullptr;
    ::DirectoryListBox* folderList = nullptr;
    ::FileListBox* fileList = nullptr;
    QLabel* summaryLabel = nullptr;

    void restoreSettings();
    void saveSettings();
    void driveChanged();
    void folderChanged();
    // The summary line anew from the list as it stands and the folder's size.
    void renewSummary();
    // Shows without modality, or brings to the front.
    void showWindow();
    std::string targetFolder() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc closes the window as its close button does.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutControls();
    PendingOuterSize outerSize_;
};
