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
    void prepareVersionAndLink();
    // The running executable's version into versionLabel.
    void showVersion();
    // The version of the program file at path into versionLabel; on failure the
    // label keeps its text and the error goes to the caller.
    void showVersionOf(const std::string& path);
    // Starts an e-mail to the address in contactLink, or says that it is not valid.
    void contactLinkClicked();

    QFrame* framePanel = nullptr;
    QLabel* programIcon = nullptr;
    QLabel* productName = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* contactLink = nullptr;
    QPushButton* okButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
