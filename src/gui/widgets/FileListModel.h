#pragma once
// The names of the file list, held as the bytes the file system gives; the view
// converts only the rows it paints.
#include <QAbstractListModel>
#include <string>
#include <vector>

class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Replaces every name at once (one model reset).
    void setNames(std::vector<std::string> names);
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};
