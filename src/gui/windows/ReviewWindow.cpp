/*
 * Shows the planned replacements as a two-level tree, files above their occurrences, and records
 * which of them stay ticked. ReviewModel owns the review and a parallel set of tick flags with
 * running counts, so the check boxes and totals are read without recounting. A tick reaches
 * setData, which updates flags and counts, tells the view which rows changed and emits
 * tickedChanged; the window answers by rewriting its count label. After the dialog closes,
 * choice() turns the flags into the input for the run.
 */
#include "windows/ReviewWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "app/TextConversion.h"

namespace {

// The columns: the file or line number, the line as it is, the line as it will be.
enum Column { Place, Before, After, ColumnCount };

// A file row's internal id is 0; an occurrence's is its file's index plus one.
constexpr quintptr kFileRow = 0;

// The changed part of a line, marked.
QString Marked(const std::string& before, const std::string& part, const std::string& after)
{
    // The brackets go around the middle part only, so "int foo;" with foo replaced reads "int
    // ⟦foo⟧;".
    return ToQt(before) + QStringLiteral("\u27E6") + ToQt(part) + QStringLiteral("\u27E7") + ToQt(after);
}

}  // namespace

// Everything starts ticked. From here on tickedInFile_[i] equals the number of true flags in
// chosen_[i], and ticked_ is the sum over the files; setOccurrence and setFile keep it so.
ReviewModel::ReviewModel(vantor::ReplaceReview review, QObject* parent)
    : QAbstractItemModel(parent), review_(std::move(review))
{
    for (const vantor::ReviewFile& file : review_.files) {
        chosen_.emplace_back(file.occurrences.size(), true);
        tickedInFile_.push_back(file.occurrences.size());
        occurrences_ += file.occurrences.size();
    }
    ticked_ = occurrences_;
}

// Positions outside the tree give an invalid index, so the other methods can use row and id to
// index the vectors without a range check.
QModelIndex ReviewModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid())
        return row < static_cast<int>(review_.files.size()) ? createIndex(row, column, kFileRow) : QModelIndex();
    // Occurrences are leaves and have no children.
    if (parent.internalId() != kFileRow)
        return {};
    const auto& file = review_.files[static_cast<std::size_t>(parent.row())];
    if (row >= static_cast<int>(file.occurrences.size()))
        return {};
    // The id carries the parent's row: the third occurrence of the second file gets row 2 and id
    // 2, while id 0 stays free for file rows.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

// Undoes the encoding made in index(): id 2 leads back to the file in row 1. The parent is given
// in column 0, the only column that has children.
QModelIndex ReviewModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kFileRow)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kFileRow);
}

int ReviewModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(review_.files.size());
    // Must agree with index() and parent(): only a file row's first column reports children.
    if (parent.internalId() != kFileRow || parent.column() != 0)
        return 0;
    return static_cast<int>(review_.files[static_cast<std::size_t>(parent.row())].occurrences.size());
}

int ReviewModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

// The internal id decides how the row is read: 0 means row is a file, otherwise id minus one is
// the file and row the occurrence in it.
QVariant ReviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == kFileRow) {
        const auto file = static_cast<std::size_t>(index.row());
        if (index.column() == Place && role == Qt::DisplayRole)
            return ToQt(review_.files[file].name);
        if (index.column() == Before && role == Qt::DisplayRole)
            return tr("%n occurrence(s)", nullptr, static_cast<int>(review_.files[file].occurrences.size()));
        if (index.column() == Place && role == Qt::CheckStateRole) {
            // Zero is tested first, so a file without occurrences shows as unchecked and not as
            // checked, though 0 equals its size.
            if (tickedInFile_[file] == 0)
                return Qt::Unchecked;
            return tickedInFile_[file] == chosen_[file].size() ? Qt::Checked : Qt::PartiallyChecked;
        }
        return {};
    }
    const auto file = static_cast<std::size_t>(index.internalId() - 1);
    const auto row = static_cast<std::size_t>(index.row());
    const vantor::ReviewOccurrence& o = review_.files[file].occurrences[row];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case Place: return QString::number(o.line);
        case Before: return Marked(o.before, o.occurrence, o.after);
        case After: return Marked(o.before, o.replacement, o.after);
        default: return {};
        }
    }
    if (index.column() == Place && role == Qt::CheckStateRole)
        return chosen_[file][row] ? Qt::Checked : Qt::Unchecked;
    return {};
}

// Only the check box in the first column can be edited. A click on a file row applies to all its
// occurrences.
bool ReviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Place || role != Qt::CheckStateRole)
        return false;
    // Anything but Unchecked counts as ticked, including a partial state.
    const bool ticked = static_cast<Qt::CheckState>(value.toInt()) != Qt::Unchecked;
    if (index.internalId() == kFileRow)
        setFile(index.row(), ticked);
    else
        setOccurrence(static_cast<int>(index.internalId() - 1), index.row(), ticked);
    // Emitted here and in setAll, not in the helpers, so one user action updates the label once
    // however many rows it changes.
    emit tickedChanged();
    return true;
}

Qt::ItemFlags ReviewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Place)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Place: return tr("File / line");
    case Before: return tr("Now");
    case After: return tr("After the change");
    default: return {};
    }
}

void ReviewModel::setOccurrence(int file, int occurrence, bool ticked)
{
    auto& chosen = chosen_[static_cast<std::size_t>(file)];
    const auto at = static_cast<std::size_t>(occurrence);
    // Without this return, setting a flag to the value it already has would move the counts away
    // from the flags.
    if (chosen[at] == ticked)
        return;
    chosen[at] = ticked;
    auto& count = tickedInFile_[static_cast<std::size_t>(file)];
    count = ticked ? count + 1 : count - 1;
    ticked_ = ticked ? ticked_ + 1 : ticked_ - 1;
    const QModelIndex fileIndex = index(file, Place);
    emit dataChanged(index(occurrence, Place, fileIndex), index(occurrence, Place, fileIndex), {Qt::CheckStateRole});
    // The file's box is derived from its count, so it may turn partial, full or empty and needs
    // repainting too.
    emit dataChanged(fileIndex, fileIndex, {Qt::CheckStateRole});
}

// Takes the file's old count out of the total and puts the new one in. With 10 ticked in all and 2
// of this file's 5 among them, ticking the file gives 10 - 2 + 5 = 13.
void ReviewModel::setFile(int file, bool ticked)
{
    auto& chosen = chosen_[static_cast<std::size_t>(file)];
    auto& count = tickedInFile_[static_cast<std::size_t>(file)];
    ticked_ -= count;
    std::fill(chosen.begin(), chosen.end(), ticked);
    count = ticked ? chosen.size() : 0;
    ticked_ += count;
    const QModelIndex fileIndex = index(file, Place);
    emit dataChanged(fileIndex, fileIndex, {Qt::CheckStateRole});
    // An empty file has no child rows, and a last row of -1 would make an invalid index.
    if (!chosen.empty())
        emit dataChanged(index(0, Place, fileIndex), index(static_cast<int>(chosen.size()) - 1, Place, fileIndex),
                         {Qt::CheckStateRole});
}

void ReviewModel::setAll(bool ticked)
{
    for (int file = 0; file < static_cast<int>(chosen_.size()); ++file)
        setFile(file, ticked);
    emit tickedChanged();
}

// Each file in the review gets an entry, even with nothing ticked, with its flags in the order of
// its occurrences. The size and time recorded in the review go along with them. The result is a
// copy, so later ticks do not change it.
std::shared_ptr<const vantor::ReviewedFiles> ReviewModel::choice() const
{
    auto files = std::make_shared<vantor::ReviewedFiles>();
    for (std::size_t i = 0; i < review_.files.size(); ++i) {
        const vantor::ReviewFile& file = review_.files[i];
        (*files)[file.name] = vantor::ReviewedFile{file.size, file.modifiedNs, chosen_[i], std::nullopt};
    }
    vantor::AddSkipped(review_, *files);
    return files;
}

// Apply and Cancel only set the dialog's result; the caller reads the choice from the public
// model, which the window owns as its parent.
ReviewWindow::ReviewWindow(vantor::ReplaceReview review, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Review changes before writing"));
    setModal(true);
    model = new ReviewModel(std::move(review), this);
    view = new QTreeView(this);
    view->setAccessibleName(tr("Changes"));
    view->setModel(model);
    view->setUniformRowHeights(true);   // rows are laid out without asking each one
    view->setAllColumnsShowFocus(true);
    view->header()->setStretchLastSection(true);
    view->setColumnWidth(0, 160);
    view->setColumnWidth(1, 320);
    // The limit counts files, not occurrences; longer reviews open with their files collapsed.
    if (model->rowCount() <= 20)
        view->expandAll();
    countLabel = new QLabel(this);
    selectAllButton = new QPushButton(tr("Select a&ll"), this);
    selectNoneButton = new QPushButton(tr("Select &none"), this);
    applyButton = new QPushButton(tr("&Apply"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);
    applyButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(selectAllButton);
    buttons->addWidget(selectNoneButton);
    buttons->addStretch();
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(countLabel);
    layout->addLayout(buttons);
    resize(900, 500);

    connect(selectAllButton, &QPushButton::clicked, this, [this] { model->setAll(true); });
    connect(selectNoneButton, &QPushButton::clicked, this, [this] { model->setAll(false); });
    connect(applyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(model, &ReviewModel::tickedChanged, this, [this] { showCount(); });
    // The model emitted nothing while it was built, so the first count has to be asked for.
    showCount();
    view->setFocus();
    if (model->rowCount() > 0)
        view->setCurrentIndex(model->index(0, 0));
}

void ReviewWindow::showCount()
{
    countLabel->setText(tr("%1 of %2 changes ticked")
                            .arg(QString::number(model->tickedCount()), QString::number(model->occurrenceCount())));
}
