#pragma once
// The About box: product name, the executable's file version, and a link that
// starts an e-mail to the contact address.
#include <QDialog>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // Sets the link's hand cursor and shows the version; throws VantorError
    // "Fixed file info not available" when the executable carries no version.
    void FormCreate();
    // The running executable's version into lbVersion.
    void ShowVersion();
    // The version of the program file at path into lbVersion; on failure the
    // label keeps its text and the error goes to the caller.
    void ShowVersionOf(const std::string& path);
    // Starts an e-mail to the address in Label2, or says that it is not valid.
    void Label2Click();

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
