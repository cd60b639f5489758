#pragma once
// The small dialog in which the result viewer's editor command is changed: the
// ready entries for the editors found on this machine, and the command itself.
#include <QDialog>

#include <vector>

#include "windows/EditorCommand.h"

class QComboBox;
class QLineEdit;

class EditorCommandDialog : public QDialog {
    Q_OBJECT
public:
    EditorCommandDialog(const QString& command, std::vector<EditorChoice> choices, QWidget* parent = nullptr);
    QString command() const;

    QComboBox* choiceBox = nullptr;
    QLineEdit* commandField = nullptr;

private:
    std::vector<EditorChoice> choices_;
};
