/*
 * Shows the program's modal messages, questions, text input and print dialog, and a confirmation
 * that lists rows in a table, with a check box per row if asked. Callers get the dialogs from
 * Dialogs(), which hands out the built-in object unless SetDialogs has put another in its place.
 * Both list questions go through AskWithList, which builds the box around a PreviewModel and a
 * PreviewView, runs it and stores its size for the next time. Trouble with the stored size is
 * shown as an error and leaves the answer alone.
 */
#include "app/Dialogs.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <optional>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include "app/SettingsFolder.h"
#include "app/TextConversion.h"
#include "app/MessageText.h"
#include "app/WindowGeometry.h"
#include "platform/ProfileFile.h"
#include "util/Errors.h"
#include "util/ExtractField.h"
#include "util/TextRoutines.h"

namespace {
QtDialogs qtDialogs;
// Not owned: an object set here must stay alive until another, or null, takes its place.
GuiDialogs* currentDialogs = nullptr;

QWidget* dialogParent()
{
    // Null when no window of the program is active; the box then opens without a parent.
    return QApplication::activeWindow();
}
}  // namespace

void QtDialogs::showMessage(const std::string& text)
{
    QMessageBox::information(dialogParent(), QString::fromLatin1(kApplicationTitle), ToQt(text),
                             QMessageBox::Ok);
}

bool QtDialogs::askYesNo(const std::string& question)
{
    // No is the default button, so pressing Enter at once does not confirm. Any result other than
    // Yes counts as a refusal.
    return QMessageBox::question(dialogParent(), QCoreApplication::translate("Dialogs", "Confirm"), ToQt(question),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

namespace {

const char* const kConfirmSection = "ConfirmForm_1";
const char* const kConfirmSizeKey = "fConfirm";

// The rows of a preview as a table: the columns' captions, the cells as they are,
// a marked row in bold with a warning sign before its first cell.
class PreviewModel : public QAbstractTableModel {
public:
    // With 'ticked' (a value per row), the first column has a check box per row.
    PreviewModel(const PreviewList& list, std::vector<bool>* ticked, QObject* parent)
        : QAbstractTableModel(parent), list_(list), ticked_(ticked)
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // The table is flat: only the invisible root has rows, and a valid parent, being a row
        // itself, has none. The count is capped because Qt numbers rows with int.
        return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(list_.rows.size(), INT_MAX));
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(list_.columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const PreviewList::Row& row = list_.rows[static_cast<std::size_t>(index.row())];
        const auto column = static_cast<std::size_t>(index.column());
        // An empty answer, unlike Qt::Unchecked, means that the cell has no check box at all,
        // which is why the other columns and lists without ticks return nothing.
        if (role == Qt::CheckStateRole) {
            if (ticked_ == nullptr || column != 0)
                return {};
            return (*ticked_)[static_cast<std::size_t>(index.row())] ? Qt::Checked : Qt::Unchecked;
        }
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            // A row may have fewer cells than there are columns; the rest show as empty text.
            return column < row.cells.size() ? ToQt(row.cells[column]) : QString();
        case Qt::DecorationRole:
            if (row.marked && column == 0)
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            return {};
        case Qt::FontRole:
            if (row.marked) {
                QFont bold = QApplication::font("QAbstractItemView");
                bold.setBold(true);
                return bold;
            }
            return {};
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
            || static_cast<std::size_t>(section) >= list_.columns.size())
            return {};
        return ToQt(list_.columns[static_cast<std::size_t>(section)]);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // Without this flag the view would draw the box but ignore clicks and the Space key.
        if (ticked_ != nullptr && index.isValid() && index.column() == 0)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // The same conditions as for showing a check box, so a cell without one cannot be changed.
        if (ticked_ == nullptr || role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
            return false;
        (*ticked_)[static_cast<std::size_t>(index.row())] = value.toInt() == Qt::Checked;
        // Tells the view to redraw the box. The caller's vector has already changed by now, before
        // the question is answered, so its ticks mean something only after Yes.
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

private:
    // Neither the list nor the ticks are copied; both must outlive the model. AskWithList ensures
    // this by running the dialog to its end before it returns.
    const PreviewList& list_;
    std::vector<bool>* ticked_;
};

// A table view that asks for the room its columns and some rows need.
class PreviewView : public QTreeView {
public:
    using QTreeView::QTreeView;
    // Until this is set it is an invalid size, and the tree view's own hint applies. It must be
    // set before the layout is asked for its size hint.
    QSize wanted;
    QSize sizeHint() const override { return wanted.isValid() ? wanted : QTreeView::sizeHint(); }
};

// The widest cell of each column, in the view's font (bold for marked rows), with
// room for the cell's margins, the warning sign and the header's caption.
std::vector<int> ColumnWidths(const PreviewList& list, const QTreeView& view)
{
    QFont boldFont = view.font();
    boldFont.setBold(true);
    const QFontMetrics plain(view.font());
    const QFontMetrics bold(boldFont);
    const QStyle* style = view.style();
    // With a focus margin of 2 pixels this gives 2 * (2 + 1) + 12 = 18 pixels per cell.
    const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 12;
    const int sign = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view) + 6;
    std::vector<int> widths(list.columns.size(), 0);
    // The captions give the starting widths, so a column is wide enough for its header even when
    // the list has no rows.
    for (std::size_t column = 0; column < widths.size(); ++column)
        widths[column] = view.header()->fontMetrics().horizontalAdvance(ToQt(list.columns[column])) + margin + 8;
    for (const PreviewList::Row& row : list.rows) {
        for (std::size_t column = 0; column < widths.size() && column < row.cells.size(); ++column) {
            // Marked rows are drawn in bold, which usually runs wider, so they are measured in
            // bold; the plain font could leave their text cut short.
            int width = (row.marked ? bold : plain).horizontalAdvance(ToQt(row.cells[column])) + margin;
            if (row.marked && column == 0)
                width += sign;
            widths[column] = std::max(widths[column], width);
        }
    }
    return widths;
}

// The size the user last gave the box, or nothing. A value that is not two whole
// numbers is reported, and the box opens at the size its list wants.
std::optional<QSize> StoredConfirmationSize()
{
    // Without a settings file there is nothing to remember, and the layout's own size is used.
    const std::string path = SettingsFilePath();
    if (path.empty())
        return std::nullopt;
    try {
        const std::string value = vantor::ProfileFile(path).ReadString(kConfirmSection, kConfirmSizeKey, "");
        if (value.empty())
            return std::nullopt;
        // The height comes first, in the order StoreConfirmationSize writes: "420,640" is a box
        // 640 wide and 420 high.
        const int height = vantor::ParseInt32OrThrow(vantor::ExtractField(value, ",", 1, 1));
        const int width = vantor::ParseInt32OrThrow(vantor::ExtractField(value, ",", 2, 1));
        // Zero or negative numbers parse without an error but make no usable size; they are passed
        // over without a message.
        if (height > 0 && width > 0)
            return QSize(width, height);
    } catch (const vantor::VantorError& error) {
        Dialogs().showError(MessageString(error.message()));
    }
    return std::nullopt;
}

// Kept when the box closes in its normal state; a file that cannot be written is
// reported, and the answer stands.
void StoreConfirmationSize(const QDialog& dialog)
{
    // A box that is, for instance, maximized has a size the user did not choose for it, so the
    // earlier stored value is kept.
    if (SettingsFilePath().empty() || !IsNormalState(dialog))
        return;
    try {
        SettingsWrites settings(kConfirmSection);
        settings.write(kConfirmSizeKey, std::to_string(dialog.height()) + "," + std::to_string(dialog.width()));
        settings.finish();
    } catch (const vantor::VantorError& error) {
        Dialogs().showError(MessageString(error.message()));
    }
}

// The confirmation with its list; with 'ticked' (a value per row, all true at
// first), each row has a check box, and on Yes 'ticked' says which stayed ticked.
bool AskWithList(QWidget* parent, const std::string& question, const PreviewList& list, std::vector<bool>* ticked)
{
    // This also gives the vector one entry per row, which the model relies on when it indexes by
    // row number.
    if (ticked != nullptr)
        ticked->assign(list.rows.size(), true);
    // The dialog lives on the stack and owns the widgets, the model and the layouts made below, so
    // they all go when the function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("confirmation"));
    dialog.setWindowTitle(QCoreApplication::translate("Dialogs", "Confirm"));
    dialog.setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(&dialog);

    // The question with its question mark, as in the plain confirmation.
    auto* questionRow = new QHBoxLayout;
    auto* icon = new QLabel(&dialog);
    icon->setObjectName(QStringLiteral("questionIcon"));
    const int iconSize = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &dialog).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* questionLabel = new QLabel(ToQt(question), &dialog);
    questionLabel->setObjectName(QStringLiteral("question"));
    questionRow->addWidget(icon);
    questionRow->addWidget(questionLabel, 1);
    auto* headingLabel = new QLabel(ToQt(list.heading), &dialog);
    headingLabel->setObjectName(QStringLiteral("previewHeading"));

    auto* model = new PreviewModel(list, ticked, &dialog);
    auto* view = new PreviewView(&dialog);
    view->setObjectName(QStringLiteral("previewList"));
    view->setAccessibleName(ToQt(list.heading));
    view->setRootIsDecorated(false);
    // Lets the view take one row's height for all of them instead of measuring each, which matters
    // in long lists.
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    // Without check boxes nothing is chosen in the list; with them, the arrow keys
    // move and Space ticks or clears.
    view->setSelectionMode(ticked != nullptr ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    view->setTextElideMode(Qt::ElideMiddle);
    view->setModel(model);
    view->header()->setStretchLastSection(true);
    view->header()->setSectionsMovable(false);
    // The model must be set before this point: the header has no sections until then, and
    // resizeSection would have nothing to act on.
    const std::vector<int> widths = ColumnWidths(list, *view);
    int columnsWidth = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        view->header()->resizeSection(static_cast<int>(column), widths[column]);
        columnsWidth += widths[column];
    }
    // An estimate of the height of a row, with room for either the text or the warning sign. A
    // font 17 pixels high and a 16-pixel icon give max(21, 18) = 21.
    const int rowHeight = std::max(view->fontMetrics().height() + 4,
                                   dialog.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view) + 2);
    // Longer lists ask for the height of twenty rows and scroll through the rest.
    const int shownRows = static_cast<int>(std::min<std::size_t>(list.rows.size(), 20));
    const int frame = 2 * view->frameWidth();
    // Room for the vertical scroll bar is counted in even when all rows fit, so its appearance
    // does not cover part of the last column.
    view->wanted = QSize(columnsWidth + frame + view->verticalScrollBar()->sizeHint().width() + 2,
                         view->header()->sizeHint().height() + shownRows * rowHeight + frame + 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
    // No is the default, as in the plain confirmation.
    buttons->button(QDialogButtonBox::No)->setDefault(true);
    // Focus is moved as well because the list could otherwise take it first when the box opens.
    buttons->button(QDialogButtonBox::No)->setFocus();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addLayout(questionRow);
    layout->addWidget(headingLabel);
    layout->addWidget(view, 1);
    layout->addWidget(buttons);

    // Wide enough for the names, or as the user left it; within the screen either way.
    QSize size = StoredConfirmationSize().value_or(layout->sizeHint());
    // The limit comes from the screen the parent is on, which need not be the primary one.
    const QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Nine tenths of the usable area: 1920 x 1080 allows 1728 x 972. This also reins in a size
        // stored on a larger screen.
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        size = size.boundedTo(room);
    }
    // The layout's minimum is applied last and so wins over the screen limit; otherwise the
    // widgets might not fit in the box.
    dialog.resize(size.expandedTo(layout->minimumSize()));
    const bool yes = dialog.exec() == QDialog::Accepted;
    // The closed dialog is only hidden and still knows its size. It is stored after No as well as
    // after Yes.
    StoreConfirmationSize(dialog);
    return yes;
}

}  // namespace

bool QtDialogs::askYesNoWithList(const std::string& question, const PreviewList& list)
{
    // The null pointer makes the list read-only, without check boxes.
    return AskWithList(dialogParent(), question, list, nullptr);
}

bool QtDialogs::askYesNoWithChecks(const std::string& question, const PreviewList& list, std::vector<bool>& ticked)
{
    return AskWithList(dialogParent(), question, list, &ticked);
}

std::optional<std::string> QtDialogs::askText(const std::string& title, const std::string& label,
                                              const std::string& initial)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(dialogParent(), ToQt(title), ToQt(label), QLineEdit::Normal,
                                               ToQt(initial), &accepted);
    // The flag tells a cancelled box from an accepted empty text: the first gives no value, the
    // second an empty string.
    if (!accepted)
        return std::nullopt;
    return FromQt(text);
}

void QtDialogs::showError(const std::string& text)
{
    QMessageBox::critical(dialogParent(), QString::fromLatin1(kApplicationTitle), ToQt(text),
                          QMessageBox::Ok);
}

bool QtDialogs::runPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

GuiDialogs& Dialogs()
{
    // Looked up on every call, so a replacement takes effect for the next dialog, including the
    // errors reported from within this code.
    return currentDialogs ? *currentDialogs : qtDialogs;
}

void SetDialogs(GuiDialogs* dialogs)
{
    // Null brings the built-in dialogs back.
    currentDialogs = dialogs;
}

bool GuiDialogs::runDialog(QDialog& dialog)
{
    // Defined in the base class, so a GuiDialogs that does not override it really opens the dialog
    // and waits for the answer.
    return dialog.exec() == QDialog::Accepted;
}
