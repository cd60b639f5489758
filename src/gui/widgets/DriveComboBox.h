#pragma once
// The drive box: the system's drives under their lower-case letters, each shown
// as "<letter>: [<volume name or root>]" with a drive icon.
#include <QComboBox>
#include <string>

class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    // The letter of the drive shown, lower case.
    char drive() const;
    // Shows the drive; when it differs from the drive shown, emits driveChanged().
    // A letter that the system does not list leaves the box as it is.
    void setDrive(char letter);
    // Shows the drive that holds the folder without emitting driveChanged(), so
    // the box can follow a folder list that moved to another drive by itself.
    void followFolder(const std::string& folder);
    // Reads the drive table again; the drive shown stays when it still exists.
    void refreshDrives();

signals:
    // The shown drive changed, by the user or by setDrive().
    void driveChanged();

private:
    int indexOfDrive(char letter) const;
    void showIndexSilently(int index);

    bool silent_ = false;
};
