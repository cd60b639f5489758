#include "widgets/FileListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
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

std::function<void(const std::string&, bool)>& AfterTreeWalk()
{
    static std::function<void(const std::string&, bool)> hook;
    return hook;
}

}  // namespace

void SetBeforeTreeWalkForTesting(std::function<void(const std::string& folder)> hook)
{
    BeforeTreeWalk() = std::move(hook);
}

void SetAfterTreeWalkForTesting(std::function<void(const std::string& folder, bool stopped)> hook)
{
    AfterTreeWalk() = std::move(hook);
}

// One walk of the tree: the inputs, fixed when it is asked for, and its result,
// written by the worker thread and read in the GUI thread only once 'done' is set.
struct FileListBox::Reading {
    std::string folder;
    std::string label;
    vantor::TreeScope scope;
    std::function<void(const std::string&)> before;   // the test hooks, if any
    std::function<void(const std::string&, bool)> after;
    vantor::TreeListing listing;
    std::exception_ptr error;
    bool done = false;          // under the walker's mutex
    bool superseded = false;    // under the walker's mutex: not started when still waiting
    std::atomic<bool> stop{false};   // superseded while it runs: the walk ends at its next folder
    bool landed = false;        // GUI thread only
};

// The box's one worker thread: walks in the order asked for. One long-lived
// thread keeps every listing in one allocator arena of the C library, so the
// memory a dropped list gave back serves the next walk; the walk reads the
// subfolders on more threads, but makes every string of the list on this one.
class FileListBox::Walker {
public:
    explicit Walker(FileListBox* box) : box_(box), thread_([this] { work(); }) {}
    ~Walker()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (const std::shared_ptr<Reading>& waiting : queue_)
                waiting->superseded = true;
            if (running_)
                running_->stop = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    void ask(const std::shared_ptr<Reading>& reading)
    {
        {
            std::lock_guard lock(mutex_);
            for (const std::shared_ptr<Reading>& waiting : queue_)
                waiting->superseded = true;
            // The walk going on would land nowhere: it ends at its next folder, and
            // the new one starts then, not after the whole tree.
            if (running_)
                running_->stop = true;
            queue_.push_back(reading);
            ++pending_;
        }
        changed_.notify_all();
    }
    // No walk asked for so far is wanted any more.
    void dropAll()
    {
        std::lock_guard lock(mutex_);
        for (const std::shared_ptr<Reading>& waiting : queue_)
            waiting->superseded = true;
        if (running_)
            running_->stop = true;
    }
    void wait(const std::shared_ptr<Reading>& reading)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&reading] { return reading->done; });
    }
    bool walking()
    {
        std::lock_guard lock(mutex_);
        return pending_ > 0;
    }

private:
    void work()
    {
        for (;;) {
            std::shared_ptr<Reading> reading;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                reading = queue_.front();
                queue_.pop_front();
                if (reading->superseded) {
                    reading->done = true;
                    --pending_;
                    changed_.notify_all();
                    continue;
                }
                running_ = reading;
            }
            try {
                if (reading->before)
                    reading->before(reading->folder);
                vantor::TreeWalkCalls calls;
                calls.stop = &reading->stop;
                calls.threads = vantor::kTreeListingThreads;
                reading->listing = vantor::ListTree(reading->folder, reading->label, reading->scope, calls);
                if (reading->after)
                    reading->after(reading->folder, reading->listing.stopped);
            } catch (...) {
                reading->error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                running_.reset();
                reading->done = true;
            }
            changed_.notify_all();
            // Delivered in the GUI thread; the box outlives this thread (its
            // destructor joins it), and a queued call dies with the box.
            QMetaObject::invokeMethod(box_, [box = box_, reading] {
                box->finishReading(reading);
                std::lock_guard lock(box->walker_->mutex_);
                --box->walker_->pending_;
            }, Qt::QueuedConnection);
        }
    }

    FileListBox* box_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Reading>> queue_;
    std::shared_ptr<Reading> running_;   // the walk going on
    int pending_ = 0;   // asked for and not yet handed over (or skipped)
    bool stopping_ = false;
    std::thread thread_;   // last: started once the rest is made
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
    walker_.reset();
}

bool FileListBox::walking() const
{
    return walker_ && walker_->walking();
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
    if (walker_)
        walker_->dropAll();   // and ends at its next folder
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
    reading->before = BeforeTreeWalk();
    reading->after = AfterTreeWalk();
    if (!walker_)
        walker_ = std::make_unique<Walker>(this);
    reading_ = reading;
    walker_->ask(reading);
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
    walker_->wait(reading);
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
