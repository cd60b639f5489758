#pragma once
// The review before Replace String writes: every occurrence the run would
// replace, by file, with a check box per occurrence and per file. The model is
// filled from the review as the view asks for rows, so a hundred thousand
// occurrences cost no widget of their own.
#include <QAbstractItemModel>
#include <QDialog>
#include <memory>
#include <vector>

#include "operations/ReplaceReview.h"

class QLabel;
class QPushButton;
class QTreeView;

class ReviewModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ReviewModel(vantor::ReplaceReview review, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Ticks or clears every occurrence.
    void setAll(bool ticked);
    std::size_t tickedCount() const { return ticked_; }
    std::size_t occurrenceCount() const { return occurrences_; }
    // The files with the ticked occurrences, for the run.
    std::shared_ptr<const vantor::ReviewedFiles> choice() const;

signals:
    void tickedChanged();

private:
    void setFile(int file, bool ticked);
    void setOccurrence(int file, int occurrence, bool ticked);

    vantor::ReplaceReview review_;
    std::vector<std::vector<bool>> chosen_;
    std::vector<std::size_t> tickedInFile_;
    std::size_t ticked_ = 0;
    std::size_t occurrences_ = 0;
};

class ReviewWindow : public QDialog {
    Q_OBJECT
public:
    ReviewWindow(vantor::ReplaceReview review, QWidget* parent = nullptr);

    ReviewModel* model = nullptr;
    QTreeView* view = nullptr;
    QLabel* countLabel = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* selectNoneButton = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void showCount();
};
