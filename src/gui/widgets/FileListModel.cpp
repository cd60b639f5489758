/*
 * Serves file names to a view as flat rows, converting one per request.
 */
#include "widgets/FileListModel.h"

#include "app/TextConversion.h"

FileListModel::FileListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // Entries have no children, so a valid parent has 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return ToQt(names_[static_cast<std::size_t>(index.row())]);
    return {};
}

void FileListModel::setNames(std::vector<std::string> names)
{
    // The reset tells views to discard indexes into the old names.
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}
