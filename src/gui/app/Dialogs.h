#pragma once
// Every modal box of the program goes through Dialogs(): the message box, the
// Yes/No confirmation and the standard error box. Tests install a recorder that
// answers without a person.
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QPrinter;
class QWidget;

// The list under a confirmation: a heading that counts what it lists, the captions
// of its columns ("Old name", "New name"; or "Name") and its rows, the marked ones
// (a rename whose new name is taken) first.
struct PreviewList {
    struct Row {
        std::vector<std::string> cells;
        bool marked = false;
        std::size_t origin = 0;   // the row's place in the run's own list
        bool operator==(const Row&) const = default;
    };
    std::string heading;
    std::vector<std::string> columns;
    std::vector<Row> rows;
};

class GuiDialogs {
public:
    virtual ~GuiDialogs() = default;
    // A plain message box with an OK button.
    virtual void showMessage(const std::string& text) = 0;
    // The Yes/No confirmation (caption "Confirm"); true only for Yes.
    virtual bool askYesNo(const std::string& question) = 0;
    // The same confirmation, its question mark included, with the list of what
    // will happen under the question (in columns sized to the names; it scrolls
    // when long).
    virtual bool askYesNoWithList(const std::string& question, const PreviewList& list)
    {
        (void)list;
        return askYesNo(question);
    }
    // The same with a check box before each row, all ticked at first; on Yes,
    // 'ticked' holds a value per row of the list: which the user left ticked.
    virtual bool askYesNoWithChecks(const std::string& question, const PreviewList& list, std::vector<bool>& ticked)
    {
        ticked.assign(list.rows.size(), true);
        return askYesNoWithList(question, list);
    }
    // A one-line text asked for (a saved job's name): the text typed, or nullopt
    // when the user cancels.
    virtual std::optional<std::string> askText(const std::string& title, const std::string& label,
                                               const std::string& initial) = 0;
    // The application's standard error box, titled with the application title.
    virtual void showError(const std::string& text) = 0;
    // The standard print dialog for printer; false when the user cancels.
    virtual bool runPrintDialog(QPrinter& printer, QWidget* parent) = 0;
    // Any other dialog (a file dialog, the editor command), shown modally;
    // true when the user accepts it.
    virtual bool runDialog(QDialog& dialog);
};

// The Qt message boxes (QMessageBox), parented to the active window.
class QtDialogs : public GuiDialogs {
public:
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& question) override;
    // The box opens wide enough for its columns (within the screen) or at the size
    // the user last gave it, kept in settings.ini as "fConfirm" (Height,Width) of
    // section "ConfirmForm_1".
    bool askYesNoWithList(const std::string& question, const PreviewList& list) override;
    bool askYesNoWithChecks(const std::string& question, const PreviewList& list, std::vector<bool>& ticked) override;
    std::optional<std::string> askText(const std::string& title, const std::string& label,
                                       const std::string& initial) override;
    void showError(const std::string& text) override;
    bool runPrintDialog(QPrinter& printer, QWidget* parent) override;
};

GuiDialogs& Dialogs();
// Replaces the dialogs (nullptr restores the Qt ones); the caller keeps ownership.
void SetDialogs(GuiDialogs* dialogs);

// The application title shown on the taskbar and as the error box's title.
inline const char* const kApplicationTitle = "Vanto";
