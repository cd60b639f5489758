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

    ::DriveComboBox* DriveComboBox2 = nullptr;
    ::DirectoryListBox* DirectoryListBox2 = nullptr;
    ::FileListBox* FileListBox2 = nullptr;
    QLabel* lbFiles = nullptr;

    void FormCreate();
    void SaveSettings();
    void DriveComboBox2Change();
    void DirectoryListBox2Change();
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
