#include "widgets/FileListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <QThread>

#include <algorithm>
#include <utility>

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

std::function<void(const std::string&)>& BeforeTreeWalk()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace

void SetBeforeTreeWalkForTesting(std::function<void(const std::string& folder)> hook)
{
    BeforeTreeWalk() = std::move(hook);
}

// One walk of the tree: the inputs, fixed when it starts, and its result, written
// by the worker thread and read in the GUI thread only after the thread ended.
struct FileListBox::Reading {
    std::string folder;
    std::string label;
    vantor::TreeScope scope;
    QThread* thread = nullptr;
    vantor::TreeListing listing;
    std::exception_ptr error;
    bool landed = false;
};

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

FileListBox::~FileListBox()
{
    for (const std::shared_ptr<Reading>& walk : walks_) {
        walk->thread->wait();
        delete walk->thread;
    }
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
    reading_.reset();   // an older walk still running lands nowhere
    listingError_ = nullptr;
    if (!directory_.empty()) {
        if (subfolders_)
            startReading();
        else
            names = vantor::ListFiles(directory_, label_);   // one pass over the folder
    }
    model_->setNames(std::move(names));
}

void FileListBox::startReading()
{
    auto reading = std::make_shared<Reading>();
    reading->folder = directory_;
    reading->label = label_;
    reading->scope = scope_;
    Reading* walk = reading.get();   // kept alive by walks_ until the thread ended
    reading->thread = QThread::create([walk, before = BeforeTreeWalk()] {
        try {
            if (before)
                before(walk->folder);
            walk->listing = vantor::ListTree(walk->folder, walk->label, walk->scope);
        } catch (...) {
            walk->error = std::current_exception();
        }
    });
    connect(reading->thread, &QThread::finished, this, [this, reading] {
        finishReading(reading);
        walks_.erase(std::find(walks_.begin(), walks_.end(), reading));
        reading->thread->deleteLater();
    }, Qt::QueuedConnection);
    walks_.push_back(reading);
    reading_ = reading;
    reading->thread->start();
}

void FileListBox::finishReading(const std::shared_ptr<Reading>& reading)
{
    if (reading != reading_ || reading->landed)
        return;   // superseded by a newer refresh, or already in the list
    reading->landed = true;
    reading_.reset();
    ProgramChange change(programChanges_);
    listingError_ = reading->error;
    if (!reading->error) {
        leftOut_ = std::move(reading->listing.leftOut);
        treeBytes_ = reading->listing.bytes;
        model_->setNames(std::move(reading->listing.files));
    }
    reading->listing = {};
    emit listingFinished();
}

void FileListBox::waitForListing()
{
    if (!reading_)
        return;
    const std::shared_ptr<Reading> reading = reading_;
    reading->thread->wait();
    finishReading(reading);
}

void FileListBox::takeListingError()
{
    if (std::exception_ptr error = std::exchange(listingError_, nullptr))
        std::rethrow_exception(error);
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
