#pragma once
// Every modal box of the program goes through Dialogs(): the message box, the
// Yes/No confirmation and the standard error box. Tests install a recorder that
// answers without a person.
#include <string>
#include <vector>

class QPrinter;
class QWidget;

class GuiDialogs {
public:
    virtual ~GuiDialogs() = default;
    // A plain message box with an OK button.
    virtual void showMessage(const std::string& text) = 0;
    // The Yes/No confirmation (caption "Confirm"); true only for Yes.
    virtual bool askYesNo(const std::string& question) = 0;
    // The same confirmation with a heading and a list of what will happen under
    // the question (the list scrolls when long).
    virtual bool askYesNoWithList(const std::string& question, const std::string& heading,
                                  const std::vector<std::string>& lines)
    {
        (void)heading;
        (void)lines;
        return askYesNo(question);
    }
    // The same with a check box before each line, all ticked at first; on Yes,
    // 'ticked' tells which the user left ticked.
    virtual bool askYesNoWithChecks(const std::string& question, const std::string& heading,
                                    const std::vector<std::string>& lines, std::vector<bool>& ticked)
    {
        (void)ticked;
        return askYesNoWithList(question, heading, lines);
    }
    // The application's standard error box, titled with the application title.
    virtual void showError(const std::string& text) = 0;
    // The standard print dialog for printer; false when the user cancels.
    virtual bool runPrintDialog(QPrinter& printer, QWidget* parent) = 0;
};

// The Qt message boxes (QMessageBox), parented to the active window.
class QtDialogs : public GuiDialogs {
public:
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& question) override;
    bool askYesNoWithList(const std::string& question, const std::string& heading,
                          const std::vector<std::string>& lines) override;
    bool askYesNoWithChecks(const std::string& question, const std::string& heading,
                            const std::vector<std::string>& lines, std::vector<bool>& ticked) override;
    void showError(const std::string& text) override;
    bool runPrintDialog(QPrinter& printer, QWidget* parent) override;
};

GuiDialogs& Dialogs();
// Replaces the dialogs (nullptr restores the Qt ones); the caller keeps ownership.
void SetDialogs(GuiDialogs* dialogs);

// The application title shown on the taskbar and as the error box's title.
inline const char* const kApplicationTitle = "Vanto";
