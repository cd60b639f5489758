#pragma once
// The file list: the files of one folder that match a label of ";"-separated
// patterns, read once per refresh into a model, so large folders stay quick.
// Several files can be selected (click, Shift and click, Ctrl and click).
// With subfolders the tree is walked on the box's worker thread, one walk after
// the other: until the listing lands the list is empty and reading() is true; a
// newer refresh supersedes an older one, whose result is dropped (and which is
// not started at all when it still waits its turn, and ends at its next folder
// when it runs, so that the newer walk does not wait for a whole tree).
#include <QListView>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TreeWalk.h"

class FileListModel;

class FileListBox : public QListView {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    // Waits for the walk going on, which touches nothing of the box.
    ~FileListBox() override;

    // Reads the folder when it differs from the one shown.
    void setDirectory(const std::string& folder);
    std::string directory() const { return directory_; }
    // Reads the folder again only when the label differs exactly (case-sensitive).
    void setLabel(const std::string& label);
    std::string label() const { return label_; }
    // Reads the folder again; the selection is cleared.
    void reread();
    // With subfolders the list holds every file of the tree below the folder, as
    // paths relative to it (ListTree), and reads it again when this changes.
    void setSubfolders(bool subfolders, const vantor::TreeScope& scope);
    bool subfolders() const { return subfolders_; }
    // With subfolders: what the walk left out, and the bytes of the tree's
    // entries that are not folders.
    const std::vector<vantor::LeftOutEntry>& leftOut() const { return leftOut_; }
    std::int64_t treeBytes() const { return treeBytes_; }
    // True from a refresh with subfolders until its listing is in the list.
    bool reading() const { return reading_ != nullptr; }
    // True while any walk runs or waits its turn, also one a newer refresh superseded.
    bool walking() const;
    // Blocks until the listing being read is in the list (at once when none is);
    // for what needs the complete list now, such as the start of a run.
    void waitForListing();
    // Throws, once, what made the last walk fail (the list is then empty).
    void takeListingError();

    int count() const;
    // Throws ListIndexError when index is out of range.
    std::string name(int index) const;
    bool isSelected(int index) const;
    void setSelected(int index, bool selected);
    void selectAll() override;
    void clearSelectionAll();
    // The focused entry, -1 when there is none.
    int itemIndex() const;
    std::vector<std::string> names() const;
    // The tooltip at a point of the viewport: an entry's whole name where the list's
    // width cuts it off, else the list's own hint.
    QString toolTipAt(const QPoint& point) const;

signals:
    // The user changed the selection with the mouse or the keys (or clicked an
    // entry); never raised by the calls above.
    void userSelectionChanged();
    // A double click anywhere in the list, also when it holds no entry.
    void itemDoubleClicked();
    // A listing read on the worker thread is in the list now (or failed:
    // takeListingError()).
    void listingFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Reading;
    class Walker;
    void reload();
    void startReading();
    void finishReading(const std::shared_ptr<Reading>& reading);
    QModelIndex checkedIndex(int index) const;

    FileListModel* model_;
    std::string directory_;
    std::string label_ = "*.*";
    bool subfolders_ = false;
    vantor::TreeScope scope_;
    std::vector<vantor::LeftOutEntry> leftOut_;
    std::int64_t treeBytes_ = 0;
    std::shared_ptr<Reading> reading_;   // the newest walk, until it lands
    std::unique_ptr<Walker> walker_;     // made with the first walk
    std::exception_ptr listingError_;
    int programChanges_ = 0;       // >0 while the program itself changes the selection
    bool selectionChangedByPress_ = false;
};

// Tests only: called on the worker thread before each walk of a tree, with the
// walked folder (an empty function removes it).
void SetBeforeTreeWalkForTesting(std::function<void(const std::string& folder)> hook);
// Tests only: called on the worker thread after each walk of a tree, with whether
// it was stopped before its end (superseded while it ran).
void SetAfterTreeWalkForTesting(std::function<void(const std::string& folder, bool stopped)> hook);
