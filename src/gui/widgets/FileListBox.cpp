#include "widgets/FileListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QMouseEvent>

#include "platform/FolderListing.h"
#include "util/Errors.h"
#include "widgets/FileListModel.h"

namespace {

// Marks selection changes made by the program, so they do not count as the user's.
class ProgramChange {
public:
    explicit ProgramChange(int& depth) : depth_(depth) { ++depth_; }
    ~ProgramChange() { --depth_; }
    ProgramChange(const ProgramChange&) = delete;
    ProgramChange& operator=(const ProgramChange&) = delete;
private:
    int& depth_;
};

}  // namespace

FileListBox::FileListBox(QWidget* parent)
    : QListView(parent), model_(new FileListModel(this))
{
    setModel(model_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWrapping(false);
    setResizeMode(QListView::Fixed);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (programChanges_ > 0)
            return;
        selectionChangedByPress_ = true;
        emit userSelectionChanged();
    });
}

void FileListBox::setDirectory(const std::string& folder)
{
    if (folder == directory_)
        return;
    directory_ = folder;
    reload();
}

void FileListBox::setLabel(const std::string& label)
{
    if (label == label_)
        return;
    label_ = label;
    reload();
}

void FileListBox::reread()
{
    reload();
}

void FileListBox::setSubfolders(bool subfolders, const vantor::TreeScope& scope)
{
    if (subfolders == subfolders_ && scope.excludedFolders == scope_.excludedFolders
        && scope.useIgnoreFiles == scope_.useIgnoreFiles)
        return;
    subfolders_ = subfolders;
    scope_ = scope;
    reload();
}

void FileListBox::reload()
{
    ProgramChange change(programChanges_);
    std::vector<std::string> names;
    leftOut_.clear();
    treeBytes_ = 0;
    if (!directory_.empty()) {
        if (subfolders_) {
            vantor::TreeListing listing = vantor::ListTree(directory_, label_, scope_);
            names = std::move(listing.files);
            leftOut_ = std::move(listing.leftOut);
            treeBytes_ = listing.bytes;
        } else {
            names = vantor::ListFiles(directory_, label_);   // one pass over the folder
        }
    }
    model_->setNames(std::move(names));
}

int FileListBox::count() const
{
    return model_->rowCount();
}

QModelIndex FileListBox::checkedIndex(int index) const
{
    if (index < 0 || index >= count())
        throw vantor::ListIndexError(index);
    return model_->index(index);
}

std::string FileListBox::name(int index) const
{
    checkedIndex(index);
    return model_->names()[static_cast<std::size_t>(index)];
}

bool FileListBox::isSelected(int index) const
{
    return selectionModel()->isSelected(checkedIndex(index));
}

void FileListBox::setSelected(int index, bool selected)
{
    const QModelIndex item = checkedIndex(index);
    ProgramChange change(programChanges_);
    selectionModel()->select(item, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void FileListBox::selectAll()
{
    if (count() == 0)
        return;
    ProgramChange change(programChanges_);
    selectionModel()->select(QItemSelection(model_->index(0), model_->index(count() - 1)),
                             QItemSelectionModel::Select);
}

void FileListBox::clearSelectionAll()
{
    ProgramChange change(programChanges_);
    selectionModel()->clearSelection();
}

int FileListBox::itemIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

std::vector<std::string> FileListBox::names() const
{
    return model_->names();
}

void FileListBox::mousePressEvent(QMouseEvent* event)
{
    // A right click changes nothing: not the selection, not the focused entry, not the label.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    selectionChangedByPress_ = false;
    QListView::mousePressEvent(event);
}

void FileListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
    // A click on an entry counts even when it leaves the selection as it was.
    if (!selectionChangedByPress_ && event->button() == Qt::LeftButton
        && indexAt(event->position().toPoint()).isValid())
        emit userSelectionChanged();
    selectionChangedByPress_ = false;
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
    emit itemDoubleClicked();
}

void FileListBox::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::SelectAll) {
        // Ctrl+A is the user's selection, unlike selectAll() called by the program.
        QListView::selectAll();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

QString FileListBox::toolTipAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return toolTip();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int needed = itemDelegate()->sizeHint(option, index).width();
    const int available = viewport()->width() - visualRect(index).left();
    return needed > available ? index.data(Qt::DisplayRole).toString() : toolTip();
}

bool FileListBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTipAt(help->pos()), viewport());
        return true;
    }
    return QListView::viewportEvent(event);
}
