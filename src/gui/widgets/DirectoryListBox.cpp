/*
 * Lists the folders from the root down to the current one, followed by the current folder's
 * subfolders, indented by depth. setDirectory is the one way to change folder: setDrive and
 * openSelected both go through it, and it rebuilds the rows with fill before emitting
 * directoryChanged. Mouse and keyboard input only emit entryActivated; opening the chosen entry is
 * left to a call of openSelected.
 */
#include "widgets/DirectoryListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include "app/TextConversion.h"
#include "platform/Drives.h"
#include "platform/FolderListing.h"
#include "platform/Folder.h"
#include "platform/Paths.h"
#include "util/Errors.h"

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
// In pixels per level: an entry at depth 3 is shifted by 30.
constexpr int kIndentStep = 10;

// Indents each entry by its depth in the folder tree.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        // Only the left edge moves, so the entry keeps its right edge and its selection is drawn
        // from the indent on.
        shifted.rect.adjust(indent(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
    }

private:
    static int indent(const QModelIndex& index) { return index.data(kDepthRole).toInt() * kIndentStep; }
};

std::string normalFolder(const std::string& path)
{
    std::string folder = vantor::AbsolutePath(path);
    // Trailing slashes go, so that two spellings of a folder compare equal in setDirectory; the
    // root keeps its single slash.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() ? std::string("/") : folder;
}

// Throws when the folder cannot be opened for reading.
void checkReadable(const std::string& folder)
{
    const vantor::Folder handle = vantor::Folder::Open(folder);
    if (!handle.valid())
        throw vantor::InOutError::from(handle.openError(), folder);
}

// Paths are stored in the items as raw bytes, so a name that does not convert cleanly to text
// still comes back unchanged from selectedPath.
QByteArray toBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of its delegate; the parent passed here deletes it.
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
}

std::string DirectoryListBox::directory() const
{
    return directory_;
}

void DirectoryListBox::setDirectory(const std::string& path)
{
    const std::string folder = normalFolder(path);
    // Setting the current folder again neither rereads it nor emits a signal.
    if (folder == directory_)
        return;
    // Throws before anything has changed, so an unreadable folder leaves the box on its old one.
    checkReadable(folder);
    // Set before fill, which builds the chain and the subfolder paths from directory_.
    directory_ = folder;
    fill(vantor::ListSubfolders(folder));
    // Remembered per drive, so that setDrive can return to this folder later.
    vantor::SetDriveCurrentFolder(vantor::DriveTable::System().driveOf(folder), folder);
    emit directoryChanged();
}

void DirectoryListBox::setDrive(char letter)
{
    setDirectory(vantor::DriveCurrentFolder(letter));
}

void DirectoryListBox::openSelected()
{
    const std::string path = selectedPath();
    if (!path.empty())
        setDirectory(path);
}

std::string DirectoryListBox::selectedPath() const
{
    const QListWidgetItem* item = currentItem();
    if (!item)
        return {};
    return item->data(kPathRole).toByteArray().toStdString();
}

void DirectoryListBox::fill(const std::vector<std::string>& subfolders)
{
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // Clearing and selecting would otherwise emit selection signals while the list is half built.
    // The earlier state is restored afterwards, in case the caller had already blocked them.
    const bool wasBlocked = blockSignals(true);
    clear();

    // The chain of folders from the root down to the current one.
    std::vector<std::string> chain;
    // Walks upwards, so "/home/user" gives "/home/user", "/home", "/"; the loop below reads it
    // backwards to give the root depth 0.
    for (std::string step = directory_;; step = vantor::ParentFolder(step)) {
        chain.push_back(step);
        if (step == "/" || step.empty())
            break;
    }
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it, ++depth) {
        const std::string& path = *it;
        // The root has no name after its slash and is shown as "/".
        const std::string name = path == "/" ? path : path.substr(path.rfind('/') + 1);
        auto* item = new QListWidgetItem(openIcon, ToQt(name), this);
        item->setData(kPathRole, toBytes(path));
        item->setData(kDepthRole, depth);
        // Ends up as the current folder's item, the last one of the chain, which has at least one
        // entry.
        current = item;
    }
    for (const std::string& name : subfolders) {
        auto* item = new QListWidgetItem(closedIcon, ToQt(name), this);
        item->setData(kPathRole, toBytes(vantor::JoinPath(directory_, name)));
        // depth is now the length of the chain, one level below the current folder: 3 for
        // "/home/user".
        item->setData(kDepthRole, depth);
    }
    setCurrentItem(current);
    blockSignals(wasBlocked);
    scrollToItem(current);
}

void DirectoryListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the event first. A release on the empty area below the entries
    // activates nothing.
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit entryActivated();
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    // A key counts only if it moved the current row, so Up on the first entry emits nothing.
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before)
        emit entryActivated();
}
