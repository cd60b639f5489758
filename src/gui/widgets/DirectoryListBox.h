#pragma once
// The folder list: the current folder as the chain of its parents (root first,
// each one step further in) followed by its sub-folders. Remembers the folder
// per drive, so returning to a drive comes back to where the user was.
#include <QListWidget>
#include <string>

class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // The folder shown: absolute, without a trailing "/" (the root is "/").
    std::string directory() const;
    // Enters the folder. Throws InOutError when it cannot be read; the list then
    // stays on the old folder. Emits directoryChanged() when the folder changed.
    void setDirectory(const std::string& path);
    // Goes to the folder the drive was last in (at first its root).
    void setDrive(char letter);
    // Enters the folder of the highlighted entry; nothing when it is the current one.
    void openSelected();
    // Full path of the highlighted entry (empty when none is highlighted).
    std::string selectedPath() const;

signals:
    void directoryChanged();
    // The user clicked an entry or moved the highlight with the keys.
    void entryActivated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const std::vector<std::string>& subfolders);

    std::string directory_;
};
